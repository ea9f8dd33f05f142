#include "app/editor/speech/LongAudioSignature.h"

#include "app/base/TextEncoding.h"
#include "app/editor/speech/Hmac.h"

namespace app {

namespace {

QString wholeSeconds(double seconds)
{
    return QString::asprintf("%.0f", seconds);
}

} // namespace

QString LongAudioSignature::signaStringWithAppID(const QString& appID, double ts, const QString& apiKey)
{
    const QString digits = MD5String(appID + wholeSeconds(ts));
    return QString::fromLatin1(hmacSha1(apiKey.toUtf8(), digits.toUtf8()).toBase64());
}

QString LongAudioSignature::sliceIdForIndex(quint64 index)
{
    constexpr int kLetters = 10;
    QString id(kLetters, QLatin1Char('a'));
    for (int position = kLetters - 1; position >= 0 && index > 0; --position) {
        id[position] = QLatin1Char(char('a' + index % 26));
        index /= 26;
    }
    return id;
}

SpeechRequest::Fields LongAudioSignature::signedFields(SpeechRequest::Fields fields, const QString& appID,
                                                       const QString& secretKey, double now)
{
    fields.append({kAppIDField, appID});
    fields.append({kTimeStampField, wholeSeconds(now)});
    fields.append({kSignatureField, signaStringWithAppID(appID, now, secretKey)});
    return fields;
}

} // namespace app
