#include "engine/decode/QVAudioControl.h"
#include "engine/decode/QVAVPlayerAudioEffectManager.h"

#include "platform/foundation/NotificationCenter.h"

#include "support/PlayerChecks.h"
#include "support/QtApp.h"
#include "support/ToneAnalysis.h"
#include "tests/engine/decode/DecoderFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

using engine::QVAudioControl;
using platform::audio::PlaybackStream;
using AudioControlLevelKeys = engine::QVAVPlayerAudioEffectManager;

namespace {

// The levels posted while it lives, as (channel, decibels).
class PostedLevels
{
public:
    PostedLevels()
        : m_token(platform::NotificationCenter::defaultCenter().addObserverForName(
              AudioControlLevelKeys::kDBDataNotification, nullptr,
              [this](const platform::Notification& note) {
                  std::lock_guard lock(m_mutex);
                  m_levels.emplace_back(
                      note.userInfo.value(AudioControlLevelKeys::kChannelKey).toString().toStdString(),
                      note.userInfo.value(AudioControlLevelKeys::kDbValueKey).toDouble());
              }))
    {}
    std::vector<std::pair<std::string, double>> levels()
    {
        std::lock_guard lock(m_mutex);
        return m_levels;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<std::string, double>> m_levels;
    platform::ObserverToken m_token;
};

// Streams that are made but never started: an output that is built and
// silent, without the sound server.
std::unique_ptr<PlaybackStream> audioControlIdleStream(const QVAudioControl::StreamRequest& request,
                                                       PlaybackStream::FillCallback fill, platform::Error*)
{
    return std::make_unique<PlaybackStream>(
        QString(),
        platform::audio::StreamFormat{platform::audio::SampleFormat::Float32, request.sampleRate, 1},
        std::move(fill));
}

// Tests that play through the test sound server's speakers.
class QVAudioControlSoundTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(vdtest::SpeakersMonitor::makeDefaultOutput()); }
};

} // namespace

TEST(QVAudioControlTest, PostsTheLevelOfEachSideThatSounds)
{
    struct Case
    {
        const char* name;
        std::uint32_t channels;
        std::vector<float> samples; // interleaved
        std::vector<std::pair<std::string, double>> posted;
    };
    const std::vector<Case> cases{
        {"full-scale square", 1, {1, -1, 1, -1, 1, -1, 1, -1}, {{"left", 0.0}, {"right", 0.0}}},
        {"constant 0.1", 1, std::vector<float>(64, 0.1f), {{"left", -20.0}, {"right", -20.0}}},
        {"silence", 1, std::vector<float>(64, 0.0f), {}},
        {"stereo, left only", 2, {0.1f, 0, 0.1f, 0, 0.1f, 0, 0.1f, 0}, {{"left", -20.0}}},
        // One entry per render: the right side's level replaces the left's.
        {"stereo, both sides", 2, {1, 0.1f, -1, 0.1f, 1, 0.1f, -1, 0.1f}, {{"right", -20.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVAudioControl control(audioControlIdleStream);
        control.setNumOutputChannels(c.channels);
        std::vector<float> out = c.samples;
        PostedLevels posted;
        EXPECT_EQ(control.renderFrames(std::uint32_t(out.size() / c.channels), out.data()), 0);
        const auto levels = posted.levels();
        ASSERT_EQ(levels.size(), c.posted.size());
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].first, c.posted[i].first);
            EXPECT_NEAR(levels[i].second, c.posted[i].second, 1e-5);
        }
        EXPECT_EQ(out, c.samples) << "not playing: nothing written";
    }
}

TEST(QVAudioControlTest, TriesFortyEightKilohertzWhenTheFirstRateIsRefused)
{
    for (const bool refuseBoth : {false, true}) {
        SCOPED_TRACE(refuseBoth ? "both refused" : "first refused");
        std::vector<std::pair<std::uint32_t, std::uint32_t>> requests;
        const auto maker = [&](const QVAudioControl::StreamRequest& request,
                               PlaybackStream::FillCallback fill,
                               platform::Error* error) -> std::unique_ptr<PlaybackStream> {
            requests.emplace_back(request.sampleRate, request.bufferFrames);
            if (requests.size() == 1 || refuseBoth) {
                *error = platform::Error::make(PlaybackStream::kErrorDomain, 7, QStringLiteral("refused"));
                return nullptr;
            }
            return audioControlIdleStream(request, std::move(fill), error);
        };
        const decodetest::DecoderMessages messages;
        QVAudioControl control(maker);
        const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected{{44100, 512}, {48000, 800}};
        EXPECT_EQ(requests, expected);
        EXPECT_TRUE(messages.lines().contains(QStringLiteral("sampleRate 支持 48000")));
        EXPECT_EQ(messages.lines().contains(QStringLiteral("AudioUnitSetProperty eror with status:7")),
                  refuseBoth);
        EXPECT_TRUE(control.activated());

        // Built once: later changes do not rebuild it.
        control.setSamplingRate(22050);
        EXPECT_TRUE(control.activateAudioSession());
        EXPECT_EQ(requests.size(), 2u);
        EXPECT_FALSE(control.play()) << "a stream that does not run cannot start";
        EXPECT_FALSE(control.playing());
        EXPECT_FALSE(control.latencySeconds());
    }
}

TEST_F(QVAudioControlSoundTest, WritesTheBlocksSamplesAtTheVolumeOnlyWhilePlaying)
{
    QVAudioControl control;
    ASSERT_TRUE(control.play());
    EXPECT_TRUE(control.playing());
    std::vector<float> out(256, 0.25f);
    control.renderFrames(256, out.data());
    EXPECT_EQ(out, std::vector<float>(256, 0.25f)) << "no block: nothing written";

    control.setOutputBlock([](float* buffer, std::uint32_t frames, std::uint32_t channels) {
        std::fill(buffer, buffer + frames * channels, 0.8f);
    });
    control.setVolume(0.5f);
    PostedLevels posted;
    control.renderFrames(256, out.data());
    EXPECT_EQ(out, std::vector<float>(256, 0.4f)) << "half of what the block gave";
    ASSERT_FALSE(posted.levels().empty());
    EXPECT_NEAR(posted.levels().front().second, 20 * std::log10(0.8), 1e-5) << "the level before the volume";

    control.pause();
    EXPECT_FALSE(control.playing());
    std::fill(out.begin(), out.end(), 0.25f);
    control.renderFrames(256, out.data());
    EXPECT_EQ(out, std::vector<float>(256, 0.25f)) << "paused: nothing written";
}

TEST_F(QVAudioControlSoundTest, ATonesBlockIsHeardUntilPaused)
{
    using vdtest::ToneAnalysis;
    constexpr int kRate = vdtest::SpeakersMonitor::kRate;
    // The server's requests for sound, counted on their way to the output.
    std::atomic<long> asked{0};
    QVAudioControl control([&](const QVAudioControl::StreamRequest& request,
                               PlaybackStream::FillCallback fill, platform::Error* error) {
        return QVAudioControl::defaultStreamMaker()(
            request,
            [&asked, fill](void* data, std::size_t bytes) {
                asked += long(bytes);
                fill(data, bytes);
            },
            error);
    });
    std::atomic<long> frame{0};
    control.setOutputBlock([&](float* buffer, std::uint32_t frames, std::uint32_t channels) {
        for (std::uint32_t i = 0; i < frames * channels; ++i)
            buffer[i] = float(0.5 * std::sin(2 * M_PI * 1000.0 * double(frame++) / kRate));
    });
    const auto heard = [] {
        return ToneAnalysis::longestSoundingRun(vdtest::SpeakersMonitor::listen(0.5), 1);
    };

    const auto sounding = [](double level) {
        return level > 0.05;
    };
    ASSERT_TRUE(control.play());
    ASSERT_TRUE(vdtest::waitForSpeakersLevel(sounding));
    std::vector<float> sound = heard();
    ASSERT_GT(sound.size(), std::size_t(kRate / 10));
    EXPECT_NEAR(ToneAnalysis::frequency(sound, 1, kRate), 1000, 10);
    EXPECT_NEAR(ToneAnalysis::rms(sound, 1), 0.5 / std::sqrt(2.0), 0.05);
    ASSERT_TRUE(control.latencySeconds());
    EXPECT_LT(*control.latencySeconds(), 0.2);

    control.pause();
    EXPECT_TRUE(vdtest::waitForSpeakersLevel([](double level) { return level < 1e-4; }));
    EXPECT_LT(ToneAnalysis::rms(vdtest::SpeakersMonitor::listen(0.4), 1), 1e-4) << "paused";
    const long atPause = asked;
    vdtest::spin(100);
    EXPECT_EQ(asked.load(), atPause) << "the server asks a stopped output for nothing";

    // Playing again before the pause's delayed stop keeps the sound going.
    ASSERT_TRUE(control.play());
    control.pause();
    ASSERT_TRUE(control.play());
    ASSERT_TRUE(vdtest::waitForSpeakersLevel(sounding));
    sound = heard();
    ASSERT_GT(sound.size(), std::size_t(kRate / 10));
    EXPECT_NEAR(ToneAnalysis::frequency(sound, 1, kRate), 1000, 10);
}
