#include "engine/decode/StreamDenoiser.h"

#include "engine/decode/QVAudioEffectManager.h"

#include "tests/engine/decode/EffectSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using engine::QVAudioEffectManager;
using engine::StreamDenoiser;
using vdtest::EffectSignals;

namespace {

constexpr std::size_t kFrame = 441;

// Passes the samples through in the changing lengths a sound server asks for.
void passInServerBlocks(StreamDenoiser& denoiser, QVAudioEffectManager& effects,
                        std::vector<std::int16_t>& samples, int channels)
{
    const std::size_t lengths[] = {9, 315, 128, 47, 1, 300};
    std::size_t at = 0;
    for (std::size_t i = 0; at < samples.size(); ++i) {
        const std::size_t length = std::min(lengths[i % std::size(lengths)], samples.size() - at);
        denoiser.process(effects, samples.data() + at, length, channels, 2);
        at += length;
    }
}

// A stream in blocks of any length is suppressed as if its suppressors had
// been fed whole 10 ms frames from the start, one frame (less a sample) late.
TEST(StreamDenoiser, BlocksOfAnyLengthAreSuppressedAsWholeFramesOneFrameLate)
{
    for (const int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const std::size_t frame = kFrame * std::size_t(channels);
        const std::vector<std::int16_t> noise =
            EffectSignals::toSixteenBit(EffectSignals::whiteNoise(0.3, 20 * frame));

        QVAudioEffectManager steadyEffects;
        std::vector<std::int16_t> steady = noise;
        for (std::size_t start = 0; start < steady.size(); start += frame)
            ASSERT_TRUE(
                steadyEffects.webrtcDenoiseProcessWithAudioBuffer(steady.data() + start, frame, 2, channels));

        QVAudioEffectManager effects;
        StreamDenoiser denoiser;
        std::vector<std::int16_t> streamed = noise;
        passInServerBlocks(denoiser, effects, streamed, channels);
        const std::size_t delay = frame - 1;
        EXPECT_EQ(std::vector<std::int16_t>(streamed.begin(), streamed.begin() + std::ptrdiff_t(delay)),
                  std::vector<std::int16_t>(delay, 0));
        EXPECT_EQ(std::vector<std::int16_t>(streamed.begin() + std::ptrdiff_t(delay), streamed.end()),
                  std::vector<std::int16_t>(steady.begin(), steady.end() - std::ptrdiff_t(delay)));
    }
}

// After a seek the sound that waited for the rest of its frame is not played.
TEST(StreamDenoiser, AResetForgetsTheSoundUnderWay)
{
    QVAudioEffectManager effects;
    StreamDenoiser denoiser;
    std::vector<std::int16_t> before =
        EffectSignals::toSixteenBit(EffectSignals::whiteNoise(0.3, 3 * kFrame + 200));
    passInServerBlocks(denoiser, effects, before, 1);
    denoiser.reset();
    std::vector<std::int16_t> after(kFrame - 1, 1000);
    passInServerBlocks(denoiser, effects, after, 1);
    EXPECT_EQ(after, std::vector<std::int16_t>(kFrame - 1, 0));
}

} // namespace
