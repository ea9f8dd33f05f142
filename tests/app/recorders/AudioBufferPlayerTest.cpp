#include "app/recorders/AudioBufferPlayer.h"

#include "support/QtApp.h"
#include "support/SoundServerFixture.h"
#include "support/ToneAnalysis.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace app {

TEST(AudioBufferPlayerFormatTest, BuffersFollowTheFormat)
{
    const auto player = AudioBufferPlayer::withSecondsPerBuffer(44100, 2, 16, 0.1);
    EXPECT_EQ(player->packetsPerBuffer(), 4410u);
    EXPECT_EQ(player->bytesPerBuffer(), 17640u);
    const AudioBufferPlayer::AudioFormat& format = player->audioFormat();
    EXPECT_EQ(format.sampleRate, 44100);
    EXPECT_EQ(format.channelsPerFrame, 2u);
    EXPECT_EQ(format.bitsPerChannel, 16u);
    EXPECT_EQ(format.framesPerPacket, 1u);
    EXPECT_EQ(format.bytesPerFrame, 4u);
    EXPECT_EQ(format.bytesPerPacket, 4u);
    EXPECT_FLOAT_EQ(player->gain(), 1.0f);
    EXPECT_FALSE(player->isPlaying());

    AudioBufferPlayer odd(44100, 2, 12, 1024);
    odd.setBlock([](AudioBufferPlayer::AudioQueueBuffer& buffer, const auto&) {
        buffer.audioDataByteSize = buffer.audioDataBytesCapacity;
    });
    EXPECT_FALSE(odd.start());
    EXPECT_FALSE(odd.isPlaying());
}

class AudioBufferPlayerTest : public vdtest::SoundServerTest
{
protected:
    // A 700 Hz tone at `amplitude` of full scale, 16-bit stereo at 44.1 kHz,
    // each buffer filled whole; counts the fills made on this thread.
    AudioBufferPlayer::Block tone(double amplitude)
    {
        return [this, amplitude,
                caller = std::this_thread::get_id()](AudioBufferPlayer::AudioQueueBuffer& buffer,
                                                     const AudioBufferPlayer::AudioFormat& format) {
            if (std::this_thread::get_id() == caller)
                ++fillsOnThisThread;
            ++fills;
            auto* out = reinterpret_cast<int16_t*>(buffer.audioData.data());
            const uint32_t frames = buffer.audioDataBytesCapacity / format.bytesPerFrame;
            for (uint32_t i = 0; i < frames; ++i) {
                const auto v =
                    int16_t(32767 * amplitude * std::sin(2 * M_PI * 700.0 * double(frame++) / 44100));
                out[2 * i] = out[2 * i + 1] = v;
            }
            buffer.audioDataByteSize = frames * format.bytesPerFrame;
        };
    }

    // The loudness of the monitor's last tenth of a second.
    static double recentLoudness(vdtest::OutputRecording& monitor)
    {
        const std::vector<float> samples = monitor.samples();
        const size_t tail = std::min<size_t>(samples.size(), 2 * 4410);
        return vdtest::ToneAnalysis::rms({samples.end() - long(tail), samples.end()}, 2);
    }

    std::atomic<int> fills{0};
    std::atomic<int> fillsOnThisThread{0};
    std::atomic<long> frame{0};
};

TEST_F(AudioBufferPlayerTest, PrimesItsThreeBuffersOncePerStart)
{
    AudioBufferPlayer player(44100, 2, 16, 4410);
    player.setBlock(tone(0.3));
    player.stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(fills, 0) << "a stop before the start asks for nothing";

    ASSERT_TRUE(player.start());
    ASSERT_TRUE(player.start());
    EXPECT_TRUE(player.isPlaying());
    EXPECT_EQ(fillsOnThisThread, AudioBufferPlayer::kBufferCount);
    // The stream takes the buffers and hands them back to be filled again.
    EXPECT_TRUE(vdtest::waitUntil([&] { return fills > 2 * AudioBufferPlayer::kBufferCount; }, 5000));

    player.stop();
    EXPECT_FALSE(player.isPlaying());
    const int afterStop = fills;
    vdtest::spin(300);
    EXPECT_EQ(fills, afterStop) << "a stopped player asks for nothing";
    ASSERT_TRUE(player.start());
    EXPECT_EQ(fillsOnThisThread, 2 * AudioBufferPlayer::kBufferCount) << "a new start primes again";
}

TEST_F(AudioBufferPlayerTest, PlaysTheToneToTheDefaultOutputAtItsGain)
{
    vdtest::OutputRecording monitor(kSpeakers);
    ASSERT_TRUE(monitor.start());
    const auto player = AudioBufferPlayer::withSecondsPerBuffer(44100, 2, 16, 0.05);
    player->setBlock(tone(0.4));
    ASSERT_TRUE(player->start());
    ASSERT_TRUE(vdtest::waitUntil([&] { return frame > 44100; }, 5000));
    const double full = recentLoudness(monitor);
    EXPECT_NEAR(full, 0.4 / std::sqrt(2.0), 0.05);

    player->setGain(0.25f);
    EXPECT_FLOAT_EQ(player->gain(), 0.25f);
    EXPECT_TRUE(
        vdtest::waitUntil([&] { return std::abs(recentLoudness(monitor) / full - 0.25) < 0.05; }, 5000))
        << recentLoudness(monitor) / full;
    player->stop();
    monitor.stop();

    const std::vector<float> samples = vdtest::ToneAnalysis::longestSoundingRun(monitor.samples(), 2);
    ASSERT_GT(samples.size(), 2u * 22050) << "half a second of sound without a gap";
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(samples, 2, 44100), 700.0, 10.0);
}

} // namespace app
