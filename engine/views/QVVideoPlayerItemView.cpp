#include "engine/views/QVVideoPlayerItemView.h"

#include "engine/annotation/LyricView.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/gl/QVVitrelMovie.h"

namespace engine {

QVVideoPlayerItemView::QVVideoPlayerItemView(const QRectF& frame) : QVBaseClipView(frame) {}

QVVideoPlayerItemView::~QVVideoPlayerItemView() = default;

void QVVideoPlayerItemView::setSource(const SourcePtr& source) { QVBaseClipView::setSource(source); }
void QVVideoPlayerItemView::setCurrentTime(double currentTime) { QVBaseClipView::setCurrentTime(currentTime); }
void QVVideoPlayerItemView::setScale(double scale) { QVBaseClipView::setScale(scale); }
void QVVideoPlayerItemView::seekToTime(double time, bool isAccurate) { seekToTime(time, isAccurate, false); }
void QVVideoPlayerItemView::seekToTime(double time, bool, bool) { setCurrentTime(time); }
void QVVideoPlayerItemView::willSeek() {}
void QVVideoPlayerItemView::stopSeek() {}
void QVVideoPlayerItemView::play() {}
void QVVideoPlayerItemView::pause() {}
void QVVideoPlayerItemView::stop() {}
void QVVideoPlayerItemView::clear() {}
void QVVideoPlayerItemView::resetSpeeds() {}
QImage QVVideoPlayerItemView::currentImage() { return m_image; }
void QVVideoPlayerItemView::refresh() {}
void QVVideoPlayerItemView::renderSource() {}
bool QVVideoPlayerItemView::isPlaying() const { return false; }
void QVVideoPlayerItemView::setFrame(const QRectF& frame) { QVBaseClipView::setFrame(frame); }
void QVVideoPlayerItemView::resizeWithOldSuperviewSize(const QSizeF& oldSize)
{
    QVBaseClipView::resizeWithOldSuperviewSize(oldSize);
}
void QVVideoPlayerItemView::addFilterWithYUVFrame(const QVFramePtr&, const SourcePtr&, float) {}
void QVVideoPlayerItemView::refreshImageSource() {}
void QVVideoPlayerItemView::clearCacheSource() {}
std::shared_ptr<VitrelRenderPictureFilter>
QVVideoPlayerItemView::addRenderFilterWithLastFilter(const std::shared_ptr<platform::gl::VitrelOutput>&,
                                                     const SourcePtr&)
{
    return {};
}
void QVVideoPlayerItemView::createBuiltInLyricView() {}
void QVVideoPlayerItemView::observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object,
                                                   const QVariantMap& change, void* context)
{
    QVBaseClipView::observeValueForKeyPath(keyPath, object, change, context);
}

} // namespace engine
