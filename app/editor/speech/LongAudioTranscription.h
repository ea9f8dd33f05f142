#pragma once

#include "app/editor/speech/SpeechCallbacks.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace app {

// How a long-audio transcription waits for its task.
struct LongAudioPolling
{
    std::function<double()> clock; // seconds on a steady clock; none: the system's
    double interval = 1.0;         // seconds between polls
    double failureLimit = 60.0;    // seconds of failing polls that end the run
};

// One transcription by the long-audio service: the file is announced
// (prepare), uploaded in slices of 1 MiB one after the other, merged, and the
// task is polled every second until it is done; then its result is fetched.
// Progress names the step: "Prepare", "Upload" (with the share of the slices
// sent), "Merge", "Progress", "GetResult".
//
// The run keeps itself alive until it calls the completion, exactly once:
// with the decoded result, or with the error that ended it. A request that
// fails ends the run, and so does a reply in which the service reports a
// failure ("ok" not 0). While polling, failed requests and unreadable replies
// are retried, but once they have kept failing for a minute the run ends with
// the last error. It cannot be cancelled.
class LongAudioTranscription : public std::enable_shared_from_this<LongAudioTranscription>
{
public:
    static inline const QString kPrepareStep = QStringLiteral("Prepare");
    static inline const QString kUploadStep = QStringLiteral("Upload");
    static inline const QString kMergeStep = QStringLiteral("Merge");
    static inline const QString kProgressStep = QStringLiteral("Progress");
    static inline const QString kGetResultStep = QStringLiteral("GetResult");
    static inline const QString kErrorDomain = QStringLiteral("LongAudioTranscription");
    enum ErrorCode { UnreadableReply = 1 };

    static constexpr qint64 kSliceSize = 1048576;
    // The task status that means the transcript is ready.
    static constexpr qint64 kDoneStatus = 9;

    // The number of slices a file of `length` bytes is sent in.
    static qint64 sliceCount(qint64 length);

    // Starts a run for the file at `path`; returns at once.
    static void start(const QString& path, SpeechProgress progress, SpeechCompletion completion,
                      LongAudioPolling polling = {});

private:
    LongAudioTranscription(QString path, SpeechProgress progress, SpeechCompletion completion,
                           LongAudioPolling polling);

    void prepare();
    void upload(qint64 slice);
    void merge();
    void poll();
    void pollFailed(const platform::Error& error);
    void fetchResult();
    // Ends the run when the request failed or the service reports a failure.
    bool endedBy(const QVariant& reply, const std::optional<platform::Error>& error);
    void report(const QString& step, float fraction) const;
    void finish(const QVariant& result, const std::optional<platform::Error>& error);

    const QString m_path;
    const SpeechProgress m_progress;
    const SpeechCompletion m_completion;
    const LongAudioPolling m_polling;
    QByteArray m_audio;
    qint64 m_sliceCount = 0;
    QString m_taskId;
    std::optional<double> m_failingSince;
};

} // namespace app
