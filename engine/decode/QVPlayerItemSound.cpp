#include "engine/decode/QVPlayerItem.h"

// Placeholder bodies until the decoder engine's sound path lands: the item
// plays pictures and stays silent.

namespace engine {

void QVPlayerItem::audioFrameDecode() {}
void QVPlayerItem::previewAudioFrameDecode() {}
void QVPlayerItem::asyncAudioFrameDecode(double) {}
QList<QVAudioFramePtr> QVPlayerItem::readCurrentAudioFrames(float) { return {}; }
QList<QVAudioFramePtr> QVPlayerItem::readNextAudioFrames(float) { return {}; }
QList<QVAudioFramePtr> QVPlayerItem::readAudioFrames(float, bool) { return {}; }
double QVPlayerItem::soundFrameInterval() const { return 0; }
void QVPlayerItem::audioCallbackFillData(float* data, std::uint32_t numFrames, std::uint32_t numChannels)
{
    std::fill(data, data + std::size_t(numFrames) * numChannels, 0.0f);
}
void QVPlayerItem::renderAudio(float* data, std::uint32_t numFrames, std::uint32_t numChannels)
{
    audioCallbackFillData(data, numFrames, numChannels);
}
QList<QVAudioFramePtr> QVPlayerItem::cacheAudioFrames() const { return {}; }
void QVPlayerItem::appendAudioFrames(const QList<QVAudioFramePtr>&) {}
void QVPlayerItem::emptyAudioCache()
{
    std::lock_guard lock(m_audioCacheLock);
    m_cacheAudioFrames.clear();
}

} // namespace engine
