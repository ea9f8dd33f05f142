#pragma once

#include "app/editor/speech/SpeechAudio.h"
#include "app/editor/speech/SpeechCallbacks.h"

#include "platform/foundation/Dispatch.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

namespace app {

// The start every one-shot recognition shares: on a worker thread, reads the
// service's settings and the file's sound as PCM, and hands both to
// `recognize`; the first of them that is missing ends the run through
// `completion` with its error, before anything is sent.
template <typename Settings, typename Recognize>
void startRecognition(std::optional<Settings> (*readSettings)(platform::Error*), const QString& path,
                      SpeechCompletion completion, Recognize recognize)
{
    platform::Dispatch::global()->async(
        [readSettings, path, completion = std::move(completion), recognize = std::move(recognize)] {
            platform::Error error;
            const std::optional<Settings> settings = readSettings(&error);
            if (!settings) {
                completion({}, error);
                return;
            }
            const std::optional<QByteArray> pcm = SpeechAudio::pcmWithFile(path, &error);
            if (!pcm) {
                completion({}, error);
                return;
            }
            recognize(*settings, *pcm, completion);
        });
}

} // namespace app
