#pragma once

#include "app/capture/LinearPCMFormat.h"
#include "platform/foundation/Guarded.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform::audio {
class PlaybackStream;
}

namespace app {

// Plays interleaved signed-integer PCM through the default sound output by
// pulling: whenever the output wants sound, the buffer is cleared and the
// owner's block fills what it can (the rest stays silent). The AirPlay
// recorder window plays each mirrored session's sound with one.
//
// Threading: make, start, stop and release on the owner's thread; the block
// runs on the sound server's thread.
class AudioUnitPlayer
{
public:
    // The layout of the sound the block delivers.
    using AudioFormat = LinearPCMFormat;

    // Fills `data` (`bytes` long, `frames` frames); returns a status, 0 for
    // success (kept for the owner's bookkeeping; the sound plays either way).
    using Block = std::function<int(AudioUnitPlayer& player, uint32_t frames, void* data, size_t bytes)>;

    // Bits per channel of 16 or 32 play; other sizes make a player that does
    // not start. The buffer size is left to the sound server.
    AudioUnitPlayer(double sampleRate, uint32_t channels, uint32_t bitsPerChannel, uint32_t packetsPerBuffer);
    static std::unique_ptr<AudioUnitPlayer> withSecondsPerBuffer(double sampleRate, uint32_t channels,
                                                                 uint32_t bitsPerChannel,
                                                                 double secondsPerBuffer);
    ~AudioUnitPlayer();
    AudioUnitPlayer(const AudioUnitPlayer&) = delete;
    AudioUnitPlayer& operator=(const AudioUnitPlayer&) = delete;

    const AudioFormat& audioFormat() const { return m_format; }
    uint32_t packetsPerBuffer() const { return m_packetsPerBuffer; }

    void setBlock(Block block);
    Block block() const;

    // True when the output started (stopped) without error.
    bool start();
    bool stop();
    // Scales what the player plays by `gain` (1.0 as delivered, 0 silent),
    // at once and for later starts. Before the first call it plays at the
    // sound server's level for a new stream.
    void setVolume(float gain);
    // Releases the output; the player does not start again.
    void finished();

    // What the output does with each buffer: clears it, then lets the block
    // fill it. Called by the output; public so that the pull can be checked
    // without a sound server.
    int render(void* data, size_t bytes);

private:
    AudioFormat m_format;
    uint32_t m_packetsPerBuffer;
    platform::Guarded<Block> m_block;
    std::unique_ptr<platform::audio::PlaybackStream> m_stream;
};

} // namespace app
