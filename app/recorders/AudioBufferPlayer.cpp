#include "app/recorders/AudioBufferPlayer.h"

#include "platform/audio/AudioStream.h"

#include <algorithm>
#include <cstring>

namespace app {

using platform::audio::PlaybackStream;

AudioBufferPlayer::AudioBufferPlayer(double sampleRate, uint32_t channels, uint32_t bitsPerChannel,
                                     uint32_t packetsPerBuffer)
    : m_format(LinearPCMFormat::signedInteger(sampleRate, channels, bitsPerChannel)),
      m_packetsPerBuffer(packetsPerBuffer), m_bytesPerBuffer(packetsPerBuffer * m_format.bytesPerFrame)
{
    setUpAudio();
}

std::unique_ptr<AudioBufferPlayer> AudioBufferPlayer::withSecondsPerBuffer(double sampleRate,
                                                                           uint32_t channels,
                                                                           uint32_t bitsPerChannel,
                                                                           double secondsPerBuffer)
{
    return std::make_unique<AudioBufferPlayer>(sampleRate, channels, bitsPerChannel,
                                               uint32_t(sampleRate * secondsPerBuffer));
}

AudioBufferPlayer::~AudioBufferPlayer()
{
    tearDownAudio();
}

void AudioBufferPlayer::setBlock(Block block)
{
    m_block.with([&](Block& b) { b = std::move(block); });
}

void AudioBufferPlayer::setUpAudio()
{
    if (m_playQueue)
        return;
    setUpPlayQueue();
    setUpPlayQueueBuffers();
}

void AudioBufferPlayer::setUpPlayQueue()
{
    const std::optional<platform::audio::StreamFormat> format = m_format.streamFormat();
    if (!format)
        return;
    // The server holds as much as the three buffers do, as a queue of them would.
    const double queueSeconds = kBufferCount * double(m_packetsPerBuffer) / m_format.sampleRate;
    m_playQueue = std::make_unique<PlaybackStream>(
        QString(), *format, [this](void* data, size_t bytes) { play(data, bytes); }, queueSeconds);
    setGain(1.0f);
}

void AudioBufferPlayer::setUpPlayQueueBuffers()
{
    if (!m_playQueue)
        return;
    for (AudioQueueBuffer& buffer : m_buffers) {
        buffer.audioData.assign(m_bytesPerBuffer, 0);
        buffer.audioDataBytesCapacity = m_bytesPerBuffer;
        buffer.audioDataByteSize = 0;
    }
}

void AudioBufferPlayer::primePlayQueueBuffers()
{
    if (!m_playQueue)
        return;
    for (int index = 0; index < kBufferCount; ++index)
        handleOutputBuffer(index);
}

bool AudioBufferPlayer::start()
{
    if (!m_playQueue || m_playing)
        return m_playing;
    m_playing = true;
    primePlayQueueBuffers();
    if (!m_playQueue->start()) {
        m_playing = false;
        m_queue.with([](PlayQueue& queue) { queue = {}; });
        return false;
    }
    return true;
}

void AudioBufferPlayer::stop()
{
    if (!m_playQueue || !m_playing)
        return;
    // Once the stream has stopped no buffer is played or handed out.
    m_playQueue->stop();
    m_queue.with([](PlayQueue& queue) { queue = {}; });
    m_playing = false;
}

void AudioBufferPlayer::setGain(float gain)
{
    // A NaN never equals the gain held, so it is passed on.
    if (!m_playQueue || gain == m_gain)
        return;
    m_gain = gain;
    m_playQueue->setVolume(gain);
}

void AudioBufferPlayer::tearDownAudio()
{
    if (!m_playQueue)
        return;
    stop();
    m_playQueue.reset();
}

void AudioBufferPlayer::handleOutputBuffer(int index)
{
    if (!m_playing)
        return;
    const Block block = m_block.copy();
    if (!block)
        return;
    AudioQueueBuffer& buffer = m_buffers[size_t(index)];
    block(buffer, m_format);
    buffer.audioDataByteSize = std::min(buffer.audioDataByteSize, buffer.audioDataBytesCapacity);
    if (buffer.audioDataByteSize > 0)
        m_queue.with([&](PlayQueue& queue) { queue.queued.push_back(index); });
}

void AudioBufferPlayer::play(void* data, size_t bytes)
{
    auto* out = static_cast<char*>(data);
    size_t written = 0;
    while (written < bytes) {
        int finished = -1;
        const bool copied = m_queue.with([&](PlayQueue& queue) {
            if (queue.queued.empty())
                return false;
            const AudioQueueBuffer& buffer = m_buffers[size_t(queue.queued.front())];
            const size_t count = std::min(bytes - written, buffer.audioDataByteSize - queue.playedBytes);
            std::memcpy(out + written, buffer.audioData.data() + queue.playedBytes, count);
            written += count;
            queue.playedBytes += count;
            if (queue.playedBytes == buffer.audioDataByteSize) {
                finished = queue.queued.front();
                queue.queued.pop_front();
                queue.playedBytes = 0;
            }
            return true;
        });
        if (!copied)
            break;
        if (finished >= 0)
            handleOutputBuffer(finished);
    }
    std::memset(out + written, 0, bytes - written);
}

} // namespace app
