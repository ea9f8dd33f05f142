#include "app/capture/AudioUnitPlayer.h"

#include "app/capture/CaptureLog.h"
#include "platform/audio/AudioStream.h"

#include <cstring>

namespace app {

using platform::audio::PlaybackStream;
using platform::audio::SampleFormat;

AudioUnitPlayer::AudioUnitPlayer(double sampleRate, uint32_t channels, uint32_t bitsPerChannel,
                                 uint32_t packetsPerBuffer)
    : m_packetsPerBuffer(packetsPerBuffer)
{
    m_format.sampleRate = sampleRate;
    m_format.channelsPerFrame = channels;
    m_format.bitsPerChannel = bitsPerChannel;
    m_format.bytesPerFrame = m_format.bytesPerPacket = channels * bitsPerChannel / 8;

    if ((bitsPerChannel != 16 && bitsPerChannel != 32) || channels == 0 || channels > 32 || sampleRate <= 0) {
        qCWarning(lcCapture) << "cannot play" << bitsPerChannel << "bit sound with" << channels
                             << "channels at" << sampleRate << "Hz";
        return;
    }
    const platform::audio::StreamFormat format{bitsPerChannel == 16 ? SampleFormat::Int16
                                                                    : SampleFormat::Int32,
                                               uint32_t(sampleRate), uint8_t(channels)};
    m_stream = std::make_unique<PlaybackStream>(QString(), format,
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
