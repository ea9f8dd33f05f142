#include "engine/decode/QVAudioEffectManager.h"

#include "tests/engine/decode/EffectSignals.h"
#include "tests/support/ToneAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;
using vdtest::EffectSignals;
using vdtest::ToneAnalysis;

namespace {

constexpr int kEffectsRate = 44100;

std::vector<float> throughBands(QVAudioEffectManager& effects, const std::vector<float>& input)
{
    std::vector<float> output(input.size());
    std::transform(input.begin(), input.end(), output.begin(),
                   [&](float sample) { return effects.doTenBandProcess(sample); });
    return output;
}

std::vector<float> lastSeconds(const std::vector<float>& samples, double seconds)
{
    const auto count = std::size_t(seconds * kEffectsRate);
    return {samples.end() - std::ptrdiff_t(count), samples.end()};
}

// The samples that differ from the input.
std::size_t changedSamples(const std::vector<std::int16_t>& before, const std::vector<std::int16_t>& after,
                           std::size_t from, std::size_t to)
{
    std::size_t changed = 0;
    for (std::size_t i = from; i < to; ++i)
        changed += before[i] != after[i] ? 1 : 0;
    return changed;
}

} // namespace

TEST(QVAudioEffectManager, StartsWithoutBandsAndFlatGains)
{
    QVAudioEffectManager effects;
    EXPECT_EQ(effects.sampleRate(), kEffectsRate);
    EXPECT_EQ(effects.effectType(), 4);
    EXPECT_TRUE(effects.shouldInitEqFilter());
    EXPECT_FALSE(effects.peakS1K().has_value());

    effects.initTenEqFilter();
    EXPECT_FALSE(effects.shouldInitEqFilter());
    EXPECT_EQ(effects.channels(), 1);
    EXPECT_FALSE(effects.isExportUseSafeArea());
    EXPECT_FLOAT_EQ(effects.safeAreaCoffein(), 0.1f);
    EXPECT_EQ(effects.gains(), QVAudioEffectManager::Gains{});
}

TEST(QVAudioEffectManager, BandsAreDesignedAroundTheirCentres)
{
    QVAudioEffectManager effects;
    effects.initTenEqFilter();
    const std::optional<QVAudioGraphicFilter> oneKilohertz = effects.peakS1K();
    ASSERT_TRUE(oneKilohertz.has_value());
    EXPECT_NEAR(oneKilohertz->w0, 0.14248, 1e-5);
    EXPECT_NEAR(oneKilohertz->alpha, 0.07100, 1e-5);

    const std::vector<std::optional<QVAudioGraphicFilter>> bands = {
        effects.peakS31(), effects.peakS62(), effects.peakS125(), effects.peakS250(), effects.peakS500(),
        effects.peakS1K(), effects.peakS2K(), effects.peakS4K(),  effects.peakS8K(),  effects.peakS16K()};
    for (std::size_t i = 0; i < bands.size(); ++i) {
        SCOPED_TRACE(QVAudioEffectManager::kCentreFrequencies[i]);
        ASSERT_TRUE(bands[i].has_value());
        EXPECT_EQ(bands[i]->frequency, QVAudioEffectManager::kCentreFrequencies[i]);
        EXPECT_FLOAT_EQ(bands[i]->Q, 1.0f);
        EXPECT_NEAR(bands[i]->alpha, std::sin(bands[i]->w0) / 2.0, 1e-6);
    }
    EXPECT_NEAR(bands[9]->w0, 16000 * 2 * 3.14159265 / kEffectsRate, 1e-5);
}

TEST(QVAudioEffectManager, FlatBandsPassSamplesThrough)
{
    QVAudioEffectManager effects;
    effects.initTenEqFilter();
    const std::vector<float> input = EffectSignals::whiteNoise(0.9, 20000);
    const std::vector<float> output = throughBands(effects, input);
    for (std::size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR(output[i], input[i], 1e-4) << "sample " << i;
}

TEST(QVAudioEffectManager, PresetsSetTheTenGainsAndOtherNumbersKeepThem)
{
    using Gains = QVAudioEffectManager::Gains;
    const std::vector<Gains> presets = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {3.5f, 2, 0, -3, -6, -6, -3, 0, 1, 2.5f},
        {7, 6, 3, 0, -0.5f, -4, -6.5f, -6, -0.5f, 0},
        {3, 6, 8, 3, -2, 0, 4, 7, 9, 10},
        {0, 0, 0, 0, 0, 0, -6, -6, -6, -8},
        {0, 0, 1, 4, 4, 4, 0, 1, 3, 3},
        {5, 4, 2, 0, -2, 0, 3, 6, 7, 8},
        {6, 5, 0, -5, -4, 0, 6, 8, 8, 7},
        {7, 4, -4, 7, -2, 1, 5, 7, 9, 9},
        {5, 4.5f, 2.5f, -5.5f, 0.5f, 0.5f, -5.5f, 3, 7.5f, 4.5f},
        {-2, -1, -1, 0, 3, 4, 3, 0, 0, 1},
        {2, 5, 8, 2, 0, 0, 5, -3, -2, -8},
    };
    QVAudioEffectManager effects;
    for (std::size_t type = 0; type < presets.size(); ++type) {
        effects.setPeakEffectType(std::int32_t(type));
        EXPECT_EQ(effects.peakEffectType(), std::int32_t(type));
        EXPECT_EQ(effects.gains(), presets[type]) << "preset " << type;
    }

    effects.selectCoefientsWithS31Gain(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    const Gains own = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (std::int32_t type : {12, -1}) {
        effects.setPeakEffectType(type);
        EXPECT_EQ(effects.peakEffectType(), type);
        EXPECT_EQ(effects.gains(), own) << "type " << type;
    }
    EXPECT_FLOAT_EQ(effects.s250Gain(), 4);
    EXPECT_FLOAT_EQ(effects.s16kGain(), 10);
}

TEST(QVAudioEffectManager, EachBandRaisesItsCentreBySixDecibels)
{
    for (std::size_t band = 0; band < QVAudioEffectManager::kCentreFrequencies.size(); ++band) {
        const std::int32_t centre = QVAudioEffectManager::kCentreFrequencies[band];
        SCOPED_TRACE(centre);
        QVAudioEffectManager effects;
        effects.initTenEqFilter();
        QVAudioEffectManager::Gains gains{};
        gains[band] = 6;
        effects.selectCoefientsWithS31Gain(gains[0], gains[1], gains[2], gains[3], gains[4], gains[5],
                                           gains[6], gains[7], gains[8], gains[9]);
        const std::vector<float> input = EffectSignals::sine(centre, 0.25, 2 * kEffectsRate);
        const std::vector<float> output = throughBands(effects, input);
        const double gain =
            ToneAnalysis::rms(lastSeconds(output, 1), 1) / ToneAnalysis::rms(lastSeconds(input, 1), 1);
        EXPECT_NEAR(EffectSignals::decibels(gain), 6.0, 0.5);
    }
}

TEST(QVAudioEffectManager, DenoiseFrameLengthIsTheLargestDivisorUpToAThousand)
{
    const std::vector<std::pair<std::uint64_t, std::size_t>> cases = {
        {1024, 512},  {1000, 1000}, {1031, 80}, {512, 512}, {441, 441},   {2048, 512},
        {2000, 1000}, {20, 80},     {31, 80},   {32, 32},   {65534, 434}, {70000, 1000}};
    for (const auto& [samples, frameLength] : cases)
        EXPECT_EQ(QVAudioEffectManager::denoiseFrameLength(samples), frameLength) << samples << " samples";
}

TEST(QVAudioEffectManager, DenoiseProcessesWholeFramesAndLeavesTheTail)
{
    struct Case
    {
        std::size_t samples;
        std::size_t untouchedTail;
    };
    for (const Case& c : {Case{1024, 0}, Case{1000, 0}, Case{1031, 71}}) {
        SCOPED_TRACE(c.samples);
        QVAudioEffectManager effects;
        const std::vector<std::int16_t> input =
            EffectSignals::toSixteenBit(EffectSignals::whiteNoise(0.3, c.samples));
        std::vector<std::int16_t> buffer = input;
        ASSERT_TRUE(effects.webrtcDenoiseProcessOnChannel(buffer.data(), buffer.size(), 2, 0));
        const std::size_t processed = c.samples - c.untouchedTail;
        EXPECT_GT(changedSamples(input, buffer, 0, processed), processed * 9 / 10);
        EXPECT_EQ(changedSamples(input, buffer, processed, c.samples), 0u);
    }
}

TEST(QVAudioEffectManager, DenoiseRefusalsAndShortBlocksLeaveTheBuffer)
{
    QVAudioEffectManager effects;
    const std::vector<std::int16_t> noise = EffectSignals::toSixteenBit(EffectSignals::whiteNoise(0.3, 1024));

    std::vector<std::int16_t> shortBlock(noise.begin(), noise.begin() + 20);
    EXPECT_TRUE(effects.webrtcDenoiseProcessOnChannel(shortBlock.data(), shortBlock.size(), 1, 3));
    EXPECT_EQ(shortBlock, std::vector<std::int16_t>(noise.begin(), noise.begin() + 20));

    std::vector<std::int16_t> buffer = noise;
    EXPECT_FALSE(effects.webrtcDenoiseProcessOnChannel(buffer.data(), buffer.size(), 4, 0));
    EXPECT_EQ(buffer, noise);
    ASSERT_TRUE(effects.webrtcDenoiseProcessOnChannel(buffer.data(), buffer.size(), 2, 0));
    buffer = noise;
    EXPECT_FALSE(effects.webrtcDenoiseProcessOnChannel(buffer.data(), buffer.size(), 4, 0));
    EXPECT_FALSE(effects.webrtcDenoiseProcessWithAudioBuffer(buffer.data(), buffer.size(), -1));
    EXPECT_EQ(buffer, noise);

    EXPECT_FALSE(effects.webrtcDenoiseProcessOnChannel(buffer.data(), buffer.size(), 2, 16));
    EXPECT_FALSE(effects.webrtcDenoiseProcessWithAudioBuffer(buffer.data(), buffer.size(), 2, 0));
    EXPECT_EQ(buffer, noise);
}

TEST(QVAudioEffectManager, OnlyTheOneChannelFormReplacesASuppressorForAnotherFrameLength)
{
    const std::vector<std::int16_t> noise = EffectSignals::toSixteenBit(EffectSignals::whiteNoise(0.3, 1024));
    // A fresh suppressor starts with 10 ms of silence; one that carries on
    // gives the end of the previous block first.
    const auto startsSilent = [](const std::vector<std::int16_t>& block) {
        return std::all_of(block.begin(), block.begin() + 441, [](std::int16_t v) { return v == 0; });
    };

    QVAudioEffectManager effects;
    std::vector<std::int16_t> first = noise;
    ASSERT_TRUE(effects.webrtcDenoiseProcessOnChannel(first.data(), 1024, 2, 0));
    EXPECT_TRUE(startsSilent(first));

    std::vector<std::int16_t> interleavedForm(noise.begin(), noise.begin() + 1000);
    ASSERT_TRUE(effects.webrtcDenoiseProcessWithAudioBuffer(interleavedForm.data(), 1000, 2));
    EXPECT_FALSE(startsSilent(interleavedForm));
    // The slot keeps its 512-sample frames: the last 488 samples stay.
    EXPECT_EQ(changedSamples(noise, interleavedForm, 512, 1000), 0u);

    std::vector<std::int16_t> oneChannelForm(noise.begin(), noise.begin() + 1000);
    ASSERT_TRUE(effects.webrtcDenoiseProcessOnChannel(oneChannelForm.data(), 1000, 2, 0));
    EXPECT_TRUE(startsSilent(oneChannelForm));
}

TEST(QVAudioEffectManager, InterleavedDenoiseKeepsEachChannelToItsSlot)
{
    QVAudioEffectManager effects;
    // Left noise, right silence: the right channel stays silent.
    const std::vector<std::int16_t> noise = EffectSignals::toSixteenBit(EffectSignals::whiteNoise(0.3, 2048));
    std::vector<std::int16_t> stereo(4096, 0);
    for (std::size_t i = 0; i < 2048; ++i)
        stereo[2 * i] = noise[i];
    ASSERT_TRUE(effects.webrtcDenoiseProcessWithAudioBuffer(stereo.data(), stereo.size(), 1, 2));
    std::size_t leftChanged = 0;
    for (std::size_t i = 0; i < 2048; ++i) {
        ASSERT_EQ(stereo[2 * i + 1], 0) << "right sample " << i;
        leftChanged += stereo[2 * i] != noise[i] ? 1 : 0;
    }
    EXPECT_GT(leftChanged, 2048u * 9 / 10);
}

TEST(QVAudioEffectManager, SuppressionLowersWhiteNoiseByTenDecibels)
{
    QVAudioEffectManager effects;
    const std::vector<float> noise = EffectSignals::whiteNoise(0.2, 6 * kEffectsRate);
    std::vector<std::int16_t> samples = EffectSignals::toSixteenBit(noise);
    for (std::size_t start = 0; start + 512 <= samples.size(); start += 512)
        ASSERT_TRUE(effects.webrtcDenoiseProcessOnChannel(samples.data() + start, 512, 2, 0));
    const double before = ToneAnalysis::rms(lastSeconds(noise, 2), 1);
    const double after = ToneAnalysis::rms(lastSeconds(EffectSignals::toFloat(samples), 2), 1);
    EXPECT_LE(EffectSignals::decibels(after / before), -10.0);
}

TEST(QVAudioEffectManager, TwelveSemitonesUpDoublesTheFrequency)
{
    QVAudioEffectManager effects;
    effects.setTones(12);
    EXPECT_EQ(effects.tones(), 12);
    const std::vector<std::int16_t> tone =
        EffectSignals::toSixteenBit(EffectSignals::sine(440, 0.5, 3 * kEffectsRate));
    std::vector<std::int16_t> shifted;
    for (std::size_t start = 0; start + 512 <= tone.size(); start += 512) {
        const std::vector<std::int16_t> block = effects.applyVoiceShiftWithData(tone.data() + start, 512);
        ASSERT_EQ(block.size(), 512u);
        shifted.insert(shifted.end(), block.begin(), block.end());
    }
    // SoundTouch's start-up latency: the first block is silent.
    EXPECT_TRUE(std::all_of(shifted.begin(), shifted.begin() + 512, [](std::int16_t v) { return v == 0; }));
    const std::vector<float> settled = lastSeconds(EffectSignals::toFloat(shifted), 1.5);
    EXPECT_NEAR(ToneAnalysis::frequency(settled, 1, kEffectsRate), 880.0, 880.0 * 0.02);
    EXPECT_GT(ToneAnalysis::rms(settled, 1), 0.2);
}
