#pragma once

#include "platform/foundation/Error.h"

#include <QSizeF>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace platform {
class DispatchQueue;
}

namespace engine {

class ExportComposition;
class ExportCompletion;
class ExportDirectPictures;
class ExportFrameComposer;
class ExportSoundMix;
class ExportSourceStates;
class ExportSubtitles;
class ExportWriter;
struct ExportSettings;

// The frame loop of one export, on a serial queue of its own ("export"):
// the steps t = k / fps up to the duration or the time limit, each composed
// and written (or taken straight from the direct path), the progress, the
// sound still due after the last picture, the end of the writer and the
// hand-off to the subtitles. The file is written under a temporary name
// beside the output and moved into place only when it is complete: a failed
// or cancelled export leaves no partial file, and a file already at the
// output path is replaced only by a finished one. It stops at its next step
// once the export is cancelled or completed, and finishes nothing.
//
// The loop keeps itself (and its parts) until it has seen the end or the
// cancel; nothing of it waits on the main thread.
class ExportLoop : public std::enable_shared_from_this<ExportLoop>
{
public:
    struct Parts
    {
        std::shared_ptr<ExportSourceStates> states;
        std::shared_ptr<ExportWriter> writer;
        std::unique_ptr<ExportSoundMix> soundMix;
        // Null for an audio-only export and on the direct path.
        std::shared_ptr<ExportFrameComposer> composer;
        std::shared_ptr<ExportSubtitles> subtitles;
        std::unique_ptr<ExportComposition> composition;
        // Set on the direct path.
        std::unique_ptr<ExportDirectPictures> direct;
        // Holds the export's intermediate files; removed with the loop.
        std::unique_ptr<QTemporaryDir> temporaryFolder;
        // The OpenGL busy flag is this export's to clear.
        bool holdsGPUFlag = false;
    };

    // `maxTime` (seconds, 0 for none) may change while the loop runs.
    ExportLoop(std::shared_ptr<const ExportSettings> settings, std::shared_ptr<ExportCompletion> completion,
               std::shared_ptr<const std::atomic<float>> maxTime);
    ~ExportLoop();
    ExportLoop(const ExportLoop&) = delete;
    ExportLoop& operator=(const ExportLoop&) = delete;

    // Queues the loop; once only.
    void start(Parts parts);
    // Sends "stop export" at once; the loop and the audio tail stop at their
    // next step.
    void cancel();
    bool isCancel() const;

    // The end of every finished export: clears the OpenGL busy flag, moves
    // `finishedFile` onto the output path (replacing what stood there) and
    // completes on the main queue; an error, or a failed move, completes with
    // that error and removes the file instead.
    void deliverFinishedExport(const QString& finishedFile, std::optional<platform::Error> error);
    // A progress report with the time still to go.
    void reportProgress(float progress);
    // The loop's queue; none before the start.
    std::shared_ptr<platform::DispatchQueue> exportQueue() const { return m_exportQueue; }

    float remainingTimeWithProgress(float progress) const;

    // Number of picture steps for a duration: t = k / fps for k = 0 .. n - 1,
    // every t not above the duration (exact, from an integer count).
    static std::int64_t stepCount(double duration, double fps);
    static double stepTime(std::int64_t step, double fps) { return double(step) / fps; }
    // A name in the output's folder, hidden, with the output's extension, for
    // a file that becomes the output only once it is complete.
    static QString partialPathFor(const QString& outputPath);

private:
    void exportProcessWithBaseScale(QSizeF baseScale);
    void doProgressWithTime(float time, float duration, float base);
    // The sound still due after the last picture; false when a cancel
    // stopped it.
    bool writeAudioTail(float progressBase);
    // Finishes the writer and hands the file on to the subtitles.
    void encodeEndWithScale(QSizeF baseScale);
    // After a cancel or a failure inside the loop: the writer is dropped
    // with its partial file and the sources let go.
    void abandonExport();
    void releaseGPUFlag();

    std::shared_ptr<const ExportSettings> m_settings;
    std::shared_ptr<ExportCompletion> m_completion;
    std::shared_ptr<const std::atomic<float>> m_maxTime;
    Parts m_parts;
    std::atomic<bool> m_holdsGPUFlag{false};
    std::shared_ptr<platform::DispatchQueue> m_exportQueue;
    std::atomic<double> m_exportDuration{0};
    float m_previousProgress = 0;
    std::optional<std::chrono::steady_clock::time_point> m_startDecodeTime;
};

} // namespace engine
