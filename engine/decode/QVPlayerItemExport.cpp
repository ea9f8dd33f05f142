#include "engine/decode/QVPlayerItem.h"

#include "engine/decode/VideoDecode.h"

// Placeholder bodies until export's reads and the embedded subtitles land.

namespace engine {

bool QVPlayerItem::hasDecodableAudio() const { return false; }
QVFramePtr QVPlayerItem::readNextYUVImageAtEncodeFrameTime(float) { return nullptr; }
void QVPlayerItem::beginReverse() {}
void QVPlayerItem::stopReverse() {}
QVFramePtr QVPlayerItem::reverseFrameAtTime(float) { return nullptr; }
QList<QVAudioFramePtr> QVPlayerItem::readNextAudioWithMaxTime(float)
{
    m_isStopDecode = true;
    return {};
}
bool QVPlayerItem::readNextFrame() { return m_videoDecode && m_videoDecode->readNextFrame(); }
void QVPlayerItem::loadSubtitle(const QString&) {}
void QVPlayerItem::decodeNextSubtitles(std::weak_ptr<QVPlayerItem>, std::shared_ptr<platform::DispatchQueue>) {}
QStringList QVPlayerItem::subtitleTracks() const { return {}; }
std::shared_ptr<ZTSubtitleASS> QVPlayerItem::subtitleModel() const { return nullptr; }
QString QVPlayerItem::currentSubtitleTrack() const { return {}; }
void QVPlayerItem::setCurrentSubtitleTrack(const QString&) {}
ZTSubtitleItemPtr QVPlayerItem::fetchSubtitleAtFrameTime(float) { return nullptr; }
ZTSubtitleItemPtr QVPlayerItem::fetchSubtitleAtTime(float, const QString&, bool) { return nullptr; }
QList<ZTSubtitleItemPtr> QVPlayerItem::allSubtitles() const { return {}; }

} // namespace engine
