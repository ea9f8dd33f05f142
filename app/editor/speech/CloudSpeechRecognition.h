#pragma once

#include "app/editor/speech/SpeechCallbacks.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace app {

// Recognition by the cloud speech service: one request that carries the whole
// sound and the languages to listen for, answered with timed words.
//
// recognize() returns at once; the request runs on a worker queue, which also
// calls the completion, with the reply's "results" and the request's error.
// Without the service's settings, or with a file whose sound cannot be read,
// nothing is sent and the completion gets the error. Thread-safe.
class CloudSpeechRecognition
{
public:
    static inline const QString kFallbackLanguage = QStringLiteral("en-US");
    static inline const QString kRecognizePath = QStringLiteral("v1p1beta1/speech:recognize");
    static constexpr int kTimeoutMs = 60000;

    // The languages the service is asked to tell apart, in the order sent.
    static const QStringList& languageCodes();
    // `code` when the list holds it exactly; with no code, the system
    // language when the list holds it; otherwise "en-US".
    static QString mainLanguage(const QString& code);
    // Every listed language except `main`.
    static QStringList alternativeLanguages(const QString& main);
    // The request's JSON body for `pcm` (16 kHz mono 16-bit PCM).
    static QJsonObject requestBody(const QString& languageCode, const QByteArray& pcm,
                                   const QString& fileName);

    static void recognize(const QString& path, const QString& languageCode, SpeechCompletion completion);
};

} // namespace app
