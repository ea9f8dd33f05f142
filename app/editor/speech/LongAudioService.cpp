#include "app/editor/speech/LongAudioService.h"

#include "app/editor/speech/LongAudioSignature.h"
#include "app/editor/speech/SpeechServiceSettings.h"

#include "platform/foundation/Dispatch.h"

#include <QDateTime>

namespace app {

namespace {

SpeechRequest::Fields fieldsOf(const QVariantMap& params)
{
    SpeechRequest::Fields fields;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        fields.append({it.key(), it.value().toString()});
    return fields;
}

double secondsSince1970()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

enum class Body { Form, Multipart };

// Sends `params` to the step `step` from a worker queue, once the service's
// settings are known.
void runStep(const QString& step, const QVariantMap& params, Body body, SpeechRequest::Charset charset,
             SpeechStepBlock block)
{
    platform::Dispatch::global()->async([step, params, body, charset, block = std::move(block)] {
        platform::Error error;
        const auto settings = SpeechServiceSettings::longAudio(&error);
        if (!settings) {
            block({}, error);
            return;
        }
        const QUrl url(settings->apiBase.toString() + step);
        QVariantMap fields = params;
        const QByteArray content = fields.take(LongAudioService::kContentParam).toByteArray();
        const SpeechRequest::Fields signedFields = LongAudioSignature::signedFields(
            fieldsOf(fields), settings->appID, settings->secretKey, secondsSince1970());
        const SpeechRequest::Reply reply =
            body == Body::Multipart
                ? SpeechRequest::postMultipart(url, signedFields, LongAudioService::kContentParam, content,
                                               LongAudioService::kTimeoutMs, charset)
                : SpeechRequest::postForm(url, signedFields, LongAudioService::kTimeoutMs, charset);
        block(reply.json, reply.error);
    });
}

} // namespace

void LongAudioService::prepareWithParams(const QVariantMap& params, SpeechStepBlock block)
{
    runStep(QStringLiteral("prepare"), params, Body::Form, SpeechRequest::Charset::Utf8, std::move(block));
}

void LongAudioService::uploadWithParams(const QVariantMap& params, SpeechStepBlock block)
{
    runStep(QStringLiteral("upload"), params, Body::Multipart, SpeechRequest::Charset::Latin1,
            std::move(block));
}

void LongAudioService::mergeWithParams(const QVariantMap& params, SpeechStepBlock block)
{
    runStep(QStringLiteral("merge"), params, Body::Form, SpeechRequest::Charset::Latin1, std::move(block));
}

void LongAudioService::updateProgressWithParams(const QVariantMap& params, SpeechStepBlock block)
{
    runStep(QStringLiteral("getProgress"), params, Body::Form, SpeechRequest::Charset::Latin1,
            std::move(block));
}

void LongAudioService::getResultWithParams(const QVariantMap& params, SpeechStepBlock block)
{
    runStep(QStringLiteral("getResult"), params, Body::Form, SpeechRequest::Charset::Latin1,
            std::move(block));
}

} // namespace app
