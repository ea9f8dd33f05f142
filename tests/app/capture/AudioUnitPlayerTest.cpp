#include "app/capture/AudioUnitPlayer.h"
#include "platform/audio/AudioStream.h"

#include "support/QtApp.h"
#include "support/SoundServerFixture.h"
#include "support/ToneAnalysis.h"

#include <atomic>
#include <cmath>

namespace app {

TEST(AudioUnitPlayerFormatTest, FormatAndPartialFills)
{
    AudioUnitPlayer player(44100, 2, 16, 1024);
    EXPECT_EQ(player.audioFormat().bytesPerFrame, 4u);
    EXPECT_EQ(player.audioFormat().bytesPerPacket, 4u);
    EXPECT_EQ(player.audioFormat().framesPerPacket, 1u);
    EXPECT_EQ(AudioUnitPlayer::withSecondsPerBuffer(44100, 2, 16, 0.5)->packetsPerBuffer(), 22050u);

    // A block that fills only the first half leaves the rest silent.
    std::vector<char> buffer(400, 0x55);
    EXPECT_EQ(player.render(buffer.data(), buffer.size()), 0);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), 400) << "no block: silence";
    uint32_t frames = 0;
    player.setBlock([&](AudioUnitPlayer&, uint32_t count, void* data, size_t bytes) {
        frames = count;
        std::memset(data, 0x11, bytes / 2);
        return 7;
    });
    std::fill(buffer.begin(), buffer.end(), 0x55);
    EXPECT_EQ(player.render(buffer.data(), buffer.size()), 7);
    EXPECT_EQ(frames, 100u);
    EXPECT_EQ(std::count(buffer.begin(), buffer.begin() + 200, 0x11), 200);
    EXPECT_EQ(std::count(buffer.begin() + 200, buffer.end(), 0), 200);

    AudioUnitPlayer odd(44100, 2, 12, 1024);
    EXPECT_FALSE(odd.start());
}

using AudioUnitPlayerTest = vdtest::SoundServerTest;

TEST_F(AudioUnitPlayerTest, PlaysThroughTheDefaultOutput)
{
    vdtest::OutputRecording monitor(kSpeakers);
    ASSERT_TRUE(monitor.start());
    AudioUnitPlayer player(44100, 2, 16, 0);
    std::atomic<long> frame{0};
    player.setBlock([&](AudioUnitPlayer&, uint32_t frames, void* data, size_t) {
        auto* out = static_cast<int16_t*>(data);
        for (uint32_t i = 0; i < frames; ++i) {
            const auto v = int16_t(12000 * std::sin(2 * M_PI * 700.0 * double(frame++) / 44100));
            out[2 * i] = out[2 * i + 1] = v;
        }
        return 0;
    });
    ASSERT_TRUE(player.start());
    EXPECT_TRUE(vdtest::waitUntil([&] { return frame > 44100; }, 5000));
    EXPECT_TRUE(player.stop());
    monitor.stop();
    const std::vector<float> samples = vdtest::ToneAnalysis::longestSoundingRun(monitor.samples(), 2);
    ASSERT_GT(samples.size(), 2u * 4410) << "at least 0.1 s of sound";
    EXPECT_NEAR(vdtest::ToneAnalysis::frequency(samples, 2, 44100), 700.0, 10.0);
}

} // namespace app
