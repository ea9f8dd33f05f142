#include "engine/decode/SourceAudioEffects.h"

#include "engine/decode/QVAudioEffectManager.h"
#include "engine/model/QVAudioRenderParameter.h"

#include "tests/engine/decode/EffectSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace engine;
using vdtest::EffectSignals;
using Scale = SourceAudioEffects::SampleScale;

TEST(SourceAudioEffects, WithEveryEffectOffTheSamplesStayAsTheyAre)
{
    QVAudioEffectManager effects;
    const QVAudioRenderParameter parameter;
    // Out-of-range values too: nothing may pass through a 16-bit conversion.
    std::vector<float> samples = EffectSignals::sine(440, 1.5, 300);
    const std::vector<float> original = samples;
    SourceAudioEffects::process(effects, parameter, samples.data(), samples.size(), 0);
    EXPECT_EQ(samples, original);
}

TEST(SourceAudioEffects, RunsOverExactlyTheSamplesItIsGiven)
{
    QVAudioEffectManager effects;
    QVAudioRenderParameter parameter;
    parameter.setEnablePitchShift(true);
    parameter.setShiftDegree(5);
    parameter.setEnableEQFilter(true);
    parameter.setAudioPeakEffectType(QVAudioRenderParameter::kEQEffectCustom);
    parameter.setS1KGain(6);
    parameter.setEnableDenoise(true);
    parameter.setDenoiseLevel(2);
    // Not a whole number of the tap's 512-sample blocks; a guard follows.
    constexpr std::size_t kCount = 441;
    constexpr float kGuard = 7.0f;
    std::vector<float> samples = EffectSignals::sine(1000, 0.5, kCount);
    samples.resize(kCount + 128, kGuard);
    for (int call = 0; call < 20; ++call)
        SourceAudioEffects::process(effects, parameter, samples.data(), kCount, 0);
    EXPECT_EQ(effects.tones(), 5);
    EXPECT_FALSE(effects.shouldInitEqFilter());
    for (std::size_t i = kCount; i < samples.size(); ++i)
        ASSERT_EQ(samples[i], kGuard) << "sample " << i;
}

TEST(SourceAudioEffects, TheSuppressorGetsSamplesOfTheChosenScale)
{
    // A strength the suppressor refuses leaves its input as converted, which shows the scale.
    QVAudioEffectManager effects;
    QVAudioRenderParameter parameter;
    parameter.setEnableDenoise(true);
    parameter.setDenoiseLevel(7);
    const std::vector<float> input = {1.0f, 0.0f, -1.0f, 2.0f, -2.0f, 0.5f, NAN};
    struct Case
    {
        Scale scale;
        std::vector<std::int16_t> expected;
    };
    for (const Case& c : {Case{Scale::FullRange, {32767, -1, -32768, 32767, -32768, 16383, -32768}},
                          Case{Scale::OneStepShort, {32766, -1, -32768, 32766, -32768, 16382, -32768}}}) {
        std::vector<float> samples = input;
        SourceAudioEffects::process(effects, parameter, samples.data(), samples.size(), 0, c.scale);
        std::vector<float> expected;
        for (std::int16_t value : c.expected)
            expected.push_back(float(value) / 32768.0f);
        EXPECT_EQ(samples, expected) << int(c.scale);
    }
}
