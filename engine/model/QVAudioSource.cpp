#include "engine/model/QVAudioSource.h"

#include "engine/model/SpeedCurve.h"

#include "platform/foundation/StoredValues.h"

namespace engine {

std::shared_ptr<QVAudioSource> QVAudioSource::sourceWithFilePath(const QString& path, bool isFetchData)
{
    auto source = std::make_shared<QVAudioSource>();
    source->initWithFilePath(path, isFetchData);
    return source;
}

QStringList QVAudioSource::supportedFileTypes()
{
    return {"wav", "mp3", "aac", "ac3", "aiff", "aif", "aifc", "caf", "m4a", "snd", "au", "atds"};
}

std::shared_ptr<QVSource> QVAudioSource::newInstance() const
{
    return std::make_shared<QVAudioSource>();
}

void QVAudioSource::initWithFilePath(const QString& path, bool isFetchData)
{
    QVSource::initWithFilePath(path, isFetchData);
    setStartTime(0);
    parameter()->setVolume(1.0f);
    setUp(isFetchData);
    if (const auto item = playerItem())
        setDuration(item->originalDuration());
}

void QVAudioSource::initWithDataInfo(const QVariantMap& info, const QString& projectPath, bool isFetchData)
{
    QVSource::initWithDataInfo(info, projectPath, isFetchData);
    if (info.contains(kVolumeKey))
        parameter()->setVolume(platform::storedFloat(info.value(kVolumeKey)));
    m_audioTailTransitionDuration = platform::storedFloat(info.value(kAudioTailTransitionDurationKey));
    m_audioHeadTransitionDuration = platform::storedFloat(info.value(kAudioHeadTransitionDurationKey));
    m_audioHeadTransitionEnabled = platform::storedBool(info.value(kAudioHeadTransitionEnabledKey));
    m_audioTailTransitionEnabled = platform::storedBool(info.value(kAudioTailTransitionEnabledKey));
    setUp(isFetchData);
}

QVariantMap QVAudioSource::sourceInfo() const
{
    QVariantMap info = QVSource::sourceInfo();
    info.insert(kAudioTailTransitionDurationKey, m_audioTailTransitionDuration);
    info.insert(kAudioHeadTransitionDurationKey, m_audioHeadTransitionDuration);
    info.insert(kAudioHeadTransitionEnabledKey,
                m_audioHeadTransitionEnabled ? QStringLiteral("1") : QStringLiteral("0"));
    info.insert(kAudioTailTransitionEnabledKey,
                m_audioTailTransitionEnabled ? QStringLiteral("1") : QStringLiteral("0"));
    return info;
}

void QVAudioSource::copyInto(QVSource& copy)
{
    QVSource::copyInto(copy);
    auto& audio = static_cast<QVAudioSource&>(copy);
    audio.m_audioHeadTransitionEnabled = m_audioHeadTransitionEnabled;
    audio.m_audioTailTransitionEnabled = m_audioTailTransitionEnabled;
    audio.m_audioHeadTransitionDuration = m_audioHeadTransitionDuration;
    audio.m_audioTailTransitionDuration = m_audioTailTransitionDuration;
    audio.setUp(true);
}

void QVAudioSource::setUp(bool isFetchData)
{
    QVSource::setUp(isFetchData);
    if (isFetchData)
        fetchSourceData();
    else
        setOriginalDuration(platform::storedFloat(
            SourcePlayerItem::baseInfoWithFilePath(filePath()).value(SourcePlayerItem::kDurationKey)));
}

void QVAudioSource::fetchSourceData()
{
    // Making the item makes this source its owner.
    if (const auto item = playerItem())
        setOriginalDuration(item->originalDuration());
}

float QVAudioSource::durationWithoutPlaybackSpeed()
{
    if (parameter()->keyFramesParameter()->speedArray().isEmpty())
        return float(duration());
    return videoTimeForPlayTime(float(duration())) - float(trimLocation());
}

float QVAudioSource::videoTimeForPlayTime(float playTime)
{
    return float(trimLocation() +
                 SpeedCurve::videoTimeForPlayTime(parameter()->keyFramesParameter()->speedArray(), playTime));
}

float QVAudioSource::playTimeForVideoTime(float videoTime)
{
    const float x = videoTime - float(trimLocation());
    return float(SpeedCurve::playTimeForVideoTime(parameter()->keyFramesParameter()->speedArray(), x));
}

} // namespace engine
