#pragma once

#include "app/editor/speech/SpeechCallbacks.h"
#include "app/editor/speech/SpeechServiceSettings.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace app {

// Recognition by the second speech service: an access token from its OAuth
// endpoint (cached for the process, see SpeechTokenCache), then one request
// with the whole sound, answered with sentences without times.
//
// The calls return at once; requests run on worker queues, which also call
// the callbacks (a cached token is handed over at once, on the calling
// thread). Without the service's settings nothing is sent and the callback
// gets the error. Thread-safe.
class SecondSpeechRecognition
{
public:
    static inline const QString kTokenPath = QStringLiteral("oauth/2.0/token");
    static inline const QString kRecognizePath = QStringLiteral("pro_api");
    static inline const QString kErrorDomain = QStringLiteral("SecondSpeechRecognition");
    enum ErrorCode { NoAccessToken = 1 };
    static constexpr int kTokenTimeoutMs = 30000;
    static constexpr int kRecognizeTimeoutMs = 60000;

    // The cached token while it is good for more than two hours; otherwise a
    // new one, which replaces the cache whatever the reply.
    static void fetchToken(SpeechTokenBlock block);
    // The request's JSON body for `pcm` (16 kHz mono 16-bit PCM).
    static QJsonObject requestBody(const QByteArray& pcm, const QString& token, int languageType,
                                   const QString& cuid);
    // `languageType` is the service's language model number. The completion
    // gets the reply's "result" and the request's error, or the error the
    // service reports ("err_no" not 0). A token reply without a token ends
    // the recognition before any sound is sent.
    static void recognize(const QString& path, int languageType, SpeechCompletion completion);

private:
    static void fetchToken(const SpeechServiceSettings::SecondService& settings, SpeechTokenBlock block);
};

} // namespace app
