#include "app/capture/AudioUnitPlayer.h"

#include "platform/audio/AudioStream.h"

#include <cstring>

namespace app {

using platform::audio::PlaybackStream;

AudioUnitPlayer::AudioUnitPlayer(double sampleRate, uint32_t channels, uint32_t bitsPerChannel,
                                 uint32_t packetsPerBuffer)
    : m_format(LinearPCMFormat::signedInteger(sampleRate, channels, bitsPerChannel)),
      m_packetsPerBuffer(packetsPerBuffer)
{
    if (const std::optional<platform::audio::StreamFormat> format = m_format.streamFormat())
        m_stream = std::make_unique<PlaybackStream>(QString(), *format,
                                                    [this](void* data, size_t bytes) { render(data, bytes); });
}

std::unique_ptr<AudioUnitPlayer> AudioUnitPlayer::withSecondsPerBuffer(double sampleRate, uint32_t channels,
                                                                       uint32_t bitsPerChannel,
                                                                       double secondsPerBuffer)
{
    return std::make_unique<AudioUnitPlayer>(sampleRate, channels, bitsPerChannel,
                                             uint32_t(secondsPerBuffer * sampleRate));
}

AudioUnitPlayer::~AudioUnitPlayer()
{
    finished();
}

void AudioUnitPlayer::setBlock(Block block)
{
    m_block.with([&](Block& b) { b = std::move(block); });
}

AudioUnitPlayer::Block AudioUnitPlayer::block() const
{
    return m_block.copy();
}

bool AudioUnitPlayer::start()
{
    return m_stream && m_stream->start();
}

bool AudioUnitPlayer::stop()
{
    if (!m_stream)
        return false;
    m_stream->stop();
    return true;
}

void AudioUnitPlayer::setVolume(float gain)
{
    if (m_stream)
        m_stream->setVolume(gain);
}

void AudioUnitPlayer::finished()
{
    m_stream.reset();
}

int AudioUnitPlayer::render(void* data, size_t bytes)
{
    std::memset(data, 0, bytes);
    const Block current = block();
    if (!current || m_format.bytesPerFrame == 0)
        return 0;
    return current(*this, uint32_t(bytes / m_format.bytesPerFrame), data, bytes);
}

} // namespace app
