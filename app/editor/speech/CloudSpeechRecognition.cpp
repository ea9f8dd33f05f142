#include "app/editor/speech/CloudSpeechRecognition.h"

#include "app/base/TextEncoding.h"
#include "app/editor/speech/SpeechRecognitionStart.h"
#include "app/editor/speech/SpeechRequest.h"
#include "app/editor/speech/SpeechServiceSettings.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>

namespace app {

const QStringList& CloudSpeechRecognition::languageCodes()
{
    static const QStringList codes{
        "af-ZA", "am-ET", "hy-AM", "az-AZ",       "id-ID",  "ms-MY", "bn-BD", "bn-IN", "ca-ES", "cs-CZ",
        "da-DK", "de-DE", "en-GB", "eu-ES",       "fil-PH", "fr-FR", "gl-ES", "ka-GE", "gu-IN", "hr-HR",
        "zu-ZA", "is-IS", "it-IT", "jv-ID",       "kn-IN",  "km-KH", "lo-LA", "lv-LV", "lt-LT", "hu-HU",
        "ml-IN", "mr-IN", "nl-NL", "ne-NP",       "nb-NO",  "pl-PL", "pt-PT", "ro-RO", "si-LK", "sk-SK",
        "sl-SI", "su-ID", "sw-TZ", "sw-KE",       "fi-FI",  "sv-SE", "ta-IN", "ta-SG", "te-IN", "vi-VN",
        "tr-TR", "ur-IN", "el-GR", "bg-BG",       "ru-RU",  "sr-RS", "uk-UA", "he-IL", "ar-AE", "fa-IR",
        "hi-IN", "th-TH", "ko-KR", "yue-Hant-HK", "ja-JP",  "zh",
    };
    return codes;
}

QString CloudSpeechRecognition::mainLanguage(const QString& code)
{
    const QString wanted = code.isEmpty() ? QLocale::languageToCode(QLocale::system().language()) : code;
    return languageCodes().contains(wanted) ? wanted : kFallbackLanguage;
}

QStringList CloudSpeechRecognition::alternativeLanguages(const QString& main)
{
    QStringList others = languageCodes();
    others.removeAll(main);
    return others;
}

QJsonObject CloudSpeechRecognition::requestBody(const QString& languageCode, const QByteArray& pcm,
                                                const QString& fileName)
{
    const QString main = mainLanguage(languageCode);
    const QJsonObject config{
        {"encoding", "LINEAR16"},
        {"sampleRateHertz", SpeechAudio::kSampleRate},
        {"languageCode", main},
        {"alternativeLanguageCodes", QJsonArray::fromStringList(alternativeLanguages(main))},
        {"enableWordTimeOffsets", true},
        {"speechContexts", QJsonArray{QJsonObject()}},
        {"useEnhanced", true},
    };
    return QJsonObject{
        {"config", config},
        {"audio", QJsonObject{{"content", QString::fromLatin1(pcm.toBase64())}}},
        {"name", fileName},
    };
}

void CloudSpeechRecognition::recognize(const QString& path, const QString& languageCode,
                                       SpeechCompletion completion)
{
    startRecognition(&SpeechServiceSettings::cloud, path, std::move(completion),
                     [path, languageCode](const SpeechServiceSettings::Cloud& settings, const QByteArray& pcm,
                                          const SpeechCompletion& completion) {
                         const QUrl url(settings.base.toString() + kRecognizePath + QStringLiteral("?key=") +
                                        URLEncode(settings.apiKey));
                         const SpeechRequest::Reply reply = SpeechRequest::postJson(
                             url, requestBody(languageCode, pcm, QFileInfo(path).fileName()), kTimeoutMs,
                             SpeechRequest::Charset::Utf8);
                         completion(reply.json.toMap().value(QStringLiteral("results")), reply.error);
                     });
}

} // namespace app
