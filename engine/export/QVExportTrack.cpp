#include "engine/export/QVExportTrack.h"

#include "engine/model/QVTransition.h"
#include "engine/export/QVExportFilter.h"

namespace engine {

namespace export_track {

// A clip's frame drawn this close to its end is the one its blend partner
// keeps showing.
constexpr double kTailFrameWindow = 0.1;

bool hasWindow(const QVTransitionPtr& transition)
{
    return transition && transition->duration() > 0;
}

} // namespace export_track

QVExportTrack::ClipTransition QVExportTrack::ClipTransition::atClipTime(const QVSource& clip, double clipTime)
{
    ClipTransition settings;
    const QVTransitionPtr& head = clip.headTransition();
    const QVTransitionPtr& tail = clip.tailTransition();
    if (export_track::hasWindow(head) && head->duration() >= clipTime) {
        const std::int32_t type = head->transitionType();
        const double progress = clipTime / head->duration();
        if (QVSource::isBlendTransition(type)) {
            // The partner (the previous clip's last frame) lies on top and
            // finishes the second half of the blend.
            settings.isHeadBlend = true;
            settings.partnerType = type;
            settings.partnerAspect = 0.5 + 0.5 * progress;
        } else {
            settings.transitionType = type;
            settings.aspect = QVSource::isSupportReverseOrder(type) ? 1 - progress : progress;
        }
    }
    if (export_track::hasWindow(tail) && clipTime >= clip.duration() - tail->duration()) {
        const std::int32_t type = tail->transitionType();
        const double progress = 1 - (clip.duration() - clipTime) / tail->duration();
        settings.transitionType = type;
        settings.isTailBlend = QVSource::isBlendTransition(type);
        // A blend runs its first half here and its second half on the next
        // clip's head.
        settings.aspect = settings.isTailBlend ? progress * 0.5 : progress;
    }
    return settings;
}

bool QVExportTrack::isTailFrameTime(const QVSource& clip, double clipTime)
{
    const QVTransitionPtr& tail = clip.tailTransition();
    return tail && QVSource::isBlendTransition(tail->transitionType()) &&
           clip.duration() - clipTime < export_track::kTailFrameWindow;
}

std::shared_ptr<QVExportTrack> QVExportTrack::initWithOutputSize(QSizeF outputSize)
{
    return std::make_shared<QVExportTrack>(outputSize);
}

QVExportTrack::QVExportTrack(QSizeF outputSize)
    : m_firstExport(QVExportFilter::initWithOutputSize(outputSize)),
      m_secondExport(QVExportFilter::initWithOutputSize(outputSize))
{
}

QVExportTrack::~QVExportTrack() = default;

void QVExportTrack::setIsTransitioning(bool transitioning)
{
    m_isTransitioning = transitioning;
    for (const auto& chain : {m_firstExport, m_secondExport}) {
        if (chain)
            chain->setIsTransitioning(transitioning);
    }
}

void QVExportTrack::setExportFPS(float fps)
{
    m_exportFPS = fps;
    for (const auto& chain : {m_firstExport, m_secondExport}) {
        if (chain)
            chain->setExportFPS(fps);
    }
}

void QVExportTrack::setOpenGLContext(const platform::gl::VitrelOpenGLContextPtr& context)
{
    for (const auto& chain : {m_firstExport, m_secondExport}) {
        if (chain)
            chain->setOpenGLContext(context);
    }
}

} // namespace engine
