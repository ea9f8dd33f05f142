#include "ExportAudioSupport.h"

#include "engine/decode/QVAudioEffectManager.h"
#include "engine/export/QVExport.h"
#include "engine/model/QVAudioRenderParameter.h"
#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVVideoSource.h"

#include <gtest/gtest.h>

#include <random>

using namespace engine;
using namespace exportaudiotest;

namespace {

constexpr int kEffectsRate = 44100;
constexpr int kEffectsBlock = 1024;

QVKeyFramesPointPtr scalarPoint(double time, double value)
{
    auto point = std::make_shared<QVKeyFramesPoint>();
    point->setTime(time);
    point->setValue(value);
    return point;
}

std::shared_ptr<QVVideoSource> soundClip()
{
    auto source = std::make_shared<QVVideoSource>();
    source->init();
    source->setDuration(20);
    source->parameter()->setVolume(1);
    return source;
}

QVKeyFramesParameter& keyFramesOf(const QVSourcePtr& source)
{
    return *source->parameter()->keyFramesParameter();
}

QVAudioRenderParameter& effectsOf(const QVSourcePtr& source)
{
    if (!source->parameter()->audioRenderParameter())
        source->parameter()->setAudioRenderParameter(std::make_shared<QVAudioRenderParameter>());
    return *source->parameter()->audioRenderParameter();
}

std::unique_ptr<SoundRig> soundExporter()
{
    return std::make_unique<SoundRig>(kEffectsRate, kEffectsBlock, 10);
}

// Sound with something in every band: a low and a high tone and some noise,
// the same for every run.
Samples busySound(size_t count)
{
    Samples low = sine(count, 120, 6000, kEffectsRate);
    Samples high = sine(count, 3000, 4000, kEffectsRate);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-1500, 1500);
    Samples sound(count);
    for (size_t i = 0; i < count; ++i)
        sound[i] = std::int16_t(low[i] + high[i] + noise(random));
    return sound;
}

// The sound through the exporter's chain in blocks, one after another.
Samples throughChain(SoundRig& exporter, const QVSourcePtr& source, const Samples& sound)
{
    Samples out;
    for (size_t at = 0; at + kEffectsBlock <= sound.size(); at += kEffectsBlock) {
        const auto frame = block(Samples(sound.begin() + long(at), sound.begin() + long(at + kEffectsBlock)),
                                 double(at) / kEffectsRate);
        exporter.effects().setAudioVolume(*frame, source);
        const Samples processed = samplesOf(*frame);
        out.insert(out.end(), processed.begin(), processed.end());
        release({frame});
    }
    return out;
}

} // namespace

// Without speed segments the volume and its key frames apply on the clip's
// own timeline (media time after the trim point), as the preview plays
// them; the frame keeps its position.
TEST(ExportAudioEffects, VolumeFollowsTheKeyFrames)
{
    struct Case
    {
        const char* name;
        double trim;
        double position;
        std::int16_t expected;
    };
    const std::vector<Case> cases = {
        {"at the first key", 0, 0, 10000},
        {"half way", 0, 1, 5000},
        {"after the last key", 0, 3, 0},
        {"trim moves the clip's timeline", 1, 2, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto exporter = soundExporter();
        const auto clip = soundClip();
        clip->setTrimLocation(c.trim);
        keyFramesOf(clip).setAudioLevelArray({scalarPoint(0, 1), scalarPoint(2, 0)});
        const auto frame = block(constant(8, 10000), c.position);
        exporter->effects().setAudioVolume(*frame, clip);
        EXPECT_EQ(samplesOf(*frame), constant(8, c.expected));
        EXPECT_DOUBLE_EQ(frame->position(), c.position);
        release({frame});
    }

    // The static volume applies too.
    const auto exporter = soundExporter();
    const auto clip = soundClip();
    clip->parameter()->setVolume(0.25f);
    const auto frame = block({4000, -4000, 3}, 0.5);
    exporter->effects().setAudioVolume(*frame, clip);
    EXPECT_EQ(samplesOf(*frame), (Samples{1000, -1000, 0}));
    release({frame});
}

// With speed segments the frame moves to its place on the clip's timeline
// (media time after the trim point through the speed curve), and the volume
// is read there.
TEST(ExportAudioEffects, SpeedSegmentsPlaceTheFrameOnTheClipTimeline)
{
    struct Case
    {
        const char* name;
        QList<std::pair<double, double>> speeds;
        double trim;
        double position;
        double clipTime;
    };
    const std::vector<Case> cases = {
        {"no segments: position stays", {}, 0, 1.5, 1.5},
        {"double speed", {{0, 2}}, 0, 2, 1},
        {"half speed after a trim", {{0, 0.5}}, 1, 2, 2},
        {"second segment", {{0, 1}, {2, 2}}, 0, 4, 3},
        {"before the first segment at speed 1", {{1, 4}}, 0, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto exporter = soundExporter();
        const auto clip = soundClip();
        clip->setTrimLocation(c.trim);
        QVKeyFramesPointList speeds;
        for (const auto& [time, speed] : c.speeds)
            speeds << scalarPoint(time, speed);
        keyFramesOf(clip).setSpeedArray(speeds);
        // The volume rises by 0.1 a second, so the level tells the time it was read at.
        keyFramesOf(clip).setAudioLevelArray({scalarPoint(0, 0), scalarPoint(10, 1)});
        const auto frame = block(constant(4, 10000), c.position);
        exporter->effects().setAudioVolume(*frame, clip);
        EXPECT_NEAR(frame->position(), c.clipTime, 1e-6);
        EXPECT_NEAR(samplesOf(*frame)[0], 1000 * c.clipTime, 1.0);
        release({frame});
    }
}

// A boost beyond the 16-bit range stops at the limits instead of wrapping
// round to the other sign: the gain, the safe-area factor and the equaliser.
TEST(ExportAudioEffects, LoudSamplesSaturate)
{
    {
        const auto exporter = soundExporter();
        const auto clip = soundClip();
        clip->parameter()->setVolume(2);
        const auto frame = block({20000, -20000, 16384, -16384, 100}, 0);
        exporter->effects().setAudioVolume(*frame, clip);
        EXPECT_EQ(samplesOf(*frame), (Samples{32767, -32768, 32767, -32768, 200}));
        release({frame});
    }
    {
        // Flat bands pass the sound; the safe-area factor 2 drives it into the
        // limits. The source's processor takes the setting when it is made.
        const auto exporter = soundExporter();
        const auto clip = soundClip();
        effectsOf(clip).setEnableEQFilter(true);
        QVAudioEffectManager::defaultManager().setIsExportUseSafeArea(true);
        QVAudioEffectManager::defaultManager().setSafeAreaCoffein(2);
        const auto frame = block(constant(64, 30000), 0);
        exporter->effects().processEQFilter(*frame, clip);
        QVAudioEffectManager::defaultManager().setIsExportUseSafeArea(false);
        QVAudioEffectManager::defaultManager().setSafeAreaCoffein(0.1f);
        for (std::int16_t value : samplesOf(*frame))
            EXPECT_GE(value, 32700);
        release({frame});
    }
    {
        // +12 dB at 1 kHz on a tone near full scale.
        const auto exporter = soundExporter();
        const auto clip = soundClip();
        effectsOf(clip).setEnableEQFilter(true);
        effectsOf(clip).setS1KGain(12);
        const Samples loud = sine(8 * kEffectsBlock, 1000, 30000, kEffectsRate);
        const Samples out = throughChain(*exporter, clip, loud);
        ASSERT_EQ(out.size(), loud.size());
        EXPECT_EQ(*std::max_element(out.begin(), out.end()), 32767);
        EXPECT_EQ(*std::min_element(out.begin(), out.end()), -32768);
        // A wrapped sample would jump by nearly the whole range.
        int largestStep = 0;
        for (size_t i = 1; i < out.size(); ++i)
            largestStep = std::max(largestStep, std::abs(int(out[i]) - int(out[i - 1])));
        EXPECT_LT(largestStep, 40000);
    }
}

// Voice shift, equaliser and noise suppression run in that order, each only
// when its switch is on: every combination equals the stages applied by
// hand, in that order, to a processor of its own.
TEST(ExportAudioEffects, EffectsRunInOrderWhenSwitchedOn)
{
    const Samples sound = busySound(12 * kEffectsBlock);
    for (int switches = 0; switches < 8; ++switches) {
        const bool shift = switches & 1, eq = switches & 2, denoise = switches & 4;
        SCOPED_TRACE(testing::Message() << "shift " << shift << " equaliser " << eq << " denoise " << denoise);
        const auto exporter = soundExporter();
        const auto clip = soundClip();
        QVAudioRenderParameter& effects = effectsOf(clip);
        effects.setEnablePitchShift(shift);
        effects.setShiftDegree(4.7f);
        effects.setEnableEQFilter(eq);
        effects.setS125Gain(9);
        effects.setS4KGain(-9);
        effects.setEnableDenoise(denoise);
        effects.setDenoiseLevel(3);
        const Samples out = throughChain(*exporter, clip, sound);

        QVAudioEffectManager reference;
        reference.setSampleRate(kEffectsRate);
        reference.initTenEqFilter();
        reference.selectCoefientsWithS31Gain(0, 0, 9, 0, 0, 0, 0, -9, 0, 0);
        reference.setTones(4);
        Samples expected;
        for (size_t at = 0; at < sound.size(); at += kEffectsBlock) {
            Samples part(sound.begin() + long(at), sound.begin() + long(at + kEffectsBlock));
            if (shift)
                part = reference.applyVoiceShiftWithData(part.data(), part.size());
            if (eq) {
                for (std::int16_t& value : part)
                    value = std::int16_t(std::clamp(
                        std::trunc(double(reference.doTenBandProcess(float(value / 32768.0))) * 32767.0), -32768.0,
                        32767.0));
            }
            if (denoise)
                reference.webrtcDenoiseProcessWithAudioBuffer(part.data(), part.size(), 3, 1);
            expected.insert(expected.end(), part.begin(), part.end());
        }
        EXPECT_EQ(out, expected);
        if (switches == 0)
            EXPECT_EQ(out, sound);
        else
            EXPECT_NE(out, sound);
    }
}

// Each source keeps its own equaliser, voice shift and suppressor for the
// export: two sources with different settings, interleaved block by block,
// each come out as that source would alone.
TEST(ExportAudioEffects, SourcesKeepTheirOwnEffectState)
{
    const Samples sound = busySound(10 * kEffectsBlock);
    const auto boostLow = soundClip();
    effectsOf(boostLow).setEnableEQFilter(true);
    effectsOf(boostLow).setS62Gain(10);
    effectsOf(boostLow).setS125Gain(8);
    const auto cutHigh = soundClip();
    effectsOf(cutHigh).setEnableEQFilter(true);
    effectsOf(cutHigh).setS4KGain(-12);
    effectsOf(cutHigh).setEnablePitchShift(true);
    effectsOf(cutHigh).setShiftDegree(-3);
    effectsOf(cutHigh).setEnableDenoise(true);
    effectsOf(cutHigh).setDenoiseLevel(2);

    const auto alone = [&](const QVSourcePtr& source) { return throughChain(*soundExporter(), source, sound); };
    const Samples lowAlone = alone(boostLow);
    const Samples highAlone = alone(cutHigh);
    ASSERT_NE(lowAlone, highAlone);

    const auto together = soundExporter();
    Samples low, high;
    for (size_t at = 0; at < sound.size(); at += kEffectsBlock) {
        const Samples part(sound.begin() + long(at), sound.begin() + long(at + kEffectsBlock));
        const double position = double(at) / kEffectsRate;
        for (auto [source, out] : {std::pair{boostLow, &low}, std::pair{cutHigh, &high}}) {
            const auto frame = block(part, position);
            together->effects().processAudioVolume({frame}, source);
            const Samples processed = samplesOf(*frame);
            out->insert(out->end(), processed.begin(), processed.end());
            release({frame});
        }
    }
    EXPECT_EQ(low, lowAlone);
    EXPECT_EQ(high, highAlone);
}
