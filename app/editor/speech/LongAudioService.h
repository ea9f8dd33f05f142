#pragma once

#include "app/editor/speech/SpeechCallbacks.h"

#include <QString>
#include <QVariantMap>

namespace app {

// The requests of the long-audio transcription service, one per step of a
// transcription. Each takes its parameters as fields (numbers as decimal
// text), adds the signature fields, sends one POST to "<API folder><step>"
// from a worker queue and hands the decoded reply and the request's error to
// `block` on that queue. Without the service's settings nothing is sent and
// `block` gets the "Speech service not configured" error.
//
// Thread-safe; the blocks may run on any worker thread.
class LongAudioService
{
public:
    static inline const QString kTaskIdParam = QStringLiteral("task_id");
    static inline const QString kContentParam = QStringLiteral("content");
    static constexpr int kTimeoutMs = 30000;

    static void prepareWithParams(const QVariantMap& params, SpeechStepBlock block);
    // Sends the parameter "content" (bytes) as the upload's file part.
    static void uploadWithParams(const QVariantMap& params, SpeechStepBlock block);
    static void mergeWithParams(const QVariantMap& params, SpeechStepBlock block);
    static void updateProgressWithParams(const QVariantMap& params, SpeechStepBlock block);
    static void getResultWithParams(const QVariantMap& params, SpeechStepBlock block);
};

} // namespace app
