#include "engine/views/QVVideoPlayerItemView.h"

#include "engine/annotation/LyricView.h"
#include "engine/annotation/QVMappingView.h"
#include "engine/annotation/QVParticleEffectView.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/gl/QVVitrelMovie.h"
#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/QVVideoSource.h"
#include "engine/views/ViewsLog.h"
#include "platform/foundation/NotificationCenter.h"

#include <cmath>

namespace engine {

namespace {

// Keys of a video clip that its preview follows, beside "hidden".
const QStringList& clipPreviewVideoKeys()
{
    static const QStringList keys = {QVSource::kTrimLocationKey, QVSource::kDurationKey,
                                     QVVideoSource::kIsRewindKey, QVVideoSource::kSubtitleTrackKey};
    return keys;
}

QVVideoSource* clipPreviewVideoSource(const QVBaseClipView::SourcePtr& source)
{
    if (!source || source->sourceType() != QVSource::VideoSource)
        return nullptr;
    return static_cast<QVVideoSource*>(source.get());
}

bool clipPreviewIsVideo(const QVBaseClipView::SourcePtr& source)
{
    return clipPreviewVideoSource(source) != nullptr;
}

// The playing length of a video clip: its duration at its speed.
float clipPreviewPlayDuration(const QVSource& source)
{
    return float(source.duration() * source.parameter()->speed());
}

} // namespace

QVVideoPlayerItemView::QVVideoPlayerItemView(const QRectF& frame) : QVBaseClipView(frame)
{
    m_renderSize = frame.size();
    if (!QVVideoGeneral::isSupportMetal()) {
        m_gpuImageMovie = std::make_shared<QVVitrelMovie>();
    }
}

QVVideoPlayerItemView::~QVVideoPlayerItemView()
{
    m_renderLifeline.cut();
    unbindPreviousSource();
}

// --- Binding ---

void QVVideoPlayerItemView::unbindPreviousSource()
{
    if (m_playerItem)
        m_playerItem->setPlayingHandler({});
    m_playerItem.reset();
    m_image = QImage();
    const SourcePtr& previous = source();
    if (!previous)
        return;
    removeObservation(*previous, QVSource::kHiddenKey);
    for (const QString& key : clipPreviewVideoKeys())
        removeObservation(*previous, key);
    if (const auto render = m_observedRender.lock())
        removeObservation(*render, QVRenderParameter::kSpecialEffectTypeKey);
    m_observedRender.reset();
    if (clipPreviewIsVideo(previous) && previous->hasPlayerItem()) {
        if (const auto item = std::dynamic_pointer_cast<QVPlayerItem>(previous->playerItem()))
            item->stopSeekToTime();
    }
}

void QVVideoPlayerItemView::setSource(const SourcePtr& source)
{
    if (source != m_currentSource && source) {
        m_cacheFrame.reset();
        if (m_currentSource && m_currentSource->particleView()) {
            m_currentSource->particleView()->removeFromSuperview();
            m_currentSource->setParticleView(nullptr);
        }
    }
    m_currentSource = source;
    m_heldTime.reset();
    setHidden(source && source->hidden());
    unbindPreviousSource();
    if (!source) {
        QVBaseClipView::setSource(source);
        return;
    }
    addObservation(*source, QVSource::kHiddenKey);
    // The preview follows the clip's special effect, which its render
    // parameter holds.
    if (const auto& render = source->parameter()->renderParameter()) {
        addObservation(*render, QVRenderParameter::kSpecialEffectTypeKey);
        m_observedRender = render;
    }

    if (source->sourceType() == QVSource::VideoSource)
        bindVideoSource(source);
    else if (source->sourceType() == QVSource::ImageSource)
        bindImageSource(source);
    else
        QVBaseClipView::setSource(source);
}

void QVVideoPlayerItemView::bindVideoSource(const SourcePtr& source)
{
    QVBaseClipView::setSource(source);
    auto* video = clipPreviewVideoSource(source);
    for (const QString& key : clipPreviewVideoKeys())
        addObservation(*source, key);
    m_volume = 1.0f;
    m_playerItem = std::dynamic_pointer_cast<QVPlayerItem>(source->playerItem());
    if (!m_playerItem) {
        addFilterWithYUVFrame(nullptr, source, 0);
        return;
    }
    const auto project = source->project();
    m_playerItem->setSource(source);
    if (project)
        m_playerItem->setPlayFPS(float(project->fps()));
    m_playerItem->setCurrentSubtitleTrack(video->subtitleTrack());
    m_playerItem->setOutputSize(m_playerItem->videoSize());
    m_playerItem->setSpeeds(source->parameter()->keyFramesParameter()->speedArray());
    m_playerItem->setTrimTime(float(source->trimLocation()));
    m_playerItem->setDuration(clipPreviewPlayDuration(*source));
    setBaseSize(m_playerItem->outputSize());
    QPointer<QVVideoPlayerItemView> weakSelf(this);
    m_playerItem->setPlayingHandler([weakSelf](const QVFramePtr& frame, QVPlayerItem& item, float time) {
        if (!frame)
            return;
        // The item may be gone from the view by the time the main thread
        // takes the frame; hold it until then.
        auto holder = item.shared_from_this();
        QVVideoGeneral::mainTheadHandler([weakSelf, frame, holder, time] {
            if (weakSelf)
                weakSelf->didReceiveFrame(frame, *holder, time);
        });
    });
    m_playerItem->reset();
    m_playerItem->setIsReverse(video->isRewind());
    m_playerItem->setVolume(project ? project->volume() : 1.0f);
}

void QVVideoPlayerItemView::bindImageSource(const SourcePtr& source)
{
    QVBaseClipView::setSource(source);
    QPointer<QVVideoPlayerItemView> weakSelf(this);
    QVVideoGeneral::mainTheadHandler([weakSelf, source] {
        if (!weakSelf)
            return;
        const QImage image = static_cast<QVImageSource*>(source.get())->image();
        if (!image.isNull()) {
            const QSizeF frameSize = weakSelf->frame().size();
            const float ratio =
                float(std::min(frameSize.width() / image.width(), frameSize.height() / image.height()));
            weakSelf->setBaseSize(QSizeF(image.width() * ratio, image.height() * ratio));
        }
        weakSelf->refresh();
    });
}

void QVVideoPlayerItemView::didReceiveFrame(const QVFramePtr& frame, QVPlayerItem& item, float time)
{
    // A late frame of a clip this view has left.
    if (!m_currentSource || item.source() != m_currentSource)
        return;
    const auto project = m_currentSource->project();
    ZTSubtitleItemPtr subtitleItem;
    if (!project || !project->subtitle())
        subtitleItem = item.fetchSubtitleAtFrameTime(time);
    const bool wasEmpty = !m_cacheFrame;
    if (m_frameArrivalHandler)
        m_frameArrivalHandler(*this);
    m_cacheFrame = frame;
    renderSource();
    if (wasEmpty)
        refresh();
    showSubtitleItem(subtitleItem);
}

// --- Time, scale, frame ---

void QVVideoPlayerItemView::setCurrentTime(double currentTime)
{
    QVBaseClipView::setCurrentTime(currentTime);
    // A playing clip's next frame comes within a frame's time and renders at
    // the new time: the frame shown, rendered again now, would only be
    // replaced by it.
    if (isPlaying() && m_cacheFrame)
        return;
    renderSource();
}

void QVVideoPlayerItemView::setScale(double scale)
{
    QVBaseClipView::setScale(scale);
    if (!m_builtInLyricView)
        return;
    m_builtInLyricView->setScale(float(scale));
    applySubtitleStyles(false);
}

void QVVideoPlayerItemView::setFrame(const QRectF& frame)
{
    QVBaseClipView::setFrame(frame);
    m_renderSize = frame.size();
    if (m_builtInLyricView)
        m_builtInLyricView->changeWidth(float(frame.width()));
}

void QVVideoPlayerItemView::resizeWithOldSuperviewSize(const QSizeF& oldSize)
{
    QVBaseClipView::resizeWithOldSuperviewSize(oldSize);
    m_renderSize = frame().size();
    if (m_builtInLyricView)
        m_builtInLyricView->changeWidth(float(frame().width()));
}

// --- Transport ---

void QVVideoPlayerItemView::seekToTime(double time, bool isAccurate)
{
    seekToTime(time, isAccurate, false);
}

void QVVideoPlayerItemView::seekToTime(double time, bool isAccurate, bool isAsync)
{
    m_heldTime.reset();
    QVBaseClipView::setCurrentTime(time);
    renderSource();
    if (clipPreviewIsVideo(m_currentSource) && m_playerItem)
        m_playerItem->seekToTime(float(time), isAccurate, isAsync, true);
}

void QVVideoPlayerItemView::holdAtTime(double time, bool isAccurate)
{
    if (m_heldTime == time && !isPlaying())
        return;
    pause();
    seekToTime(time, isAccurate);
    m_heldTime = time;
}

void QVVideoPlayerItemView::willSeek()
{
    if (clipPreviewIsVideo(m_currentSource) && m_playerItem)
        m_playerItem->willSeekToTime();
}

void QVVideoPlayerItemView::stopSeek()
{
    if (clipPreviewIsVideo(m_currentSource) && m_playerItem)
        m_playerItem->stopSeekToTime();
}

bool QVVideoPlayerItemView::isPlaying() const
{
    return m_playerItem && m_playerItem->isPlaying();
}

void QVVideoPlayerItemView::play()
{
    m_heldTime.reset();
    exitReviewMode();
    if (clipPreviewIsVideo(m_currentSource) && m_playerItem && !m_currentSource->hidden()) {
        m_playerItem->play();
        m_playerItem->setIsMute(m_currentSource->parameter()->isMute());
    }
    if (m_currentSource) {
        if (auto* particle = dynamic_cast<QVParticleEffectView*>(m_currentSource->particleView().get()))
            particle->play();
    }
}

void QVVideoPlayerItemView::pause()
{
    exitReviewMode();
    if (clipPreviewIsVideo(m_currentSource) && m_playerItem) {
        const auto project = m_currentSource->project();
        // With one track the clips share one playback, so none may go on
        // playing behind this one.
        if (project && project->tracks().size() <= 1) {
            for (const auto& clip : project->assetClips()) {
                if (!clipPreviewIsVideo(clip) || !clip->hasPlayerItem())
                    continue;
                const auto item = std::dynamic_pointer_cast<QVPlayerItem>(clip->playerItem());
                if (item && item != m_playerItem && item->isPlaying())
                    item->pause();
            }
        }
        m_playerItem->pause();
    }
    if (m_currentSource) {
        if (auto* particle = dynamic_cast<QVParticleEffectView*>(m_currentSource->particleView().get()))
            particle->pause();
    }
}

void QVVideoPlayerItemView::stop()
{
    m_heldTime.reset();
    if (m_playerItem)
        m_playerItem->stop();
    QPointer<QVVideoPlayerItemView> weakSelf(this);
    QVVideoGeneral::mainTheadHandler([weakSelf] {
        if (!weakSelf)
            return;
        weakSelf->exitReviewMode();
        if (clipPreviewIsVideo(weakSelf->m_currentSource) && weakSelf->m_playerItem)
            weakSelf->m_playerItem->stop();
    });
}

void QVVideoPlayerItemView::clear()
{
    stop();
    QPointer<QVVideoPlayerItemView> weakSelf(this);
    QVVideoGeneral::mainTheadHandler([weakSelf] {
        if (!weakSelf)
            return;
        if (const SourcePtr& current = weakSelf->m_currentSource; current && current->particleView()) {
            current->particleView()->removeFromSuperview();
            current->setParticleView(nullptr);
        }
        weakSelf->m_builtInLyricView.reset();
        weakSelf->setSource(nullptr);
        weakSelf->clearCacheSource();
    });
}

void QVVideoPlayerItemView::removeFromSuperview()
{
    stop();
    QVBaseClipView::removeFromSuperview();
}

void QVVideoPlayerItemView::resetSpeeds()
{
    if (clipPreviewIsVideo(m_currentSource) && m_playerItem)
        m_playerItem->setSpeeds(m_currentSource->parameter()->keyFramesParameter()->speedArray());
}

QImage QVVideoPlayerItemView::currentImage()
{
    if (clipPreviewIsVideo(m_currentSource)) {
        if (!m_playerItem)
            return m_image;
        const float location = m_playerItem->currentFrameLocation();
        if (!m_image.isNull() && m_frameTime == location)
            return m_image;
        m_image = m_playerItem->currentFrameImage();
        m_frameTime = location;
    } else if (m_image.isNull() && m_currentSource &&
               m_currentSource->sourceType() == QVSource::ImageSource) {
        m_image = static_cast<QVImageSource*>(m_currentSource.get())->image();
    }
    return m_image;
}

void QVVideoPlayerItemView::refresh()
{
    platform::NotificationCenter::defaultCenter().postNotificationName(kRefreshAllTrackNotification);
}

// --- Rendering at the current time ---

void QVVideoPlayerItemView::renderSource()
{
    QVBaseClipView::renderSource();
    if (!m_currentSource || m_currentSource->hidden()) {
        clearCacheSource();
        return;
    }
    if (m_currentSource->sourceType() == QVSource::ImageSource) {
        refreshImageSource();
        return;
    }
    if (!clipPreviewIsVideo(m_currentSource))
        return;
    if (m_playerItem && m_cacheFrame)
        addFilterWithYUVFrame(m_cacheFrame, m_currentSource, float(currentTime()));
    followVolumeKeyFrames();
}

void QVVideoPlayerItemView::followVolumeKeyFrames()
{
    if (!m_playerItem)
        return;
    const auto project = m_currentSource->project();
    const float projectVolume = project ? project->volume() : 1.0f;
    // Key frames count from the clip's start, as the clip time does.
    const float volume =
        float(KeyValuesModel::fetchKeyValue(m_currentSource, QVKeyFramesParameter::Volume, currentTime())) *
        projectVolume;
    if (std::abs(volume - m_volume) > 0.01f) {
        m_playerItem->setVolume(volume);
        m_volume = volume;
    }
}

// --- Following the clip's settings ---

void QVVideoPlayerItemView::observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object,
                                                   const QVariantMap& change, void* context)
{
    QVBaseClipView::observeValueForKeyPath(keyPath, object, change, context);
    const SourcePtr clip = source();
    if (!clip)
        return;
    auto* video = clipPreviewVideoSource(clip);
    if (keyPath == QVSource::kTrimLocationKey) {
        if (m_playerItem)
            m_playerItem->setTrimTime(float(clip->trimLocation()));
    } else if (keyPath == QVSource::kDurationKey) {
        if (video && m_playerItem)
            m_playerItem->setDuration(clipPreviewPlayDuration(*clip));
    } else if (keyPath == QVVideoSource::kIsRewindKey) {
        if (video && m_playerItem)
            m_playerItem->setIsReverse(video->isRewind());
    } else if (keyPath == QVSource::kHiddenKey) {
        setHidden(clip->hidden());
        refresh();
    } else if (keyPath == QVRenderParameter::kSpecialEffectTypeKey) {
        refresh();
    } else if (keyPath == QVVideoSource::kSubtitleTrackKey) {
        if (!video || !m_playerItem)
            return;
        m_playerItem->setCurrentSubtitleTrack(video->subtitleTrack());
        if (m_builtInLyricView) {
            if (const auto item = m_playerItem->fetchSubtitleAtFrameTime(m_frameTime))
                showSubtitleItem(item);
        }
    }
}

} // namespace engine
