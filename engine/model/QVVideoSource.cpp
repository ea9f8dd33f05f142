#include "engine/model/QVVideoSource.h"

#include "engine/model/QVVideoGeneral.h"
#include "engine/model/SpeedCurve.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/StoredValues.h"

namespace engine {

namespace {

QImage fitted(const QImage& image, const QSizeF& box)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    const double aspect = double(image.width()) / image.height();
    const QSizeF size = aspect > box.width() / box.height() ? QSizeF(box.width(), box.width() / aspect)
                                                            : QSizeF(box.height() * aspect, box.height());
    return QVVideoGeneral::generationImageWithImage(image, size);
}

} // namespace

std::shared_ptr<QVVideoSource> QVVideoSource::sourceWithFilePath(const QString& path, bool isFetchData)
{
    auto source = std::make_shared<QVVideoSource>();
    source->initWithFilePath(path, isFetchData);
    return source;
}

void QVVideoSource::initWithFilePath(const QString& path, bool isFetchData)
{
    QVSource::initWithFilePath(path, isFetchData);
    setSourceType(VideoSource);
    parameter()->setSpeed(1.0);
    setStartTime(0);
    setUp(isFetchData);
    if (isFetchData)
        playerItem();
}

void QVVideoSource::initWithDataInfo(const QVariantMap& info, const QString& projectPath, bool isFetchData)
{
    QVSource::initWithDataInfo(info, projectPath, isFetchData);
    const double kept = duration();
    setIsRewind(platform::storedBool(info.value(kIsRewindKey)));
    const double speed = platform::storedDouble(info.value(kSpeedKey));
    if (speed > 0)
        parameter()->setSpeed(speed);
    m_audioTailTransitionDuration = platform::storedFloat(info.value(kAudioTailTransitionDurationKey));
    m_audioHeadTransitionDuration = platform::storedFloat(info.value(kAudioHeadTransitionDurationKey));
    m_audioHeadTransitionEnabled = platform::storedBool(info.value(kAudioHeadTransitionEnabledKey));
    m_audioTailTransitionEnabled = platform::storedBool(info.value(kAudioTailTransitionEnabledKey));
    m_subtitleTrack = info.value(kSubtitleTrackKey).toString();
    m_isSeparateAudio = platform::storedBool(info.value(kIsSeparateAudioKey));
    setUp(isFetchData);
    setDuration(kept);
}

QVariantMap QVVideoSource::sourceInfo() const
{
    QVariantMap info = QVSource::sourceInfo();
    info.insert(kIsRewindKey, m_isRewind);
    info.insert(kSpeedKey, parameter()->speed());
    if (!m_subtitleTrack.isNull())
        info.insert(kSubtitleTrackKey, m_subtitleTrack);
    info.insert(kIsSeparateAudioKey, m_isSeparateAudio);
    info.insert(kAudioTailTransitionDurationKey, m_audioTailTransitionDuration);
    info.insert(kAudioHeadTransitionDurationKey, m_audioHeadTransitionDuration);
    info.insert(kAudioHeadTransitionEnabledKey, QString(m_audioHeadTransitionEnabled ? "1" : "0"));
    info.insert(kAudioTailTransitionEnabledKey, QString(m_audioTailTransitionEnabled ? "1" : "0"));
    return info;
}

void QVVideoSource::setUp(bool isFetchData)
{
    if (isFetchData) {
        if (!filePath().isEmpty())
            fetchSourceData();
        return;
    }
    const QVariantMap info = SourcePlayerItem::baseInfoWithFilePath(filePath());
    setOriginalDuration(platform::storedFloat(info.value(SourcePlayerItem::kDurationKey)));
    setDuration(originalDuration());
    setOriginalSize(info.value(SourcePlayerItem::kSizeKey).toSizeF());
}

void QVVideoSource::fetchSourceData()
{
    QVSource::fetchSourceData();
    playerItem();
}

void QVVideoSource::didMakePlayerItem(const SourcePlayerItemPtr& item)
{
    const QStringList tracks = item->subtitleTracks();
    if (!tracks.isEmpty())
        m_subtitleTrack = tracks.first();
}

void QVVideoSource::setIsRewind(bool rewind)
{
    const bool old = m_isRewind;
    m_isRewind = rewind;
    if (rewind)
        parameter()->setSpeed(1.0);
    didChangeValueForKey(kIsRewindKey, old, rewind);
}

void QVVideoSource::setSubtitleTrack(const QString& track)
{
    const QString old = m_subtitleTrack;
    m_subtitleTrack = track;
    didChangeValueForKey(kSubtitleTrackKey, old, track);
}

float QVVideoSource::fps()
{
    const auto item = playerItem();
    return item ? item->fps() : 0;
}

float QVVideoSource::videoTimeForPlayTime(float playTime)
{
    return float(trimLocation() +
                 SpeedCurve::videoTimeForPlayTime(parameter()->keyFramesParameter()->speedArray(), playTime));
}

float QVVideoSource::playTimeForVideoTime(float videoTime)
{
    const float media = float(videoTime - trimLocation());
    return float(SpeedCurve::playTimeForVideoTime(parameter()->keyFramesParameter()->speedArray(), media));
}

float QVVideoSource::durationWithoutPlaybackSpeed()
{
    if (parameter()->keyFramesParameter()->speedArray().isEmpty())
        return float(duration() * parameter()->speed());
    return float(videoTimeForPlayTime(float(duration())) - trimLocation());
}

void QVVideoSource::resetDuration()
{
    if (parameter()->keyFramesParameter()->speedArray().isEmpty())
        setDuration(originalDuration() - trimLocation());
    else
        setDuration(playTimeForVideoTime(originalDuration()));
}

void QVVideoSource::modifyKeyFramesPositionWhenSpeedChange(double factor)
{
    const auto& keyFrames = parameter()->keyFramesParameter();
    for (const QVKeyFramesPointList* list :
         {&keyFrames->anchorPointArray(), &keyFrames->positionArray(), &keyFrames->scaleArray(),
          &keyFrames->rotateArray(), &keyFrames->opacityArray()}) {
        for (const QVKeyFramesPointPtr& point : *list)
            point->setTime(float(point->time() * factor));
    }
}

void QVVideoSource::fetchVideoThumbnailComplete(ImageHandler handler)
{
    const auto item = playerItem();
    std::weak_ptr<QVSource> weak = weak_from_this();
    const auto deliver = [weak, handler](const QImage& image) {
        // The thumbnail is model state: it changes on the main thread only.
        platform::Dispatch::main()->async([weak, handler, image] {
            if (const auto self = weak.lock(); self && !image.isNull())
                self->setThumbnail(image);
            if (handler)
                handler(image);
        });
    };
    if (!item) {
        deliver({});
        return;
    }
    item->fetchFrameImageWithTime(0, [deliver](const QImage& image) { deliver(fitted(image, {120, 120})); });
}

void QVVideoSource::fetchVideoImageWithTime(double time, const QSizeF& size, ImageHandler handler)
{
    const auto item = playerItem();
    if (!item) {
        if (handler)
            handler({});
        return;
    }
    item->fetchFrameImageWithTime(float(time), [size, handler](const QImage& image) {
        if (handler)
            handler(fitted(image, size));
    });
}

QStringList QVVideoSource::supportedFileTypes()
{
    return {"mov", "mp4", "3GP", "MOV", "MP4"};
}

std::shared_ptr<QVSource> QVVideoSource::newInstance() const
{
    return std::make_shared<QVVideoSource>();
}

void QVVideoSource::copyInto(QVSource& copy)
{
    QVSource::copyInto(copy);
    auto& video = static_cast<QVVideoSource&>(copy);
    if (const auto item = SourcePlayerItem::itemWithFilePath(filePath())) {
        item->setSource(video.shared_from_this());
        video.setPlayerItem(item);
        video.setOriginalDuration(item->duration());
        video.setOriginalSize(item->videoSize());
    }
    video.setIsRewind(m_isRewind);
    video.setThumbnail(thumbnail());
    video.setDuration(duration());
    video.m_subtitleTrack = m_subtitleTrack;
    video.m_isSeparateAudio = m_isSeparateAudio;
    video.m_audioHeadTransitionDuration = m_audioHeadTransitionDuration;
    video.m_audioTailTransitionDuration = m_audioTailTransitionDuration;
    video.m_audioHeadTransitionEnabled = m_audioHeadTransitionEnabled;
    video.m_audioTailTransitionEnabled = m_audioTailTransitionEnabled;
}

} // namespace engine
