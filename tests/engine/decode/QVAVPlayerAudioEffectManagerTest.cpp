#include "engine/decode/QVAVPlayerAudioEffectManager.h"

#include "engine/decode/QVAudioEffectManager.h"
#include "engine/model/QVAudioRenderParameter.h"
#include "engine/model/QVSourceParameter.h"

#include "platform/foundation/NotificationCenter.h"

#include "tests/engine/decode/EffectSignals.h"
#include "tests/support/QtApp.h"
#include "tests/support/ToneAnalysis.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <cmath>
#include <thread>

using namespace engine;
using vdtest::EffectSignals;

namespace {

using Channels = std::vector<std::vector<float>>;

// The item's sound as the player hands it to a tap: non-interleaved
// channels, read forward, as much as asked until it runs out. Records the
// size of every pull.
struct FakeTapSource
{
    explicit FakeTapSource(Channels channels) : sound(std::move(channels)) {}

    Channels sound;
    std::size_t position = 0;
    std::vector<int> pulls;

    int give(float* const* channels, int frames)
    {
        pulls.push_back(frames);
        const std::size_t left = sound.front().size() - position;
        const auto given = std::min(std::size_t(frames), left);
        for (std::size_t c = 0; c < sound.size(); ++c)
            std::copy_n(sound[c].begin() + std::ptrdiff_t(position), given, channels[c]);
        position += given;
        return int(given);
    }
    platform::media::SourceAudio audio()
    {
        return [this](float* const* channels, int frames) {
            return give(channels, frames);
        };
    }
};

// Every sample different, so that order, loss and repetition show.
Channels rampSound(std::size_t channels, std::size_t frames)
{
    Channels sound(channels, std::vector<float>(frames));
    for (std::size_t c = 0; c < channels; ++c) {
        for (std::size_t i = 0; i < frames; ++i)
            sound[c][i] = float(i % 100000) / 100000.0f * (c == 0 ? 1.0f : -1.0f);
    }
    return sound;
}

// Asks the tap for `frames` frames into fresh buffers; answers the frames
// delivered and appends them to `collected`.
int requestFrames(QVAVPlayerAudioEffectManager& manager, FakeTapSource& source, int frames,
                  Channels* collected = nullptr)
{
    Channels buffers(source.sound.size(), std::vector<float>(std::size_t(frames)));
    std::vector<float*> pointers;
    for (auto& buffer : buffers)
        pointers.push_back(buffer.data());
    const int delivered = manager.process(pointers.data(), int(pointers.size()), frames, source.audio());
    if (collected) {
        collected->resize(buffers.size());
        for (std::size_t c = 0; c < buffers.size(); ++c)
            (*collected)[c].insert((*collected)[c].end(), buffers[c].begin(), buffers[c].begin() + delivered);
    }
    return delivered;
}

struct PostedLevel
{
    float dbValue;
    QString channel;
};

// Records the levels the tap posts while it lives.
struct LevelRecorder
{
    std::vector<PostedLevel> levels;
    platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserverForName(
        QVAVPlayerAudioEffectManager::kDBDataNotification, nullptr,
        [this](const platform::Notification& note) {
            levels.push_back({note.userInfo.value(QVAVPlayerAudioEffectManager::kDbValueKey).toFloat(),
                              note.userInfo.value(QVAVPlayerAudioEffectManager::kChannelKey).toString()});
        });
};

std::shared_ptr<QVSource> sourceWithEffects(const std::function<void(QVAudioRenderParameter&)>& configure)
{
    auto source = QVSource::create();
    configure(*source->parameter()->audioRenderParameter());
    return source;
}

platform::media::MediaTrackInfo soundTrack()
{
    platform::media::MediaTrackInfo track;
    track.mediaType = platform::media::MediaType::Audio;
    track.channels = 2;
    track.sampleRate = 44100;
    return track;
}

} // namespace

TEST(QVAVPlayerAudioEffectManager, RequestsOfWholeBlocksPullOnceAndHandOutWhatWasJustProcessed)
{
    auto manager = std::make_shared<QVAVPlayerAudioEffectManager>();
    FakeTapSource source{rampSound(2, 10000)};
    Channels out;
    for (int call = 1; call <= 3; ++call) {
        ASSERT_EQ(requestFrames(*manager, source, 1024, &out), 1024);
        EXPECT_EQ(source.pulls.size(), std::size_t(call));
        EXPECT_EQ(manager->processIndex(), std::uint64_t(1024 * call));
        EXPECT_EQ(manager->useIndex(), manager->processIndex());
        EXPECT_EQ(manager->endIndex(), manager->processIndex());
    }
    EXPECT_EQ(manager->effectManagerArr().size(), 2u);
    EXPECT_EQ(manager->cacheDatas().size(), 2u);
    EXPECT_EQ(manager->cacheDatas()[0].size(), QVAVPlayerAudioEffectManager::kRingSamples);
}

TEST(QVAVPlayerAudioEffectManager, RequestsOfAThousandFramesPullTwiceFirstThenOnce)
{
    auto manager = std::make_shared<QVAVPlayerAudioEffectManager>();
    FakeTapSource source{rampSound(2, 20000)};
    ASSERT_EQ(requestFrames(*manager, source, 1000), 1000);
    EXPECT_EQ(source.pulls, (std::vector<int>{1000, 1000}));
    EXPECT_EQ(manager->endIndex(), 2000u);
    EXPECT_EQ(manager->processIndex(), 1536u);
    EXPECT_EQ(manager->useIndex(), 1000u);
    for (int call = 2; call <= 6; ++call) {
        ASSERT_EQ(requestFrames(*manager, source, 1000), 1000);
        EXPECT_EQ(source.pulls.size(), std::size_t(call + 1)) << "call " << call;
    }
}

TEST(QVAVPlayerAudioEffectManager, WithEffectsOffTheSoundPassesUnchanged)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<QVSource> source;
        int requestFrames;
    };
    const std::vector<Case> cases = {
        {"no source, 1000-frame requests", nullptr, 1000},
        {"source with effects off, 441-frame requests", QVSource::create(), 441},
        {"no source, requests beyond the ring", nullptr, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto manager = std::make_shared<QVAVPlayerAudioEffectManager>();
        manager->setSource(c.source);
        const std::size_t frames = 60000;
        FakeTapSource source{rampSound(2, frames)};
        Channels out;
        while (requestFrames(*manager, source, c.requestFrames, &out) == c.requestFrames) {
        }
        ASSERT_EQ(out.size(), 2u);
        ASSERT_GT(out[0].size(), frames - std::size_t(c.requestFrames) - 512);
        for (std::size_t channel = 0; channel < 2; ++channel) {
            for (std::size_t i = 0; i < out[channel].size(); ++i)
                ASSERT_EQ(out[channel][i], source.sound[channel][i])
                    << "channel " << channel << " frame " << i;
        }
    }
}

TEST(QVAVPlayerAudioEffectManager, ASourceThatRunsDryEndsThePulls)
{
    auto manager = std::make_shared<QVAVPlayerAudioEffectManager>();
    FakeTapSource empty{Channels(2)};
    EXPECT_EQ(requestFrames(*manager, empty, 1024), 0);
    EXPECT_EQ(empty.pulls.size(), 1u);

    FakeTapSource shortSound{rampSound(2, 1500)};
    EXPECT_EQ(requestFrames(*manager, shortSound, 1024), 1024);
    EXPECT_EQ(requestFrames(*manager, shortSound, 1024), 0);
    EXPECT_EQ(shortSound.pulls, (std::vector<int>{1024, 1024, 1024}));
}

TEST(QVAVPlayerAudioEffectManager, PostsTheLevelOfEveryBlockPerChannel)
{
    const auto constant = [](std::size_t frames, float value) {
        return std::vector<float>(frames, value);
    };
    std::vector<float> square(1024);
    for (std::size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 16) % 2 ? 1.0f : -1.0f;
    struct Case
    {
        const char* name;
        Channels sound;
        std::vector<QString> channels;
        float dbValue;
    };
    const std::vector<Case> cases = {
        {"stereo 0.5", {constant(512, 0.5f), constant(512, 0.5f)}, {"left", "right"}, -6.0206f},
        {"full-scale square", {square, square}, {"left", "right", "left", "right"}, 0.0f},
        {"mono", {constant(512, 0.5f)}, {"left"}, -6.0206f},
        {"silent right", {constant(512, 0.5f), constant(512, 0)}, {"left"}, -6.0206f},
        {"silence", {constant(512, 0), constant(512, 0)}, {}, 0.0f},
        {"third channel",
         {constant(512, 0.5f), constant(512, 0.5f), constant(512, 0.5f)},
         {"left", "right"},
         -6.0206f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto manager = std::make_shared<QVAVPlayerAudioEffectManager>();
        FakeTapSource source{c.sound};
        LevelRecorder recorder;
        const int frames = int(c.sound.front().size());
        ASSERT_EQ(requestFrames(*manager, source, frames), frames);
        ASSERT_EQ(recorder.levels.size(), c.channels.size());
        for (std::size_t i = 0; i < c.channels.size(); ++i) {
            EXPECT_EQ(recorder.levels[i].channel, c.channels[i]);
            EXPECT_NEAR(recorder.levels[i].dbValue, c.dbValue, 0.01);
        }
    }
}

TEST(QVAVPlayerAudioEffectManager, RunsTheSourcesEqualiserPerChannel)
{
    auto manager = std::make_shared<QVAVPlayerAudioEffectManager>();
    // The clip owns the player that owns the manager, which holds the clip
    // weakly and its settings as they were when it was set: the clip may go
    // first.
    manager->setSource(sourceWithEffects([](QVAudioRenderParameter& parameter) {
        parameter.setEnableEQFilter(true);
        parameter.setAudioPeakEffectType(QVAudioRenderParameter::kEQEffectCustom);
        parameter.setS1KGain(6);
    }));
    EXPECT_EQ(manager->source(), nullptr);
    const std::vector<float> tone = EffectSignals::sine(1000, 0.25, 44100);
    FakeTapSource source{Channels{tone, tone}};
    Channels out;
    while (requestFrames(*manager, source, 1024, &out) == 1024) {
    }
    const std::vector<float> settled(out[1].end() - 22050, out[1].end());
    const double gain = vdtest::ToneAnalysis::rms(settled, 1) / vdtest::ToneAnalysis::rms(tone, 1);
    EXPECT_NEAR(EffectSignals::decibels(gain), 6.0, 0.5);
    ASSERT_EQ(manager->effectManagerArr().size(), 2u);
    EXPECT_FALSE(manager->effectManagerArr()[1]->shouldInitEqFilter());
    EXPECT_NE(manager->effectManagerArr()[0], manager->effectManagerArr()[1]);
}

TEST(QVAVPlayerAudioEffectManager, RunsTheSourcesVoiceShiftAndNoiseSuppression)
{
    const std::vector<float> tone = EffectSignals::sine(440, 0.5, 3 * 44100);
    const std::vector<float> noise = EffectSignals::whiteNoise(0.2, 6 * 44100);
    const auto lastSecond = [](const std::vector<float>& samples) {
        return std::vector<float>(samples.end() - 44100, samples.end());
    };

    auto shifting = std::make_shared<QVAVPlayerAudioEffectManager>();
    shifting->setSource(sourceWithEffects([](QVAudioRenderParameter& parameter) {
        parameter.setEnablePitchShift(true);
        parameter.setShiftDegree(12.7f);
    }));
    FakeTapSource toneSource{Channels{tone}};
    Channels shifted;
    while (requestFrames(*shifting, toneSource, 1024, &shifted) == 1024) {
    }
    EXPECT_EQ(shifting->effectManagerArr().front()->tones(), 12);
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(lastSecond(shifted[0]), 1, 44100), 880.0, 880.0 * 0.02);

    auto denoising = std::make_shared<QVAVPlayerAudioEffectManager>();
    denoising->setSource(sourceWithEffects([](QVAudioRenderParameter& parameter) {
        parameter.setEnableDenoise(true);
        parameter.setDenoiseLevel(2);
    }));
    FakeTapSource noiseSource{Channels{noise, noise}};
    Channels denoised;
    while (requestFrames(*denoising, noiseSource, 1024, &denoised) == 1024) {
    }
    for (std::size_t channel = 0; channel < 2; ++channel) {
        const double ratio = vdtest::ToneAnalysis::rms(lastSecond(denoised[channel]), 1) /
                             vdtest::ToneAnalysis::rms(lastSecond(noise), 1);
        EXPECT_LE(EffectSignals::decibels(ratio), -10.0) << "channel " << channel;
    }
}

TEST(QVAVPlayerAudioEffectManager, SixteenBitFormsOfTheTapsSamples)
{
    struct Case
    {
        float sample;
        std::int16_t voiceShift;
        std::int16_t denoise;
    };
    for (const Case& c : {Case{1.0f, 32767, 32766}, Case{2.0f, 32767, 32766}, Case{-1.0f, -32768, -32768},
                          Case{-1.5f, -32768, -32768}, Case{NAN, -32768, -32768}, Case{0.0f, -1, -1},
                          Case{0.5f, 16383, 16382}}) {
        EXPECT_EQ(QVAVPlayerAudioEffectManager::voiceShiftSample(c.sample), c.voiceShift) << c.sample;
        EXPECT_EQ(QVAVPlayerAudioEffectManager::denoiseSample(c.sample), c.denoise) << c.sample;
    }
}

TEST(QVAVPlayerAudioEffectManager, ClearingWhileTheTapRunsIsSafe)
{
    auto manager = std::make_shared<QVAVPlayerAudioEffectManager>();
    std::atomic<bool> stop = false;
    std::atomic<int> delivered = 0;
    std::thread tap([&] {
        const std::vector<float> tone = EffectSignals::sine(440, 0.5, 4096);
        const platform::media::SourceAudio endless = [&](float* const* channels, int frames) {
            std::copy_n(tone.begin(), frames, channels[0]);
            std::copy_n(tone.begin(), frames, channels[1]);
            return frames;
        };
        std::vector<float> left(1000), right(1000);
        float* channels[] = {left.data(), right.data()};
        while (!stop) {
            if (manager->process(channels, 2, 1000, endless) == 1000)
                ++delivered;
        }
    });
    QElapsedTimer clock;
    clock.start();
    int clears = 0;
    while (clock.elapsed() < 500 || delivered < 100) {
        manager->clearCacheDatas();
        ++clears;
    }
    stop = true;
    tap.join();
    EXPECT_GT(clears, 100);
    EXPECT_LT(manager->useIndex(), QVAVPlayerAudioEffectManager::kRingSamples);
}

TEST(QVAVPlayerAudioEffectManager, AReleasedTapPassesTheSoundAndLeavesTheLiveListLater)
{
    auto manager = std::make_shared<QVAVPlayerAudioEffectManager>();
    EXPECT_EQ(manager->audioMixWithAssetTrack(platform::media::MediaTrackInfo{}), nullptr);
    const platform::media::AudioMixPtr mix = manager->audioMixWithAssetTrack(soundTrack());
    ASSERT_TRUE(mix && mix->tap);
    EXPECT_TRUE(QVAVPlayerAudioEffectManager::liveManagers().contains(manager));

    FakeTapSource source{rampSound(2, 4000)};
    std::vector<float> left(1000), right(1000);
    float* channels[] = {left.data(), right.data()};
    ASSERT_EQ(mix->tap(channels, 2, 1000, source.audio()), 1000);
    EXPECT_EQ(source.pulls.size(), 2u);

    manager->releaseEffectManager();
    EXPECT_EQ(mix->tap(channels, 2, 1000, source.audio()), 1000);
    EXPECT_EQ(source.pulls.size(), 3u);
    EXPECT_EQ(left[0], source.sound[0][2000]);
    EXPECT_EQ(manager->useIndex(), 1000u);

    EXPECT_TRUE(QVAVPlayerAudioEffectManager::liveManagers().contains(manager));
    EXPECT_TRUE(vdtest::waitUntil(
        [&] { return !QVAVPlayerAudioEffectManager::liveManagers().contains(manager); }, 10000));

    const std::weak_ptr<QVAVPlayerAudioEffectManager> gone = manager;
    manager.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(mix->tap(channels, 2, 1000, source.audio()), 1000);
    EXPECT_EQ(left[0], source.sound[0][3000]);
}
