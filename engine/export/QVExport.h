#pragma once

#include "engine/export/ExportCompletion.h"
#include "engine/export/ExportErrors.h"
#include "engine/export/ExportRequest.h"
#include "platform/foundation/Error.h"

#include <QLoggingCategory>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <optional>

// The exporter's log lines, from every part of it.
Q_DECLARE_LOGGING_CATEGORY(lcExport)

namespace engine {

class ExportLoop;
class QVProject;
struct ExportSettings;

// Turns one project into one output file: a movie, an audio file or an
// animated GIF. One exporter serves one export: make it with the project,
// set the options, start it once, keep it until its completion arrives.
//
// The start checks the request, derives the export's settings and opens the
// writer (ExportWriter); the frame loop (ExportLoop) then runs on a serial
// queue of the export's own, composing each step on the compute or the
// OpenGL path (ExportFrameComposer), or taking the one clip's pictures
// straight from its decoder when there is nothing to compose
// (ExportDirectPictures), with the sound mix (ExportSoundMix) and the
// subtitles (ExportSubtitles) beside it. No step waits on the main thread.
//
// Exactly one completion arrives per export: success, an error of the start
// (synchronously), a writer's error, or "stop export" from cancel().
class QVExport : public std::enable_shared_from_this<QVExport>
{
public:
    using ProgressHandler = ExportCompletion::ProgressHandler;
    using CompletedHandler = ExportCompletion::CompletedHandler;

    static constexpr const QString& kSizeErrorDomain = ExportErrors::kSizeErrorDomain;
    static constexpr const QString& kGPUBusyErrorDomain = ExportErrors::kGPUBusyErrorDomain;
    static constexpr const QString& kStopErrorDomain = ExportErrors::kStopErrorDomain;
    static constexpr const QString& kWriterErrorDomain = ExportErrors::kWriterErrorDomain;
    static constexpr int kGPUBusyErrorCode = ExportErrors::kGPUBusyErrorCode;

    // A fresh exporter of the project; its range is the whole project in
    // whole milliseconds.
    static std::shared_ptr<QVExport> initWithProject(std::shared_ptr<QVProject> project);
    explicit QVExport(std::shared_ptr<QVProject> project);
    ~QVExport();
    QVExport(const QVExport&) = delete;
    QVExport& operator=(const QVExport&) = delete;

    // --- Catalogue answers ---
    static QStringList supportVideoFormats();
    // True when the path's extension is exactly "mkv": only such outputs get
    // subtitles as tracks; all others have them burnt in.
    static bool isSupportAssSubtitleWithFile(const QString& path);
    static QVariantMap defalutConfigurationInfoWithFormat(const QString& format);
    static QVariantMap defalutConfigurationInfoWithFormat(const QString& format, QSizeF exportSize);

    // --- Starting and stopping ---
    void exportWithPath(const ExportRequest& request, ProgressHandler progress, CompletedHandler complete);
    void exportGifWithPath(const QString& path, QSizeF outputSize, float fps, ProgressHandler progress,
                           CompletedHandler complete);
    // Sends "stop export" at once; the loop and the audio tail stop at their
    // next step and finish nothing.
    void cancel();
    // Writes the sound of a media file to `outputPath` as 16-bit mono PCM
    // (see ExportSoundSeparation); independent of the export.
    void separationAudioWithInputPath(const QString& inputPath, const QString& outputPath,
                                      ProgressHandler progress, CompletedHandler complete);

    // --- Options (before the start; exportMaxTime also while running) ---
    const std::shared_ptr<QVProject>& project() const { return m_project; }
    // Start and duration in seconds.
    QPair<double, double> exportRange() const { return {m_exportRangeStart, m_exportRangeDuration}; }
    void setExportRange(double start, double duration);
    float exportMaxTime() const { return m_exportMaxTime->load(); }
    void setExportMaxTime(float seconds) { m_exportMaxTime->store(seconds); }
    float keyFrameInterval() const { return m_keyFrameInterval; }
    void setKeyFrameInterval(float interval) { m_keyFrameInterval = interval; }
    bool disableAutoSize() const { return m_disableAutoSize; }
    void setDisableAutoSize(bool disable) { m_disableAutoSize = disable; }
    // Off: a plain one-clip export is drawn as any other (on by default).
    void setAllowsDirectPictures(bool allows) { m_allowsDirectPictures = allows; }

    // --- What the start derived ---
    QSizeF exportSize() const;
    float export_fps() const;
    bool isOnlyAudio() const;
    bool isCancel() const { return m_completion->isCancel(); }
    // True on the compute path (chosen once at the start).
    bool isMetalPath() const { return m_isMetalPath; }
    // True when the start found nothing to compose: the one clip's pictures
    // go from its decoder, scaled on the CPU, straight to the writer, and
    // neither render path draws.
    bool usesDirectPictures() const { return m_usesDirectPictures; }

    // The export size of a video or GIF export, or nullopt when the project
    // or requested size is unusable.
    static std::optional<QSizeF> fittedExportSize(QSizeF projectSize, QSizeF requested, bool customSizeAllowed,
                                                  bool usesTranscoder);
    // Bytes per row of the luma plane of a 4:2:0 picture of `width` pixels
    // whose rows are aligned to 16 bytes: the transcoder's picture width.
    static int lumaBytesPerRow(int width) { return (width + 15) / 16 * 16; }

private:
    void fail(platform::Error error);
    void releaseGPUFlag();

    std::shared_ptr<QVProject> m_project;
    double m_exportRangeStart = 0;
    double m_exportRangeDuration = 0;
    std::shared_ptr<std::atomic<float>> m_exportMaxTime = std::make_shared<std::atomic<float>>(0.0f);
    float m_keyFrameInterval = 0;
    bool m_disableAutoSize = false;
    bool m_allowsDirectPictures = true;
    // Set by exportGifWithPath for the start it makes.
    bool m_isExportGif = false;
    std::int64_t m_gifFrameCount = 0;

    // An exporter serves one export; a second start is refused.
    std::atomic<bool> m_started{false};
    std::shared_ptr<ExportCompletion> m_completion = std::make_shared<ExportCompletion>();
    std::shared_ptr<ExportSettings> m_settings;
    bool m_isMetalPath = false;
    bool m_usesDirectPictures = false;
    bool m_holdsGPUFlag = false;
    std::shared_ptr<ExportLoop> m_loop;
};

using QVExportPtr = std::shared_ptr<QVExport>;

} // namespace engine
