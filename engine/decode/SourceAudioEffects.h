#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class QVAudioEffectManager;
class QVAudioRenderParameter;
class StreamDenoiser;

// The effect chain that a source's audio render parameters switch on, run on
// float sound in place: voice shift, then the ten-band equaliser, then noise
// suppression. The platform player's tap and the decoder engine's sound
// output both play a source's sound through it.
//
// Holds no state: the filter and suppressor state lives in `effects`, whose
// calls hold its lock (and, for a stream, in its denoiser); the caller owns
// the samples.
class SourceAudioEffects
{
public:
    // How a float sample becomes the 16-bit sample that the voice shift and
    // the noise suppressor take: -32768 below -1 (and for a sample that is not
    // a number), else trunc((min(s, 1) + 1) * factor) - 32768. FullRange
    // (factor 32767.5) gives 32767 at 1.0; OneStepShort (factor 32767) gives
    // 32766 there, as the platform player's tap feeds its noise suppressor.
    enum class SampleScale { FullRange, OneStepShort };

    static std::int16_t sixteenBitSample(float sample, SampleScale scale);

    // The source's voice shift, ten-band equaliser and noise suppression, as
    // `parameter` switches them on, over `count` float samples of one channel,
    // in place; `denoiseSlot` is the suppressor slot (the channel index). The
    // voice shift always takes FullRange samples, the suppressor `denoiseScale`.
    static void process(QVAudioEffectManager& effects, const QVAudioRenderParameter& parameter,
                        float* samples, std::size_t count, int denoiseSlot,
                        SampleScale denoiseScale = SampleScale::FullRange);
    // The same over `count` samples of a stream of `channels` interleaved
    // channels in blocks of any length, as the sound output asks for them:
    // the noise suppression runs through `denoiser`, which is reset while
    // suppression is off.
    static void processStream(QVAudioEffectManager& effects, const QVAudioRenderParameter& parameter,
                              float* samples, std::size_t count, int channels, StreamDenoiser& denoiser);
};

} // namespace engine
