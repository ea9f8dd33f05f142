#pragma once

#include "engine/export/FFMpegCommand.h"
#include "platform/foundation/Error.h"

#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class QVAssetWrite;
class QVAssetDecode;
class AudioMerge;

// Converts one file without the render pipeline: copies the video stream when
// it already matches the request, else decodes the file and writes every
// frame and the sound with the movie writer. It says at once whether it takes
// the job; when it does not, the caller converts some other way.
//
// Ownership: held by shared_ptr; its job keeps it alive until the completion.
// One conversion per object. cancelConvert() may be called from any thread.
// Progress and completion of the decode-and-write way are called on the
// job's queue, or the writer's; those of the stream-copy way on the main
// queue.
class QVQuickSingleFileConvert : public std::enable_shared_from_this<QVQuickSingleFileConvert>
{
public:
    using ProgressHandler = std::function<void(float progress)>;
    using CompletionHandler = std::function<void(bool success, const std::optional<platform::Error>& error)>;
    using SupportHandler = std::function<void(bool isSupport)>;

    static inline const QString kCancelErrorDomain = QStringLiteral("com.corva.duvividi");

    static std::shared_ptr<QVQuickSingleFileConvert> initWithInputPath(const QString& path);

    QString inputPath() const { return m_inputPath; }
    QVariantMap inputPathEncodeInfo() const { return m_inputPathEncodeInfo; }
    void setInputPathEncodeInfo(const QVariantMap& info) { m_inputPathEncodeInfo = info; }
    CommandTimeRange timeRange() const { return m_timeRange; }
    void setTimeRange(CommandTimeRange range) { m_timeRange = range; }
    bool isCancel() const { return m_isCancel.load(); }
    FFMpegCommandPtr command() const { return m_command; }

    // `isSupportHandler` is called before this returns: true when this
    // converter takes the job. Sizes in pixels, bit rates in kbit/s.
    void convertFileWithOutputPath(const QString& outputPath, const QString& videoCodec, QSizeF outputSize,
                                   float frameRate, std::int64_t videoBitRate, const QString& audioCodec,
                                   std::int64_t sampleRate, const QString& channel, std::int64_t audioBitRate,
                                   ProgressHandler progressHandler, CompletionHandler completionHandler,
                                   SupportHandler isSupportHandler);
    // The job stops at its next frame and completes with cancelError(); so
    // does a job whose last step could not stop and finished anyway.
    void cancelConvert() { m_isCancel = true; }
    static platform::Error cancelError();

    // --- The decisions, on their own ---
    // The requested size fitted to the input's aspect ratio (height even);
    // unchanged when the ratios differ by 0.01 or less.
    static QSizeF fittedSize(QSizeF inputSize, QSizeF requestedSize);
    // Whether the input's video already is what the request asks for, so the
    // stream can be copied.
    static bool canCopyVideoStream(const QVariantMap& encodeInfo, const QString& videoCodec, QSizeF fittedSize,
                                   std::int64_t videoBitRate, float frameRate);
    // The average of the blocks, sample by sample, over the longest block
    // and at least `minimumLength` samples; a shorter block is silent beyond
    // its end. No blocks give silence.
    static std::vector<std::int16_t> mergeAudioData(const std::vector<std::pair<const std::int16_t*, int>>& blocks,
                                                    int minimumLength);

private:
    QVQuickSingleFileConvert() = default;

    struct WriteJob;
    void runWritingLoop(std::shared_ptr<WriteJob> job);
    // Mixes the mixer's next frame into the writer; false once past `limit`.
    void writeAudioData(AudioMerge& mixer, QVAssetWrite& writer, double limit);
    void complete(bool success, const std::optional<platform::Error>& error);

    QString m_inputPath;
    QVariantMap m_inputPathEncodeInfo;
    CommandTimeRange m_timeRange;
    ProgressHandler m_progressHandler;
    CompletionHandler m_completionHandler;
    std::atomic<bool> m_isCancel = false;
    std::shared_ptr<QVAssetWrite> m_assetWrite;
    FFMpegCommandPtr m_command;
};

using QVQuickSingleFileConvertPtr = std::shared_ptr<QVQuickSingleFileConvert>;

} // namespace engine
