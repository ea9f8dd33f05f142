#include "app/editor/speech/RAASR.h"

#include "app/editor/speech/CloudSpeechRecognition.h"
#include "app/editor/speech/LongAudioService.h"
#include "app/editor/speech/LongAudioSignature.h"
#include "app/editor/speech/RecognitionLines.h"
#include "app/editor/speech/SecondSpeechRecognition.h"
#include "app/editor/speech/SpeechLogging.h"
#include "app/editor/speech/SpeechServiceSettings.h"

#include "engine/model/QVSubtitles.h"

#include "platform/foundation/Dispatch.h"

#include <QHostInfo>

#include <mutex>

namespace app {

QList<QVariantMap> RAASR::lyricInfoWithFile(const QString& path)
{
    return engine::QVSubtitles::fetchSubtitlesInfoWithFile(path);
}

QList<QVariantMap> RAASR::lyricInfoForLyricFile(const QString& path)
{
    return engine::QVSubtitles::lyricInfoForLyricFile(path);
}

QList<QVariantMap> RAASR::lyricInfoForSRTFile(const QString& path)
{
    return engine::QVSubtitles::lyricInfoForSRTFile(path);
}

QList<QVariantMap> RAASR::lyricInfoForASSFile(const QString& path)
{
    return engine::QVSubtitles::lyricInfoForASSFile(path);
}

void RAASR::recognizeAudioWithFilePath(const QString& path, SpeechProgress progress,
                                       SpeechCompletion complention, LongAudioPolling polling)
{
    initialize();
    LongAudioTranscription::start(path, std::move(progress), std::move(complention), std::move(polling));
}

void RAASR::g_recognizeAudioWithFilePath(const QString& path, const QString& languageCode,
                                         const SpeechProgress&, SpeechCompletion complention)
{
    initialize();
    CloudSpeechRecognition::recognize(path, languageCode, std::move(complention));
}

void RAASR::bd_recognizeAudioWithFilePath(const QString& path, int languageType, const SpeechProgress&,
                                          SpeechCompletion complention)
{
    initialize();
    SecondSpeechRecognition::recognize(path, languageType, std::move(complention));
}

QList<QVariantMap> RAASR::lyricInfoForRecognizeInfo(const QVariantList& info)
{
    return RecognitionLines::fromLongAudio(info);
}

QList<QVariantMap> RAASR::g_lyricInfoForRecognizeInfo(const QVariantList& info)
{
    return RecognitionLines::fromCloud(info);
}

QList<QVariantMap> RAASR::bd_lyricInfoForRecognizeInfo(const QVariantList& info)
{
    return RecognitionLines::fromSecondService(info);
}

void RAASR::prepareWithParams(const QVariantMap& params, SpeechStepBlock block)
{
    LongAudioService::prepareWithParams(params, std::move(block));
}

void RAASR::uploadWithParams(const QVariantMap& params, SpeechStepBlock block)
{
    LongAudioService::uploadWithParams(params, std::move(block));
}

void RAASR::mergeWithParams(const QVariantMap& params, SpeechStepBlock block)
{
    LongAudioService::mergeWithParams(params, std::move(block));
}

void RAASR::updateProgressWithParams(const QVariantMap& params, SpeechStepBlock block)
{
    LongAudioService::updateProgressWithParams(params, std::move(block));
}

void RAASR::getResultWithParams(const QVariantMap& params, SpeechStepBlock block)
{
    LongAudioService::getResultWithParams(params, std::move(block));
}

QString RAASR::signaStringWithAppID(const QString& appID, double ts, const QString& apiKey)
{
    return LongAudioSignature::signaStringWithAppID(appID, ts, apiKey);
}

QString RAASR::sliceIdForIndex(quint64 index)
{
    return LongAudioSignature::sliceIdForIndex(index);
}

void RAASR::bd_fetchTokenWithBlock(SpeechTokenBlock block)
{
    initialize();
    SecondSpeechRecognition::fetchToken(std::move(block));
}

void RAASR::initialize()
{
    static std::once_flag once;
    const QUrl address = SpeechServiceSettings::configuredCloudAddress();
    if (address.isEmpty())
        return;
    platform::Dispatch::once(once, [host = address.host()] {
        platform::Dispatch::global()->async([host] {
            const bool found = QHostInfo::fromName(host).error() == QHostInfo::NoError;
            qCInfo(lcSpeech).noquote() << QStringLiteral("Enable Google API:%1").arg(found ? 1 : 0);
        });
    });
}

} // namespace app
