#pragma once

#include "engine/export/FFMpegCommand.h"
#include "platform/foundation/Error.h"

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace engine {

class QVExport;
class QVProject;
class QVProjectSubtitle;
class QVSource;
class QVQuickSingleFileConvert;

// The engine's media converter for one input file: opens it as an engine
// source, probes its encode information for the converter window, and
// converts it with progress, remaining time and cancel.
//
// Ownership: held by shared_ptr (callbacks of running work hold it weakly).
// The encode information may be asked from any thread (computed once under a
// lock); everything else is called from one thread at a time, normally the
// main thread. Progress and completion callbacks arrive on the main queue.
class QVConvert : public std::enable_shared_from_this<QVConvert>
{
public:
    // Keys of the encode-information dictionary.
    static inline const QString kEncodeInfoVideoSize = QStringLiteral("EncodeInfoVideoSize");
    static inline const QString kEncodeInfoDuration = QStringLiteral("EncodeInfoDuration");
    static inline const QString kEncodeInfoVideoCodec = QStringLiteral("EncodeInfoVideoCodec");
    static inline const QString kEncodeInfoVideoType = QStringLiteral("EncodeInfoVideoType");
    static inline const QString kEncodeInfoFrameRate = QStringLiteral("EncodeInfoFrameRate");
    static inline const QString kEncodeInfoVideoBitRate = QStringLiteral("EncodeInfoVideoBitRate");
    static inline const QString kEncodeInfoKeyFrameInterval = QStringLiteral("EncodeInfoKeyFrameInterval");
    static inline const QString kEncodeInfoAudioCodec = QStringLiteral("EncodeInfoAudioCodec");
    static inline const QString kEncodeInfoAudioBitRate = QStringLiteral("EncodeInfoAudioBitRate");
    static inline const QString kEncodeInfoSample = QStringLiteral("EncodeInfoSample");
    static inline const QString kEncodeInfoVideoAngle = QStringLiteral("EncodeInfoVideoAngle");
    static inline const QString kEncodeInfoChannels = QStringLiteral("EncodeInfoChannels");
    static inline const QString kEncodeInfoNumberChannels = QStringLiteral("EncodeInfoNumberChannels");
    static inline const QString kEncodeInfoFileExtension = QStringLiteral("EncodeInfoFileExtension");

    // Errors of opening the input travel under "info" (callers read it there).
    static inline const QString kInfoKey = QStringLiteral("info");
    static inline const QString kInputErrorDomain = QStringLiteral("duvividi");
    static inline const QString kErrorDomain = QStringLiteral("DuvivIDI");

    using Item = std::variant<std::shared_ptr<QVSource>, std::shared_ptr<QVProject>>;
    using EncodeInfoHandler = std::function<void(const QVariantMap& info)>;
    using ProgressHandler = std::function<void(float progress, float remainingSeconds)>;
    using CompletionHandler = std::function<void(bool success, const std::optional<platform::Error>& error)>;
    using CommandProgress = FFMpegCommand::ProcessHandler;
    using CommandCompletion = FFMpegCommand::CompletionHandler;

    static std::shared_ptr<QVConvert> create();
    // Always gives a converter; `error` (when given) is set to why it has no
    // usable source, or to none.
    static std::shared_ptr<QVConvert> initWithInputPath(const QString& path,
                                                        std::optional<platform::Error>* error = nullptr);
    ~QVConvert();

    // --- Input ---
    QString inputPath() const;
    void setInputPath(const QString& path);
    std::shared_ptr<QVSource> source() const;
    void setSource(const std::shared_ptr<QVSource>& source);
    std::vector<Item> allItems() const;
    QStringList buildInSubtitleTracks() const;
    QString buildInSubtitleTrack() const { return m_buildInSubtitleTrack; }
    // An empty name hides embedded subtitles.
    void setBuildInSubtitleTrack(const QString& track);
    bool isHiddenBuiltInSubtitle() const { return m_isHiddenBuiltInSubtitle; }

    // --- Encode information ---
    // Probes on the first call (thread-safe), then returns the kept one.
    QVariantMap inputSourceInfo();
    QVariantMap inputEncodeInfo() { return inputSourceInfo(); }
    // Computes on queue "get encode info"; `handler` gets it on the main queue.
    void fetchInputSourceEncodeInfo(EncodeInfoHandler handler);
    static void fetchFileEncodeInfoFromPath(const QString& path, EncodeInfoHandler handler);
    // Display name of an FFmpeg codec id, empty for codecs the converter
    // does not name.
    static QString codecString(int avCodecId);

    // --- Conversion ---
    void convertFileWithOutputPath(const QString& outputPath, const QString& videoCodec, QSizeF outputSize,
                                   float frameRate, std::int64_t videoBitRate, const QString& audioCodec,
                                   std::int64_t sampleRate, const QString& channel, std::int64_t audioBitRate);
    void convertFileWithOutputPath(const QString& outputPath, const QString& videoCodec, QSizeF outputSize,
                                   float frameRate, std::int64_t videoBitRate, const QString& audioCodec,
                                   std::int64_t sampleRate, const QString& channel, std::int64_t audioBitRate,
                                   ProgressHandler progressHandler, CompletionHandler completionHandler);
    void convertGifWithOutputPath(const QString& outputPath, QSizeF outputSize, float frameRate);
    void convertGifWithOutputPath(const QString& outputPath, QSizeF outputSize, float frameRate,
                                  ProgressHandler progressHandler, CompletionHandler completionHandler);
    // Stops the conversion, which then completes with an error. A conversion
    // never touches the file at its output path until it has finished well,
    // so a cancelled or failed one leaves that file as it was.
    void cancel();
    // The status step that every progress and completion of a conversion
    // goes through: throttles progress, estimates the remaining time.
    void showConvertStatusWithProgress(float progress, bool isFinished, bool isError,
                                       const std::optional<platform::Error>& error);
    // The same at a given moment (the reports' own clock).
    void showConvertStatusWithProgress(float progress, bool isFinished, bool isError,
                                       const std::optional<platform::Error>& error,
                                       std::chrono::steady_clock::time_point now);
    // 64..256 kbit/s.
    static std::int64_t clampedAudioBitRate(std::int64_t kbps);

    QString outputPath() const { return m_outputPath; }
    // The hidden file beside the output that the latest conversion writes
    // (it takes the output's place once finished, and is gone otherwise):
    // what to clean up after a process that was killed mid-conversion.
    QString writingPath() const { return m_writingPath; }
    void setProgressHandler(ProgressHandler handler) { m_progressHandler = std::move(handler); }
    void setCompletionHandler(CompletionHandler handler) { m_completionHandler = std::move(handler); }
    float maxConvertTime() const { return m_maxConvertTime; }
    void setMaxConvertTime(float seconds);
    float keyFrameInterval() const { return m_keyFrameInterval; }
    void setKeyFrameInterval(float interval) { m_keyFrameInterval = interval; }
    std::shared_ptr<QVProject> project() const { return m_project; }
    void setProject(std::shared_ptr<QVProject> project) { m_project = std::move(project); }
    std::shared_ptr<QVProjectSubtitle> projectSubtitle() const { return m_projectSubtitle; }
    void setProjectSubtitle(std::shared_ptr<QVProjectSubtitle> subtitle) { m_projectSubtitle = std::move(subtitle); }
    bool isOnlyConvertFile() const { return m_isOnlyConvertFile; }
    void setIsOnlyConvertFile(bool value) { m_isOnlyConvertFile = value; }
    CommandTimeRange videoRange() const { return m_videoRange; }
    // Also trims the source to the range.
    void setVideoRange(CommandTimeRange range);
    void mergeItems(const std::vector<Item>& items);
    std::shared_ptr<QVQuickSingleFileConvert> quickConvert() const { return m_quickConvert; }
    FFMpegCommandPtr command() const { return m_command; }
    // The export of the current conversion (a new one per conversion).
    std::shared_ptr<QVExport> videoExport() const { return m_videoExport; }

    // --- Command operations ---
    void mergeVideoWithVideosPaths(const QStringList& paths, const QString& outputPath,
                                   CommandProgress progressHandler, CompletionHandler completionHandler);
    void mergeVideoWithVideoPath(const QString& videoPath, const QString& audioPath, const QString& outputPath,
                                 CommandProgress progressHandler, CompletionHandler completionHandler);
    void trimVideoWithVideoPath(const QString& path, CommandTimeRange range, bool isRetainTrimRange,
                                float originVideoDuration, const QString& outputPath,
                                CommandProgress progressHandler, CompletionHandler completionHandler);
    void separateWithVideoPath(const QString& path, const QString& outputPath, CommandProgress processBlock,
                               CommandCompletion completionBlock);

private:
    QVConvert() = default;
    QVariantMap computeEncodeInfo();
    // Why a conversion to `outputPath` cannot start, if it cannot.
    std::optional<platform::Error> refusalToConvert(const QString& outputPath, const QString& videoCodec,
                                                    QSizeF outputSize) const;
    // Builds the project of a conversion, from the input and what it joins.
    void buildProjectIfNeeded(float frameRate, QSizeF outputSize);
    void deliverCompletion(bool success, const std::optional<platform::Error>& error);

    QString m_inputPath;
    std::shared_ptr<QVSource> m_source;
    std::vector<Item> m_allItems;
    QString m_buildInSubtitleTrack;
    bool m_isHiddenBuiltInSubtitle = true;

    std::mutex m_infoMutex;
    std::optional<QVariantMap> m_inputSourceInfo;

    QString m_outputPath;
    QString m_writingPath;
    ProgressHandler m_progressHandler;
    CompletionHandler m_completionHandler;
    float m_maxConvertTime = 0;
    float m_keyFrameInterval = 0;
    std::shared_ptr<QVProject> m_project;
    std::shared_ptr<QVProjectSubtitle> m_projectSubtitle;
    CommandTimeRange m_videoRange;
    std::shared_ptr<QVQuickSingleFileConvert> m_quickConvert;
    bool m_isOnlyConvertFile = false;
    FFMpegCommandPtr m_command;
    std::shared_ptr<QVExport> m_videoExport;

    // Status-step state; the export and quick converter report from their
    // own threads, one at a time.
    std::mutex m_statusMutex;
    std::optional<std::chrono::steady_clock::time_point> m_previousDate;
    float m_previousProgress = 0;
    double m_cumulative = 0;
    std::int64_t m_count = 0;
};

using QVConvertPtr = std::shared_ptr<QVConvert>;

} // namespace engine
