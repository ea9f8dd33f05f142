#include "app/editor/speech/SecondSpeechRecognition.h"

#include "app/base/TextEncoding.h"
#include "app/editor/speech/AppSpecificMachineId.h"
#include "app/editor/speech/SpeechRecognitionStart.h"
#include "app/editor/speech/SpeechRequest.h"
#include "app/editor/speech/SpeechTokenCache.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/StoredValues.h"

#include <QDateTime>

namespace app {

namespace {

const QString kSecondServiceErrorNumberKey = QStringLiteral("err_no");
const QString kErrorMessageKey = QStringLiteral("err_msg");
const QString kResultKey = QStringLiteral("result");

// Tokens belong to the account that fetched them.
QString accountOf(const SpeechServiceSettings::SecondService& settings)
{
    return settings.base.toString() + QLatin1Char('\n') + settings.clientID;
}

// The failure the service reports in its reply, if any.
std::optional<platform::Error> reportedFailure(const QVariantMap& reply)
{
    const qint64 number = platform::storedInteger(reply.value(kSecondServiceErrorNumberKey));
    if (number == 0)
        return std::nullopt;
    return platform::Error{reply.value(kErrorMessageKey).toString(), int(number), reply};
}

} // namespace

void SecondSpeechRecognition::fetchToken(SpeechTokenBlock block)
{
    platform::Error error;
    const auto settings = SpeechServiceSettings::secondService(&error);
    if (!settings) {
        block({}, error);
        return;
    }
    fetchToken(*settings, std::move(block));
}

void SecondSpeechRecognition::fetchToken(const SpeechServiceSettings::SecondService& settings,
                                         SpeechTokenBlock block)
{
    const QString account = accountOf(settings);
    if (const auto token = SpeechTokenCache::shared().validToken(account, QDateTime::currentDateTimeUtc())) {
        block(*token, std::nullopt);
        return;
    }
    const QUrl url(settings.base.toString() + kTokenPath +
                   QStringLiteral("?grant_type=client_credentials&client_id=%1&client_secret=%2")
                       .arg(URLEncode(settings.clientID), URLEncode(settings.clientSecret)));
    platform::Dispatch::global()->async([url, account, block = std::move(block)] {
        const SpeechRequest::Reply reply =
            SpeechRequest::postEmpty(url, kTokenTimeoutMs, SpeechRequest::Charset::Latin1);
        const QVariantMap cached = SpeechTokenCache::shared().replace(
            account, reply.json.toMap(), !reply.error, QDateTime::currentDateTimeUtc());
        block(cached, reply.error);
    });
}

QJsonObject SecondSpeechRecognition::requestBody(const QByteArray& pcm, const QString& token,
                                                 int languageType, const QString& cuid)
{
    return QJsonObject{
        {"format", "pcm"},
        {"rate", QString::number(SpeechAudio::kSampleRate)},
        {"channel", QString::number(SpeechAudio::kChannels)},
        {"cuid", cuid},
        {"token", token},
        {"dev_pid", languageType},
        {"speech", QString::fromLatin1(pcm.toBase64())},
        {"len", qint64(pcm.size())},
    };
}

void SecondSpeechRecognition::recognize(const QString& path, int languageType, SpeechCompletion completion)
{
    startRecognition(
        &SpeechServiceSettings::secondService, path, std::move(completion),
        [languageType](const SpeechServiceSettings::SecondService& settings, const QByteArray& pcm,
                       const SpeechCompletion& completion) {
            const QUrl url(settings.base.toString() + kRecognizePath);
            fetchToken(settings, [url, pcm, languageType,
                                  completion](const QVariantMap& token,
                                              const std::optional<platform::Error>& tokenError) {
                if (tokenError) {
                    completion({}, tokenError);
                    return;
                }
                const QString accessToken = token.value(SpeechTokenCache::kAccessTokenKey).toString();
                if (accessToken.isEmpty()) {
                    completion(
                        {}, platform::Error::make(kErrorDomain, NoAccessToken,
                                                  QStringLiteral("The speech service gave no access token")));
                    return;
                }
                // On a worker thread: this recognition's own, or the token request's.
                const SpeechRequest::Reply reply = SpeechRequest::postJson(
                    url, requestBody(pcm, accessToken, languageType, AppSpecificMachineId::forThisMachine()),
                    kRecognizeTimeoutMs, SpeechRequest::Charset::Utf8);
                const QVariantMap answer = reply.json.toMap();
                completion(answer.value(kResultKey), reply.error ? reply.error : reportedFailure(answer));
            });
        });
}

} // namespace app
