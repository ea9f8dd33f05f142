#include "engine/decode/QVPlayerItem.h"

#include "engine/decode/QVAudioControl.h"
#include "engine/decode/QVAudioEffectManager.h"
#include "engine/decode/SourceAudioEffects.h"
#include "engine/decode/StreamDenoiser.h"
#include "engine/decode/VideoDecode.h"

#include "engine/model/QVSource.h"
#include "engine/model/QVSourceParameter.h"

#include "platform/foundation/Dispatch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// Decoding runs this many frames (times the speed) ahead of the output; the
// cycle right after a seek fills a shorter stretch so the sound starts soon.
constexpr double kAheadFramesPlaying = 40;
constexpr double kAheadFramesAfterSeek = 10;
// How long a cycle that found the cache full waits before looking again.
constexpr double kFullCacheWait = 0.1;
constexpr double kAfterSeekWait = 0.01;
// The most a playing cycle reads at once, and right after a seek.
constexpr float kMostReadPlaying = 0.25f;
constexpr float kMostReadAfterSeek = 0.1f;
// A frame of a file without pictures lasts this long for the cycles' pace.
constexpr double kSoundOnlyFrameInterval = 1.0f / 24;
// Sound that starts this far after the picture waits; silence meanwhile.
constexpr float kSoundLeadLimit = 0.1f;
// Past this start offset the file's sound and picture clocks disagree, so
// the cache plays in order without looking at the picture.
constexpr float kStartOffsetForOrderedSound = 0.01f;
constexpr float kSixteenBitToFloat = 1.0f / 32767;

QVAudioFramePtr playerSoundFrame(const AVFrameData& record, int channels)
{
    const auto count = std::size_t(record.size) * std::size_t(channels);
    QByteArray samples(qsizetype(count * sizeof(float)), Qt::Uninitialized);
    const auto* from = static_cast<const std::int16_t*>(record.data);
    std::transform(from, from + count, reinterpret_cast<float*>(samples.data()),
                   [](std::int16_t value) { return float(value) * kSixteenBitToFloat; });
    auto frame = std::make_shared<QVAudioFrame>();
    frame->setPosition(record.displayTime);
    frame->setDuration(record.duration);
    frame->setSamples(samples);
    return frame;
}

} // namespace

double QVPlayerItem::soundFrameInterval() const
{
    if (m_videoDecode->videoFailed())
        return kSoundOnlyFrameInterval;
    return 1.0 / m_videoDecode->frameRate();
}

void QVPlayerItem::audioFrameDecode()
{
    // A file whose sound does not decode gives nothing to read: no cycle
    // wakes for it.
    if (!m_isPlaying || !hasDecodableAudio()) {
        m_isAudioDecoding = false;
        return;
    }
    m_isAudioDecoding = true;
    // The queue holds the item while the block runs.
    runDecodeAudioQueue([this] {
        const double interval = soundFrameInterval();
        if (double(cacheAudioFrames().size()) >= kAheadFramesPlaying * m_currentSpeed) {
            if (m_isPlaying)
                asyncAudioFrameDecode(kFullCacheWait);
        } else {
            const auto frames = readNextAudioFrames(std::min(float(2 * interval), kMostReadPlaying));
            if (m_isPlaying) {
                appendAudioFrames(frames);
                asyncAudioFrameDecode(interval);
            }
        }
        m_isAudioDecoding = false;
    });
}

void QVPlayerItem::previewAudioFrameDecode()
{
    m_isAudioDecoding = true;
    emptyAudioCache();
    runDecodeAudioQueue([this] {
        if (double(cacheAudioFrames().size()) >= kAheadFramesAfterSeek * m_currentSpeed) {
            if (m_isPlaying)
                asyncAudioFrameDecode(kFullCacheWait);
        } else {
            appendAudioFrames(readCurrentAudioFrames(std::min(float(soundFrameInterval()), kMostReadAfterSeek)));
            asyncAudioFrameDecode(kAfterSeekWait);
        }
        m_isAudioDecoding = false;
    });
}

void QVPlayerItem::asyncAudioFrameDecode(double delay)
{
    platform::Dispatch::main()->after(delay, [weakSelf = weak_from_this(), generation = m_audioGeneration.load()] {
        const auto self = weakSelf.lock();
        if (self && self->m_audioGeneration == generation)
            self->audioFrameDecode();
    });
}

QList<QVAudioFramePtr> QVPlayerItem::readCurrentAudioFrames(float seconds)
{
    return readAudioFrames(seconds, true);
}

QList<QVAudioFramePtr> QVPlayerItem::readNextAudioFrames(float seconds)
{
    return readAudioFrames(seconds, false);
}

QList<QVAudioFramePtr> QVPlayerItem::readAudioFrames(float seconds, bool fromCurrent)
{
    QList<QVAudioFramePtr> frames;
    if (!m_videoDecode)
        return frames;
    const int channels = int(m_audioControl->numOutputChannels());
    float total = 0;
    bool readCurrent = fromCurrent;
    for (;;) {
        std::vector<AVFrameData> records = readCurrent ? m_videoDecode->convertCurrentAudio(true, m_isReverse)
                                                       : m_videoDecode->readNextAudio(true, m_isReverse);
        readCurrent = false;
        for (AVFrameData& record : records) {
            if (record.data && videoTimeForPlayTime(record.displayTime) >= m_currentTime) {
                frames.append(playerSoundFrame(record, channels));
                total += record.duration;
            }
            std::free(record.data);
        }
        if (records.empty() || total >= seconds)
            return frames;
    }
}

void QVPlayerItem::audioCallbackFillData(float* data, std::uint32_t numFrames, std::uint32_t numChannels)
{
    if (numFrames == 0)
        return;
    const std::size_t frameBytes = std::size_t(numChannels) * sizeof(float);
    // The picture's clock, read before the cache lock: reading it takes the
    // state lock, which others hold while they empty the cache.
    const auto pictureTime = float(currentFrameTime());
    const bool comparesWithPicture = m_videoDecode && !m_videoDecode->videoFailed() && !m_is4kVideo &&
                                     m_videoDecode->startOffset() <= kStartOffsetForOrderedSound;
    std::lock_guard lock(m_audioCacheLock);
    while (!m_isMute) {
        if (m_currentAudioFrame.isNull()) {
            if (m_cacheAudioFrames.empty())
                break;
            const QVAudioFramePtr frame = m_cacheAudioFrames.front();
            const auto position = float(frame->position());
            const auto duration = float(frame->duration());
            if (comparesWithPicture) {
                if (pictureTime >= position + duration) {
                    m_cacheAudioFrames.pop_front();
                    continue;
                }
                if (pictureTime - position <= -kSoundLeadLimit)
                    break;
            }
            m_cacheAudioFrames.pop_front();
            m_currentAudioFrame = frame->samples();
            m_currentAudioFramePos = 0;
            if (m_preSeekTime) {
                const float played = std::max(0.0f, std::min(pictureTime - position, duration));
                const float share = duration > 0 ? played / duration : 0;
                const auto offset = std::uint64_t(float(m_currentAudioFrame.size()) * share);
                m_currentAudioFramePos = offset - offset % frameBytes;
                m_preSeekTime = false;
            }
        }
        const std::size_t available = std::size_t(m_currentAudioFrame.size()) - m_currentAudioFramePos;
        const std::size_t wanted = std::size_t(numFrames) * frameBytes;
        const std::size_t copied = std::min(wanted, available);
        std::memcpy(data, m_currentAudioFrame.constData() + m_currentAudioFramePos, copied);
        if (wanted < available) {
            m_currentAudioFramePos += wanted;
        } else {
            m_currentAudioFrame.clear();
            m_currentAudioFramePos = 0;
        }
        const auto framesCopied = std::uint32_t(copied / frameBytes);
        numFrames -= framesCopied;
        if (numFrames == 0)
            return;
        data += std::size_t(framesCopied) * numChannels;
    }
    std::fill_n(data, std::size_t(numFrames) * numChannels, 0.0f);
}

void QVPlayerItem::renderAudio(float* data, std::uint32_t numFrames, std::uint32_t numChannels)
{
    audioCallbackFillData(data, numFrames, numChannels);
    const std::shared_ptr<QVSource> owner = source();
    if (!owner)
        return;
    const QVSourceParameterPtr& parameter = owner->parameter();
    if (parameter && parameter->audioRenderParameter())
        SourceAudioEffects::processStream(*m_effects, *parameter->audioRenderParameter(), data, numFrames,
                                          int(numChannels), *m_denoiser);
}

QList<QVAudioFramePtr> QVPlayerItem::cacheAudioFrames() const
{
    std::lock_guard lock(m_audioCacheLock);
    return QList<QVAudioFramePtr>(m_cacheAudioFrames.begin(), m_cacheAudioFrames.end());
}

void QVPlayerItem::appendAudioFrames(const QList<QVAudioFramePtr>& frames)
{
    std::lock_guard lock(m_audioCacheLock);
    m_cacheAudioFrames.insert(m_cacheAudioFrames.end(), frames.begin(), frames.end());
}

void QVPlayerItem::emptyAudioCache()
{
    std::lock_guard lock(m_audioCacheLock);
    m_cacheAudioFrames.clear();
}

} // namespace engine
