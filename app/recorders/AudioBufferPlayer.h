#pragma once

#include "app/capture/LinearPCMFormat.h"
#include "platform/foundation/Guarded.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace platform::audio {
class PlaybackStream;
}

namespace app {

// Plays signed-integer PCM that its owner supplies on demand, through a
// playback stream of the sound server fed from three buffers: the owner's
// block fills a buffer, the buffer waits in the queue, the stream plays it,
// and once played it goes back to the block. When no buffer waits the
// stream plays silence. Its gain is the stream's volume.
//
// Threading: make, start, stop, set the gain and release on the owner's
// thread. The block runs there while start() primes the buffers, and on the
// sound server's thread afterwards.
class AudioBufferPlayer
{
public:
    using AudioFormat = LinearPCMFormat;

    // One buffer of the queue: the block writes at most `audioDataBytesCapacity`
    // bytes into `audioData` and sets `audioDataByteSize` to what it wrote. A
    // buffer left empty is not queued again.
    struct AudioQueueBuffer
    {
        std::vector<char> audioData;
        uint32_t audioDataBytesCapacity = 0;
        uint32_t audioDataByteSize = 0;
    };
    using Block = std::function<void(AudioQueueBuffer& buffer, const AudioFormat& format)>;

    static constexpr int kBufferCount = 3;

    // Bits per channel of 16 or 32 play; other sizes make a player that does
    // not start.
    AudioBufferPlayer(double sampleRate, uint32_t channels, uint32_t bitsPerChannel,
                      uint32_t packetsPerBuffer);
    // Frames per buffer: the rate times the seconds, cut to whole frames.
    static std::unique_ptr<AudioBufferPlayer> withSecondsPerBuffer(double sampleRate, uint32_t channels,
                                                                   uint32_t bitsPerChannel,
                                                                   double secondsPerBuffer);
    ~AudioBufferPlayer();
    AudioBufferPlayer(const AudioBufferPlayer&) = delete;
    AudioBufferPlayer& operator=(const AudioBufferPlayer&) = delete;

    const AudioFormat& audioFormat() const { return m_format; }
    uint32_t packetsPerBuffer() const { return m_packetsPerBuffer; }
    uint32_t bytesPerBuffer() const { return m_bytesPerBuffer; }

    void setBlock(Block block);

    // Makes the stream and the buffers when there are none.
    void setUpAudio();
    // Stops and releases the stream; setUpAudio() makes a new one.
    void tearDownAudio();

    // Fills the three buffers once and starts the stream; nothing while
    // playing. False, and not playing, when the stream cannot start.
    bool start();
    // Stops at once, dropping what waits in the queue; nothing unless playing.
    void stop();
    bool isPlaying() const { return m_playing; }

    float gain() const { return m_gain; }
    // Sets the stream's volume when the value differs from the gain held.
    void setGain(float gain);

private:
    void setUpPlayQueue();
    void setUpPlayQueueBuffers();
    void primePlayQueueBuffers();
    // Has the block fill the buffer and queues it, while playing.
    void handleOutputBuffer(int index);
    // What the stream asks for: the queued buffers in order, silence after.
    void play(void* data, size_t bytes);

    struct PlayQueue
    {
        std::deque<int> queued; // buffer indexes, oldest first
        size_t playedBytes = 0; // of the oldest
    };

    AudioFormat m_format;
    uint32_t m_packetsPerBuffer;
    uint32_t m_bytesPerBuffer;
    std::atomic<bool> m_playing{false};
    float m_gain = 1.0f;
    platform::Guarded<Block> m_block;
    std::array<AudioQueueBuffer, kBufferCount> m_buffers;
    platform::Guarded<PlayQueue> m_queue;
    std::unique_ptr<platform::audio::PlaybackStream> m_playQueue;
};

} // namespace app
