#include "engine/views/QVPlayerView.h"

#include "engine/annotation/LyricView.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/gl/PVVitrelView.h"
#include "engine/gl/QVVitrelMovie.h"
#include "engine/metal/QVMetalImageView.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/QVVideoSource.h"
#include "engine/render/GPUFilterManager.h"
#include "engine/render/QVFilterManager.h"
#include "engine/views/GPUImageViews.h"
#include "engine/views/ThreadTools.h"
#include "engine/views/ViewsLog.h"

#include "platform/foundation/Dispatch.h"
#include "platform/gl/VitrelContext.h"
#include "platform/ui/LayerViewHost.h"

#include <QResizeEvent>

namespace engine {

namespace {

constexpr double kPlayerViewThumbnailDelay = 0.3;
// A frame this close to the end counts as the end.
constexpr float kPlayerViewEndTolerance = 0.0001f;
constexpr float kPlayerViewAudioEndProgress = 0.99f;

} // namespace

QVPlayerView::QVPlayerView(QWidget* parent) : QWidget(parent), m_frameState(std::make_shared<FrameState>())
{
    m_frameState->view = this;
    resize(1024, 768);
    m_layerHost = new platform::LayerViewHost(this);
    m_layerHost->setGeometry(rect());
}

QVPlayerView::QVPlayerView(const QString& filePath, QWidget* parent) : QVPlayerView(parent)
{
    resize(800, 800);
    setFilePath(filePath);
}

QVPlayerView::~QVPlayerView()
{
    if (const auto item = playerItem()) {
        item->setPlayingHandler(nullptr);
        item->setAudioPlayingHandler(nullptr);
        item->setStopHandler(nullptr);
        item->pause();
    }
}

std::shared_ptr<QVPlayerItem> QVPlayerView::playerItem() const
{
    // Only the decoding module's items play; a probing stand-in shows nothing.
    if (!m_source || !m_source->hasPlayerItem())
        return nullptr;
    return std::dynamic_pointer_cast<QVPlayerItem>(m_source->playerItem());
}

// --- The file ---

void QVPlayerView::setFilePath(const QString& filePath)
{
    m_filePath = filePath;
    if (!filePath.isNull())
        setSource(QVSource::sourceWithFilePath(filePath));
    if (const auto item = playerItem()) {
        item->setVolume(m_volume);
        item->setSpeed(m_speed);
    }
}

void QVPlayerView::setSource(const QVSourcePtr& source)
{
    if (const auto old = playerItem()) {
        // Frames still on their way must not reach the new file's picture;
        // the stop callback reports the old file as finished.
        old->setPlayingHandler(nullptr);
        old->setAudioPlayingHandler(nullptr);
        old->stop();
        old->setStopHandler(nullptr);
        m_source->setPlayerItem(nullptr);
    }
    m_source = source;
    m_frameState->currentFrame.with([](QVFramePtr& frame) { frame.reset(); });
    m_isFinishReported = false;

    if (m_outputView)
        clearOutputView();
    else
        makeOutputView();
    m_speed = 1;
    if (!m_source)
        return;

    if (m_source->sourceType() == QVSource::VideoSource) {
        platform::Dispatch::after(kPlayerViewThumbnailDelay, [self = QPointer<QVPlayerView>(this),
                                                             weakSource = std::weak_ptr<QVSource>(m_source)] {
            const QVSourcePtr source = weakSource.lock();
            if (self && source)
                self->deliverFirstFrameThumbnail(source);
        });
    }
    placePicture(QSizeF(size()));

    const auto item = playerItem();
    if (item) {
        item->setIsReverseFromCurrentLocation(true);
        installHandlers(item);
    }
    seekToTime(0, true);
}

void QVPlayerView::makeOutputView()
{
    QWidget* view = gpuImageViewWithFrame(rect(), this);
    view->lower();
    view->show();
    m_outputView = view;
    if (auto* metal = qobject_cast<QVMetalImageView*>(view)) {
        m_filterManager = std::make_unique<QVFilterManager>(metal);
    } else if (auto* vitrel = qobject_cast<PVVitrelView*>(view)) {
        m_frameState->gpuFilterManager = std::make_shared<GPUFilterManager>(vitrel);
        const auto context = vitrel->openGLContext();
        m_frameState->gpuImageMovie = std::make_shared<QVVitrelMovie>(context ? context->context() : nullptr);
    }
}

void QVPlayerView::clearOutputView()
{
    if (auto* metal = qobject_cast<QVMetalImageView*>(m_outputView.data())) {
        metal->clearAllTextures();
        metal->processImageWithHander([](QVMetalImageOutput&) {});
        return;
    }
    auto* vitrel = qobject_cast<PVVitrelView*>(m_outputView.data());
    if (!vitrel || !QVVideoGeneral::isCanRunGPUImage())
        return;
    // An empty picture in place of the last one: the view shows its
    // background only.
    const platform::gl::VitrelInputPtr target = vitrel->target();
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([target] {
        target->setInputFramebuffer(nullptr, 0);
        target->newFrameReadyAtTime(platform::gl::VitrelFrameTime::indefinite(), 0);
    });
}

void QVPlayerView::installHandlers(const std::shared_ptr<QVPlayerItem>& item)
{
    const QPointer<QVPlayerView> self(this);
    item->setStopHandler([self] {
        if (!self)
            return;
        const float time = self->currentTime();
        self->reportProgress(true, time, time / self->duration());
    });

    const auto videoSource = std::dynamic_pointer_cast<QVVideoSource>(m_source);
    const QSizeF videoSize = item->videoSize();
    if (videoSource && videoSize.width() > 1 && videoSize.height() > 1) {
        item->setCurrentSubtitleTrack(videoSource->subtitleTrack());
        item->setPlayingHandler([state = m_frameState, weakSource = std::weak_ptr<QVSource>(m_source)](
                                    const QVFramePtr& frame, QVPlayerItem&, float position) {
            if (!frame)
                return;
            state->currentTime = position;
            state->currentFrame.with([&](QVFramePtr& current) { current = frame; });
            ThreadTools::runInMainThread([state, frame, position] {
                // A frame that a newer one replaced before the main thread
                // came to it is not shown: it would move the time back, and
                // after a pause leave it there until the newer one came.
                QVPlayerView* view = state->view;
                if (view && state->currentFrame.copy() == frame)
                    view->showFrame(frame, position);
            });
            if (state->gpuFilterManager && QVVideoGeneral::isCanRunGPUImage())
                drawOpenGLFrame(state, weakSource.lock(), frame, position);
        });
        return;
    }
    item->setAudioPlayingHandler([self](QVPlayerItem&, float time, float progress) {
        if (!self)
            return;
        self->setCurrentTime(self->m_speed * time);
        const bool finished = progress >= kPlayerViewAudioEndProgress;
        if (!finished)
            self->m_isFinishReported = false;
        self->reportProgress(finished, time, progress);
    });
}

void QVPlayerView::placePicture(const QSizeF& size)
{
    m_source->setBaseFrame(m_source->frameWithContainerSize(size.width(), size.height()));
    m_initialSize = size;
    m_frameState->geometry.with([&](FrameState::Geometry& geometry) {
        geometry.viewSize = size;
        geometry.baseFrame = m_source->baseFrame();
    });
}

void QVPlayerView::deliverFirstFrameThumbnail(const QVSourcePtr& source)
{
    if (!m_firstFrameThumbnailImage)
        return;
    const QImage thumbnail = source->thumbnail();
    if (!thumbnail.isNull()) {
        m_firstFrameThumbnailImage(thumbnail);
        return;
    }
    if (const auto video = std::dynamic_pointer_cast<QVVideoSource>(source)) {
        video->fetchVideoThumbnailComplete([self = QPointer<QVPlayerView>(this)](const QImage& image) {
            if (self && self->m_firstFrameThumbnailImage)
                self->m_firstFrameThumbnailImage(image);
        });
    }
}

// --- Transport ---

void QVPlayerView::reportStatus()
{
    if (m_playStatusHandler)
        m_playStatusHandler(isPlaying());
}

void QVPlayerView::reportProgress(bool finished, float time, float progress)
{
    if (finished && std::exchange(m_isFinishReported, true))
        return;
    if (m_playProcessHandler)
        m_playProcessHandler(finished, time, progress);
}

void QVPlayerView::play()
{
    if (const auto item = playerItem())
        item->play();
    reportStatus();
}

void QVPlayerView::pause()
{
    if (const auto item = playerItem())
        item->pause();
    reportStatus();
}

void QVPlayerView::playAtTime(float time)
{
    if (const auto item = playerItem())
        item->playAtTime(time);
    reportStatus();
}

bool QVPlayerView::isPlaying() const
{
    const auto item = playerItem();
    return item && item->isPlaying();
}

void QVPlayerView::seekToTime(float time, bool isAccurate)
{
    const auto item = playerItem();
    const float target = item && item->isReverse() ? duration() - time : time / m_speed;
    pause();
    if (item)
        item->seekToTime(target, isAccurate, true);
}

void QVPlayerView::willSeek()
{
    if (const auto item = playerItem())
        item->willSeekToTime();
}

void QVPlayerView::stopSeek()
{
    if (const auto item = playerItem())
        item->stopSeekToTime();
}

float QVPlayerView::duration() const
{
    const auto item = playerItem();
    return item ? item->originalDuration() : 0;
}

void QVPlayerView::setSpeed(float speed)
{
    m_speed = speed;
    if (m_source)
        m_source->parameter()->setSpeed(double(speed));
    if (isPlaying())
        pause();
    if (const auto item = playerItem())
        item->setSpeed(speed);
}

void QVPlayerView::setIsRewind(bool isRewind)
{
    if (isRewind == m_isRewind)
        return;
    m_isRewind = isRewind;
    const auto video = std::dynamic_pointer_cast<QVVideoSource>(m_source);
    if (!video)
        return;
    video->setIsRewind(isRewind);
    if (isPlaying())
        pause();
    if (const auto item = playerItem())
        item->setIsReverse(isRewind);
}

void QVPlayerView::setVolume(float volume)
{
    m_volume = volume;
    if (const auto item = playerItem())
        item->setVolume(volume);
}

bool QVPlayerView::isSupportSwitchChanncels() const
{
    const auto item = playerItem();
    return item && item->isSupportSwitchChanncels();
}

void QVPlayerView::switchChannels(std::int32_t channel)
{
    if (const auto item = playerItem())
        item->switchChannels(channel);
}

void QVPlayerView::removeFromSuperview()
{
    pause();
    setParent(nullptr);
}

// --- Drawing ---

QPointF QVPlayerView::scaleAspectForFrame(const QVFrame* frame, const QSizeF& baseFrameSize,
                                          const QSizeF& viewSize)
{
    const bool turned = frame && frame->type() == QVFrame::YUVPlanes &&
                        (frame->orientation() == 3 || frame->orientation() == 4);
    if (!turned || baseFrameSize.isEmpty() || viewSize.isEmpty())
        return {1, 1};
    const auto ratio = static_cast<float>(viewSize.height() / viewSize.width());
    return {baseFrameSize.height() / baseFrameSize.width() * ratio,
            baseFrameSize.width() / baseFrameSize.height() * ratio};
}

QPointF QVPlayerView::centerAspectForFrame(const QSizeF& baseFrameSize, const QSizeF& viewSize)
{
    if (viewSize.isEmpty())
        return {0, 0};
    return {(viewSize.width() - baseFrameSize.width()) * 0.5 / viewSize.width(),
            (viewSize.height() - baseFrameSize.height()) * 0.5 / viewSize.height()};
}

void QVPlayerView::showFrame(const QVFramePtr& frame, float position)
{
    setCurrentTime(position);
    showBuiltInSubtitle(position);
    const float length = duration();
    const bool atEnd = position + kPlayerViewEndTolerance > length;
    if (!atEnd)
        m_isFinishReported = false;
    reportProgress(false, position, position / length);
    if (atEnd)
        reportProgress(true, position, position / length);
    if (m_filterManager)
        drawMetalFrame(frame, QSizeF(size()));
}

void QVPlayerView::drawMetalFrame(const QVFramePtr& frame, const QSizeF& containerSize)
{
    if (!frame || containerSize.isEmpty())
        return;
    // Frames carry their time in the file; the chain takes the clip's time,
    // which a speed other than 1 shortens or stretches.
    const auto item = playerItem();
    const float clipTime = item ? float(item->playTimeForVideoTime(currentTime())) : currentTime();
    m_filterManager->filterWithSource(m_source, frame, containerSize, QSizeF(1, 1), clipTime, false, {}, {});
}

void QVPlayerView::drawOpenGLFrame(const std::shared_ptr<FrameState>& state, const QVSourcePtr& source,
                                   const QVFramePtr& frame, float position)
{
    const FrameState::Geometry geometry = state->geometry.copy();
    QPointF centerAspect;
    QPointF scaleAspect;
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        centerAspect = centerAspectForFrame(geometry.baseFrame.size(), geometry.viewSize);
        const auto& movie = state->gpuImageMovie;
        movie->removeAllTargets();
        if (frame->type() == QVFrame::YUVPlanes || frame->type() == QVFrame::PixelBufferPicture) {
            state->gpuFilterManager->setupWithMovie(movie, 0, source, nullptr);
            movie->processFrame(frame, platform::gl::VitrelFrameTime::make(qint64(position * 1000), 1000));
        } else if (frame->type() == QVFrame::ImagePixelBuffer) {
            state->gpuFilterManager->setupWithImage(frame->content(), 0, source);
        }
        scaleAspect = scaleAspectForFrame(frame.get(), geometry.baseFrame.size(), geometry.viewSize);
    });
    // The view's geometry is the main thread's to change.
    ThreadTools::runInMainThread([state, centerAspect, scaleAspect] {
        QVPlayerView* view = state->view;
        if (auto* vitrel = view ? qobject_cast<PVVitrelView*>(view->m_outputView.data()) : nullptr) {
            vitrel->setCenterAspect(centerAspect);
            vitrel->setScaleAspect(scaleAspect);
        }
    });
}

void QVPlayerView::applyAspects(const QVFramePtr& frame)
{
    auto* vitrel = qobject_cast<PVVitrelView*>(m_outputView.data());
    if (!vitrel)
        return;
    // A paused picture would stay where the old size put it until the next
    // frame: it moves with the player at once.
    const QSizeF baseFrameSize = m_source->baseFrame().size();
    vitrel->setCenterAspect(centerAspectForFrame(baseFrameSize, QSizeF(size())));
    vitrel->setScaleAspect(scaleAspectForFrame(frame.get(), baseFrameSize, QSizeF(size())));
}

void QVPlayerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSizeF newSize(event->size());
    if (m_outputView)
        m_outputView->setGeometry(rect());
    m_layerHost->setGeometry(rect());
    resizeSubtitles(newSize);
    // The picture's place follows every resize: one that comes before the
    // first frame (a window laid out after the file was set) would otherwise
    // leave the picture where the old size put it.
    if (m_source)
        placePicture(newSize);
    const QVFramePtr frame = currentFrame();
    if (!frame || !playerItem())
        return;
    resizeBuiltInLyricView(newSize);
    if (m_filterManager)
        drawMetalFrame(frame, newSize);
    else
        applyAspects(frame);
}

} // namespace engine
