#include "platform/audio/AudioStream.h"
#include "platform/audio/SoundServer.h"

#include "support/QtApp.h"
#include "support/ToneAnalysis.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

using namespace platform::audio;

namespace {

// Collects what a record stream delivers.
struct Recording
{
    std::mutex mutex;
    std::vector<float> samples;

    RecordStream::DataCallback callback()
    {
        return [this](const void* data, size_t bytes) {
            std::lock_guard lock(mutex);
            const auto* f = static_cast<const float*>(data);
            samples.insert(samples.end(), f, f + bytes / sizeof(float));
        };
    }
    std::vector<float> copy()
    {
        std::lock_guard lock(mutex);
        return samples;
    }
    size_t size()
    {
        std::lock_guard lock(mutex);
        return samples.size();
    }
};

// A null sink of the test's own, removed again at the end.
class PlaybackScratchSink
{
public:
    explicit PlaybackScratchSink(const QString& name)
        : m_name(name),
          m_module(SoundServer::shared().loadModule(QStringLiteral("module-null-sink"),
                                                    QStringLiteral("sink_name=%1 rate=44100").arg(name)))
    {}
    ~PlaybackScratchSink() { SoundServer::shared().unloadModule(m_module); }
    PlaybackScratchSink(const PlaybackScratchSink&) = delete;
    PlaybackScratchSink& operator=(const PlaybackScratchSink&) = delete;

    bool loaded() const { return m_module != kInvalidIndex; }
    const QString& name() const { return m_name; }

private:
    QString m_name;
    uint32_t m_module;
};

class AudioStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SoundServer::shared().isConnected()) << "the test sound server is not running";
    }
};

} // namespace

TEST_F(AudioStreamTest, RecordsTheTestToneFromASource)
{
    Recording recording;
    RecordStream stream(QStringLiteral("vd_test_microphone"), {SampleFormat::Float32, 44100, 1},
                        recording.callback());
    platform::Error error;
    ASSERT_TRUE(stream.start(&error)) << error.message().toStdString();
    EXPECT_TRUE(stream.isRunning());
    ASSERT_TRUE(vdtest::waitUntil([&] { return recording.size() >= 44100 / 2; }, 10000));
    stream.stop();
    EXPECT_FALSE(stream.isRunning());
    const size_t atStop = recording.size();
    vdtest::spin(100); // several of the source's buffers would have come by now
    EXPECT_EQ(recording.size(), atStop) << "no data after stop";

    const auto samples = recording.copy();
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(samples, 1, 44100), 440.0, 5.0);
    EXPECT_GT(vdtest::ToneAnalysis::rms(samples, 1), 0.05);
}

TEST_F(AudioStreamTest, PlaysIntoASinkWhoseMonitorRecordsIt)
{
    const PlaybackScratchSink scratch(QStringLiteral("vd_scratch_playback"));
    ASSERT_TRUE(scratch.loaded());
    const QString& sink = scratch.name();

    Recording recording;
    RecordStream record(sink + QStringLiteral(".monitor"), {SampleFormat::Float32, 44100, 2},
                        recording.callback());
    ASSERT_TRUE(record.start());

    // A 1 kHz tone at 16 bits, pulled in whatever pieces the server asks for.
    std::atomic<long> frame{0};
    PlaybackStream playback(sink, {SampleFormat::Int16, 44100, 2}, [&](void* data, size_t bytes) {
        auto* out = static_cast<int16_t*>(data);
        for (size_t i = 0; i < bytes / 4; ++i) {
            const auto v = int16_t(16000 * std::sin(2 * M_PI * 1000.0 * double(frame++) / 44100));
            out[2 * i] = out[2 * i + 1] = v;
        }
    });
    ASSERT_TRUE(playback.start());
    EXPECT_TRUE(vdtest::waitUntil([&] { return frame > 44100 / 2 && recording.size() > 44100; }, 10000));
    playback.stop();
    record.stop();

    // The monitor hears silence until the first played sound arrives.
    const std::vector<float> samples = vdtest::ToneAnalysis::longestSoundingRun(recording.copy(), 2);
    ASSERT_GT(samples.size(), 2u * 4410) << "at least 0.1 s of sound";
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(samples, 2, 44100), 1000.0, 10.0);
    EXPECT_NEAR(vdtest::ToneAnalysis::rms(samples, 2, 1), 16000.0 / 32768 / std::sqrt(2.0), 0.05);
}

TEST_F(AudioStreamTest, ReportsAMissingDeviceAndADeviceThatGoesAway)
{
    RecordStream missing(QStringLiteral("vd_no_such_source"), {}, nullptr);
    platform::Error error;
    EXPECT_FALSE(missing.start(&error));
    EXPECT_EQ(error.domain, AudioStream::kErrorDomain);
    EXPECT_FALSE(missing.isRunning());

    SoundServer& server = SoundServer::shared();
    const uint32_t module = server.loadModule(QStringLiteral("module-null-sink"),
                                              QStringLiteral("sink_name=vd_scratch_vanishing"));
    ASSERT_NE(module, kInvalidIndex);
    std::atomic<bool> failed{false};
    RecordStream stream(QStringLiteral("vd_scratch_vanishing.monitor"), {}, [](const void*, size_t) {});
    stream.setFailureHandler([&] { failed = true; });
    ASSERT_TRUE(stream.start());
    server.unloadModule(module);
    EXPECT_TRUE(vdtest::waitUntil([&] { return failed.load(); }, 10000));
    EXPECT_FALSE(stream.isRunning());
}

TEST_F(AudioStreamTest, ACorkedStreamStopsAskingForSoundUntilUncorked)
{
    const PlaybackScratchSink sink(QStringLiteral("vd_scratch_corking"));
    ASSERT_TRUE(sink.loaded());
    std::atomic<long> asked{0};
    PlaybackStream stream(sink.name(), {SampleFormat::Float32, 44100, 1}, [&](void* data, size_t bytes) {
        std::memset(data, 0, bytes);
        asked += long(bytes / sizeof(float));
    });
    EXPECT_FALSE(stream.latencySeconds()) << "no timing before the stream runs";
    // Corked from the start, the stream asks for one buffer and waits.
    stream.cork();
    ASSERT_TRUE(stream.start());
    vdtest::spin(300);
    EXPECT_LT(asked.load(), 44100 / 5) << "about the 50 ms buffer, not 300 ms of sound";

    stream.uncork();
    const long atUncork = asked;
    ASSERT_TRUE(vdtest::waitUntil([&] { return asked > atUncork + 44100 / 4; }, 10000)) << "playing again";
    ASSERT_TRUE(vdtest::waitUntil([&] { return stream.latencySeconds().has_value(); }, 10000));
    EXPECT_GE(*stream.latencySeconds(), 0.0);
    EXPECT_LT(*stream.latencySeconds(), 0.5);

    // Corking twice needs one uncork.
    stream.cork();
    stream.cork();
    vdtest::spin(100);
    const long corked = asked;
    vdtest::spin(300);
    EXPECT_EQ(asked.load(), corked) << "no requests while corked";
    stream.uncork();
    EXPECT_TRUE(vdtest::waitUntil([&] { return asked > corked + 44100 / 4; }, 10000));
}

TEST_F(AudioStreamTest, AStoppedPlaybackFallsSilentAndTheNextOneOnItsSinkIsHeardAtOnce)
{
    const PlaybackScratchSink scratch(QStringLiteral("vd_scratch_handover"));
    ASSERT_TRUE(scratch.loaded());
    const StreamFormat format{SampleFormat::Float32, 44100, 1};
    const auto heard = [](const PlaybackStream& stream, int64_t frames) {
        const std::optional<int64_t> played = stream.playedFrames();
        return played && *played > frames;
    };

    // A tone, played until the sink's monitor has recorded a quarter of a
    // second of it, then stopped: a tenth of a second later the sink plays
    // silence, what the stream had not played yet gone with it.
    {
        Recording recording;
        RecordStream record(scratch.name() + QStringLiteral(".monitor"), format, recording.callback());
        ASSERT_TRUE(record.start());
        std::atomic<long> frame{0};
        PlaybackStream tone(scratch.name(), format, [&](void* data, size_t bytes) {
            auto* out = static_cast<float*>(data);
            for (size_t i = 0; i < bytes / sizeof(float); ++i)
                out[i] = float(0.5 * std::sin(2 * M_PI * 1000.0 * double(frame++) / 44100));
        });
        ASSERT_TRUE(tone.start());
        ASSERT_TRUE(vdtest::waitUntil([&] { return heard(tone, 44100 / 4); }, 10000));
        tone.stop();
        const size_t atStop = recording.size();
        ASSERT_TRUE(vdtest::waitUntil([&] { return recording.size() > atStop + 44100 / 2; }, 10000));
        const std::vector<float> samples = recording.copy();
        const auto stopped = samples.begin() + long(atStop);
        EXPECT_GT(vdtest::ToneAnalysis::rms({samples.begin(), stopped}, 1), 0.1);
        EXPECT_LT(vdtest::ToneAnalysis::rms({stopped + 44100 / 10, samples.end()}, 1), 0.001);
    }

    // Nothing else plays to the sink or records it now. The next stream comes
    // a moment later, as a clip opens after another closed: by then a sink
    // left alone would sleep on its longest timer.
    vdtest::spin(300);
    QElapsedTimer sinceStart;
    sinceStart.start();
    PlaybackStream next(scratch.name(), format, nullptr);
    ASSERT_TRUE(next.start());
    ASSERT_TRUE(vdtest::waitUntil([&] { return heard(next, 44100 / 20); }, 10000));
    EXPECT_LT(sinceStart.elapsed(), 1000) << "the stream waited for the sink's long timer";
}
