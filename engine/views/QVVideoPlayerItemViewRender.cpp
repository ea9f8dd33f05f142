// The rendering half of the clip preview: records of both paths, the clip's
// OpenGL filter, the particle view's placement and the subtitle strip.

#include "engine/views/QVVideoPlayerItemView.h"

#include "engine/annotation/LyricView.h"
#include "engine/annotation/QVMappingView.h"
#include "engine/annotation/QVParticleEffectView.h"
#include "engine/annotation/QVVideoCustomConfig.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/gl/QVVitrelMovie.h"
#include "engine/model/KeyValuesModel.h"
#include "engine/model/QVBackgroundFilter.h"
#include "engine/model/QVCropFilter.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVVideoGeneral.h"
#include "engine/model/ZTSubtitleASS.h"
#include "engine/model/ZTSubtitleASSStyles.h"
#include "engine/render/ClipPictureSettings.h"
#include "engine/render/GPUFilterManager.h"
#include "engine/render/QVFilterManager.h"
#include "engine/render/VitrelRenderPictureFilter.h"
#include "engine/views/ViewsLog.h"
#include "platform/gl/VitrelContext.h"
#include "platform/gl/VitrelFilter.h"
#include "platform/gl/VitrelPicture.h"


#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Height of the strip of embedded subtitles, in points.
constexpr double kClipLyricHeight = 75;
// A picture clip's compute record sits this far into the clip.
constexpr float kClipPictureTimeOffset = 0.01f;


QVParticleEffectView* clipParticleView(const QVSource& source)
{
    return dynamic_cast<QVParticleEffectView*>(source.particleView().get());
}

std::int64_t clipRenderIndex(double fps, double seconds)
{
    return std::int64_t(fps * seconds);
}

} // namespace

void QVVideoPlayerItemView::deliver(const RenderCallBackObjectPtr& object)
{
    if (renderHandler())
        renderHandler()(object);
}

RenderCallBackObjectPtr
QVVideoPlayerItemView::makeRecord(float time, QVTrackRender::TrackNode output,
                                  std::vector<RenderCallBackObject::VitrelOutputPtr> inputs)
{
    auto object = std::make_shared<RenderCallBackObject>();
    object->setCurrentTime(time);
    object->setLastOutput(std::move(output));
    object->setInputs(std::move(inputs));
    object->setClipView(this);
    return object;
}

void QVVideoPlayerItemView::clearCacheSource()
{
    deliver(makeRecord(float(currentTime()), {}, {}));
}

// --- Video frames ---

void QVVideoPlayerItemView::addFilterWithYUVFrame(const QVFramePtr& frame, const SourcePtr& source,
                                                  float time)
{
    if (!source || source != m_currentSource)
        return;
    const auto project = source->project();
    source->setRenderIndex(clipRenderIndex(project ? project->fps() : 0, time));
    if (source->sourceType() != QVSource::VideoSource || source->hidden())
        return;
    if (QVVideoGeneral::isSupportMetal())
        renderVideoFrameMetal(frame, source, time);
    else if (QVVideoGeneral::isCanRunGPUImage())
        renderVideoFrameOpenGL(frame, source, time);
}

void QVVideoPlayerItemView::renderVideoFrameMetal(const QVFramePtr& frame, const SourcePtr& source,
                                                  float time)
{
    const QVFilterManager::Content content =
        frame ? QVFilterManager::Content(frame) : QVFilterManager::Content();
    renderMetal(source, content, m_renderSize, float(source->startTime()) + time);
}

void QVVideoPlayerItemView::renderMetal(const SourcePtr& clip, const QVFilterManager::Content& content,
                                        const QSizeF& containerSize, float recordTime)
{
    const auto project = clip->project();
    if (!project) {
        qCWarning(lcViews) << "A clip without a project is not rendered";
        return;
    }
    const auto manager = std::get<std::shared_ptr<QVFilterManager>>(filterManager());
    const double scale = project->viewState().scale;
    // The chain completes on the device's thread, possibly once the view
    // has gone: take the handler now, and call it only while the view lives.
    const auto completion = m_renderLifeline.guard(refreshCompletionHandler());
    QPointer<QVVideoPlayerItemView> weakSelf(this);
    manager->setProject(project);
    manager->filterWithSource(
        clip, content, containerSize, QSizeF(scale, scale), project->viewState().currentTime,
        isOnlyShowBackground(), [](const QVMetalImageOutputPtr&) {},
        [completion, weakSelf] {
            if (completion)
                completion();
            QVVideoGeneral::mainTheadHandler([weakSelf] {
                if (weakSelf)
                    weakSelf->placeParticleViewForBackground(false);
            });
        });
    deliver(makeRecord(recordTime, manager->lastFilter(), {}));
}

void QVVideoPlayerItemView::renderVideoFrameOpenGL(const QVFramePtr& frame, const SourcePtr& source,
                                                   float time)
{
    const auto manager = std::get<std::shared_ptr<GPUFilterManager>>(filterManager());
    const float clipStart = float(source->startTime());
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        dropStaleMovieChains();
        if (!frame) {
            deliver(makeRecord(clipStart + time, {}, {}));
        } else if (frame->type() == QVFrame::YUVPlanes || frame->type() == QVFrame::PixelBufferPicture) {
            manager->setupWithMovie(m_gpuImageMovie, 0, this->source(), frame);
            const bool planes = frame->type() == QVFrame::YUVPlanes && takePlanesPastPassThrough(*manager);
            const auto filter = addRenderFilterWithLastFilter(
                planes ? GPUFilterManager::Filter(m_gpuImageMovie) : manager->lastFilter(), source,
                planes ? VitrelRenderPictureFilter::PictureInput::Planes
                       : VitrelRenderPictureFilter::PictureInput::Picture);
            m_gpuImageMovie->setCurrentFrame(frame);
            m_gpuImageMovie->setCurrentSampleTime(
                platform::gl::VitrelFrameTime::make(qint64(time * 1000), 1000));
            deliver(makeRecord(clipStart + time, RenderCallBackObject::VitrelOutputPtr(filter),
                               {m_gpuImageMovie}));
        } else if (frame->type() == QVFrame::ImagePixelBuffer) {
            manager->renderImage(
                frame->content(), 0, this->source(), [&](const GPUFilterManager::Filter& output) {
                    const auto filter = addRenderFilterWithLastFilter(output, source);
                    deliver(makeRecord(clipStart, RenderCallBackObject::VitrelOutputPtr(filter),
                                       {manager->firstpicture()}));
                });
        }
    });
    placeParticleViewForBackground(true);
}

bool QVVideoPlayerItemView::takePlanesPastPassThrough(const GPUFilterManager& manager)
{
    if (!VitrelRenderPictureFilter::canTakePlanes(m_transitionType))
        return false;
    const auto chain = std::dynamic_pointer_cast<platform::gl::VitrelFilter>(manager.lastFilter());
    const auto targets = m_gpuImageMovie->targets();
    if (!chain || std::find(targets.begin(), targets.end(), chain) == targets.end() || !chain->passesPictureThrough())
        return false;
    // The chain is one filter that would hand the movie's picture on as it
    // is: the clip's filter reads the planes from the movie instead.
    m_gpuImageMovie->removeTarget(chain);
    return true;
}

void QVVideoPlayerItemView::dropStaleMovieChains()
{
    auto targets = m_gpuImageMovie->targets();
    // While a transition window is open the chain of the previous frame
    // stays: the track view may hold its record until the other slot's
    // arrives for the merge. Older chains feed nothing any more, and keeping
    // them would make every frame of the window draw all of them again.
    if (m_isTransitioning && !targets.empty())
        targets.pop_back();
    for (const auto& target : targets)
        m_gpuImageMovie->removeTarget(target);
}

// --- Picture clips ---

void QVVideoPlayerItemView::refreshImageSource()
{
    if (!m_currentSource || m_currentSource->hidden() ||
        m_currentSource->sourceType() != QVSource::ImageSource)
        return;
    const auto project = m_currentSource->project();
    if (project)
        m_currentSource->setRenderIndex(
            clipRenderIndex(project->fps(), project->viewState().currentTime - m_currentSource->startTime()));
    QPointer<QVVideoPlayerItemView> weakSelf(this);
    QVVideoGeneral::mainTheadHandler([weakSelf] {
        if (!weakSelf || !weakSelf->m_currentSource)
            return;
        if (std::holds_alternative<std::shared_ptr<QVFilterManager>>(weakSelf->filterManager()))
            weakSelf->refreshImageSourceMetal();
        else if (QVVideoGeneral::isCanRunGPUImage())
            weakSelf->refreshImageSourceOpenGL();
    });
}

void QVVideoPlayerItemView::refreshImageSourceMetal()
{
    const SourcePtr clip = m_currentSource;
    const QImage image = static_cast<QVImageSource*>(clip.get())->image();
    renderMetal(clip, QVFilterManager::Content(image), frame().size(),
                float(clip->startTime()) + kClipPictureTimeOffset);
}

void QVVideoPlayerItemView::refreshImageSourceOpenGL()
{
    const auto manager = std::get<std::shared_ptr<GPUFilterManager>>(filterManager());
    const SourcePtr clip = m_currentSource;
    const float clipStart = float(clip->startTime());
    QImage image;
    if (source() && source()->sourceType() == QVSource::ImageSource)
        image = static_cast<QVImageSource*>(source().get())->image();
    platform::gl::VitrelContext::runSynchronouslyOnVideoProcessingQueue([&] {
        if (image.isNull()) {
            deliver(makeRecord(clipStart, {}, {}));
        } else {
            manager->renderImage(image, 0, source(), [&](const GPUFilterManager::Filter& output) {
                const auto filter = addRenderFilterWithLastFilter(output, clip);
                deliver(makeRecord(clipStart, RenderCallBackObject::VitrelOutputPtr(filter),
                                   {manager->firstpicture()}));
            });
        }
    });
    placeParticleViewForBackground(true);
}

// --- The clip's OpenGL filter ---

std::shared_ptr<VitrelRenderPictureFilter> QVVideoPlayerItemView::addRenderFilterWithLastFilter(
    const std::shared_ptr<platform::gl::VitrelOutput>& lastFilter, const SourcePtr& clip,
    VitrelRenderPictureFilter::PictureInput input)
{
    auto filter = std::make_shared<VitrelRenderPictureFilter>(m_transitionType, input);
    if (lastFilter)
        lastFilter->addTarget(filter);
    const QSizeF frameSize = m_renderSize;
    filter->setAspect(m_aspect);
    filter->setCoordSize(frameSize);
    filter->forceProcessingAtSize(frameSize.toSize());

    const auto project = clip ? clip->project() : nullptr;
    const double scale = project ? project->viewState().scale : 1.0;
    const double clipTime =
        project && clip ? double(float(project->viewState().currentTime - clip->startTime())) : 0.0;
    // Placement, turn, opacity, mirroring and background, as the compute
    // path's clip filter takes them.
    const ClipPictureSettings settings =
        ClipPictureSettings::atTime(clip, QSizeF(scale, scale), frameSize, clipTime);
    settings.applyTo(*filter);
    const QRectF rect(settings.centerAspect, settings.scaleAspect);
    const auto& render = clip ? clip->parameter()->renderParameter() : nullptr;
    if (render && render->cropFilter() && render->cropFilter()->cropType() == 3)
        filter->setCropedSize(rect.size());
    filter->setIsEmptyTexture(false);

    if (clip && clip->particleView() && !isOnlyShowBackground()) {
        const QRectF particleFrame = QVVideoGeneral::rect(rect, bounds().size());
        const double rotation = KeyValuesModel::fetchKeyValue(clip, QVKeyFramesParameter::Rotate, clipTime);
        const bool playing = isPlaying();
        QPointer<QVVideoPlayerItemView> weakSelf(this);
        const std::weak_ptr<QVSource> weakClip = clip;
        // Views change on the main thread only; this may run on the GL thread.
        QVVideoGeneral::mainTheadHandler([weakSelf, weakClip, particleFrame, rotation, playing] {
            const auto clip = weakClip.lock();
            auto* particle = clip ? clipParticleView(*clip) : nullptr;
            if (!weakSelf || !particle)
                return;
            particle->setRotateAngle(0);
            particle->setFrame(particleFrame);
            particle->setRotateAngle(float(rotation));
            if (playing)
                particle->play();
            else
                particle->pause();
            weakSelf->addSubview(particle);
        });
    }

    filter->setIsOnlyShowBG(isOnlyShowBackground());
    if (clip && project)
        clip->setRenderIndex(
            clipRenderIndex(project->fps(), project->viewState().currentTime - clip->startTime()));
    return filter;
}

// --- Particle view in background-only mode ---

void QVVideoPlayerItemView::placeParticleViewForBackground(bool pause)
{
    QPointer<QVVideoPlayerItemView> weakSelf(this);
    QVVideoGeneral::mainTheadHandler([weakSelf, pause] {
        if (!weakSelf || !weakSelf->m_currentSource || !weakSelf->isOnlyShowBackground())
            return;
        auto* particle = clipParticleView(*weakSelf->m_currentSource);
        if (!particle)
            return;
        QVMappingView* overlay = weakSelf->mappingView();
        const double inset = QVVideoCustomConfig::sourceItemViewConfig().width();
        particle->setFrame(overlay->bounds().adjusted(inset, inset, -inset, -inset));
        overlay->addSubview(particle);
        if (pause)
            particle->pause();
    });
}

// --- Subtitle strip ---

void QVVideoPlayerItemView::createBuiltInLyricView()
{
    if (m_builtInLyricView)
        return;
    m_builtInLyricView = LyricView::view();
    m_builtInLyricView->setFrame(QRectF(0, 0, frame().width(), kClipLyricHeight));
    // The strip stays on the view's bottom edge as the view grows.
    m_builtInLyricView->setAutoresizingMask(ViewWidthSizable | ViewMaxYMargin);
    addSubview(m_builtInLyricView.get());
    m_builtInLyricView->changeWidth(float(frame().width()));
    m_builtInLyricView->useSystemFonts();
    m_builtInLyricView->setColor(Qt::white);
}

void QVVideoPlayerItemView::applySubtitleStyles(bool withColour)
{
    if (!m_builtInLyricView || !m_playerItem)
        return;
    const auto model = m_playerItem->subtitleModel();
    const auto styles = model ? model->stylesInfo() : nullptr;
    if (!styles)
        return;
    m_builtInLyricView->setStyleFont(styles->font());
    if (withColour)
        m_builtInLyricView->setColor(styles->primaryColour());
}

void QVVideoPlayerItemView::showSubtitleItem(const ZTSubtitleItemPtr& item)
{
    if (!item) {
        if (m_builtInLyricView)
            m_builtInLyricView->setSubtitleItem(nullptr);
        return;
    }
    createBuiltInLyricView();
    const auto project = m_currentSource ? m_currentSource->project() : nullptr;
    m_builtInLyricView->setScale(project ? project->viewState().scale : 1.0f);
    applySubtitleStyles(true);
    m_builtInLyricView->setSubtitleItem(item);
}

} // namespace engine
