#pragma once

#include "engine/decode/AVFrameData.h"

#include "platform/media/FFmpegHandles.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace soundtouch {
class FIFOSamplePipe;
}

namespace engine {

struct AudioPieceDeleter
{
    void operator()(std::int16_t* samples) const { std::free(samples); }
};
// One piece of frameSize x channels interleaved signed 16-bit samples in a
// malloc'd block: release() hands it to a frame whose consumer frees it.
using AudioPiece = std::unique_ptr<std::int16_t[], AudioPieceDeleter>;

// A piece cut from a sound processor's output, with the time it plays at.
struct TimedAudioPiece
{
    AudioPiece samples;
    float displayTime = 0;
    float duration = 0;
};

// Regroups signed 16-bit interleaved sound that arrives in blocks of any
// length into pieces of exactly `frameSize` samples per channel; what does
// not fill a piece waits for the next call. Not thread-safe: one owner uses
// it from one queue.
class AudioByteControl
{
public:
    // Keeps the format and makes the FIFO; false (and no FIFO) for a format
    // that is not positive in every part.
    bool init(int channels, int sampleRate, int frameSize = 1024);
    // Frees the FIFO; init() may follow.
    void release();

    int channels() const { return m_channels; }
    int sampleRate() const { return m_sampleRate; }
    int frameSize() const { return m_frameSize; }
    float frameDuration() const { return m_frameDuration; }
    // The duration of a piece and of one sample, in seconds.
    std::pair<float, float> durations() const;

    // Appends the sound of the records (`data`: interleaved samples, `size`:
    // samples per channel) and cuts every whole piece the FIFO then holds.
    // A record the FIFO cannot grow for is dropped. The records' data stay the
    // caller's.
    std::vector<AudioPiece> splitFrames(std::span<const AVFrameData> records);

    // Drains the processor (set to this control's channel count) in batches
    // of up to `sampleCount` samples, then cuts every whole piece. The pieces
    // share `duration` evenly by the number of batches drained and play from
    // `startTime` on.
    std::vector<TimedAudioPiece> readFrames(soundtouch::FIFOSamplePipe& processor, int sampleCount,
                                            float startTime, float duration);

private:
    bool append(const std::int16_t* samples, int count);
    AudioPiece cutPiece();

    float m_frameDuration = 0;
    int m_frameSize = 0;
    platform::media::AudioFifoPtr m_fifo;
    int m_channels = 0;
    int m_sampleRate = 0;
};

} // namespace engine
