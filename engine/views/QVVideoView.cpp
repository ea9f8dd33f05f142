#include "engine/views/QVVideoView.h"

#include "engine/views/QVVideoPlayerView.h"
#include "engine/views/QVVideoPlayerItemView.h"

#include "platform/ui/LayerViewHost.h"

namespace engine {

// Interface in place; the behaviour follows.
QVVideoView::QVVideoView(const QRect& frame, QWidget* parent)
    : QWidget(parent), m_trackRender(std::make_unique<QVTrackRender>())
{
    setGeometry(frame);
}
QVVideoView::~QVVideoView() = default;
void QVVideoView::setProject(const ProjectPtr& project) { m_project = project; }
void QVVideoView::resetTrackViews() {}
void QVVideoView::refreshTrackViewsData() {}
void QVVideoView::refresh() {}
void QVVideoView::renderAllTracks() {}
void QVVideoView::setCurrentTime(double currentTime) { m_currentTime = currentTime; }
void QVVideoView::seekToTime(double time, bool) { m_currentTime = time; }
void QVVideoView::willSeek() {}
void QVVideoView::stopSeek() {}
void QVVideoView::resetSpeeds() {}
void QVVideoView::play() {}
void QVVideoView::pause() {}
void QVVideoView::stop() {}
void QVVideoView::setIsPlaying(bool isPlaying) { m_isPlaying = isPlaying; }
void QVVideoView::setScale(float) {}
QImage QVVideoView::currentImage() const { return {}; }
QVVideoPlayerItemView* QVVideoView::fetchSourceViewFromSource(const SourcePtr&) const { return nullptr; }
void QVVideoView::clearCacheOutput() {}
void QVVideoView::updateBackgroundColor() {}
void QVVideoView::setEnableGesture(bool enableGesture) { m_enableGesture = enableGesture; }
void QVVideoView::renderCallBackWithTrackView(QVVideoPlayerView*) {}
void QVVideoView::renderImageWithCallBack(const RenderCallBackObjectPtr&) {}
void QVVideoView::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

} // namespace engine
