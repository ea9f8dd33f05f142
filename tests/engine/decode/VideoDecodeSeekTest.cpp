#include "DecoderFixtures.h"

#include "engine/decode/VideoDecode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace engine;
using decodetest::decoderFixture;

namespace {

float currentFrameTime(VideoDecode& decoder)
{
    AVFrameData record = decoder.currentVideoFrame();
    const float time = record.time;
    releaseFrame(record);
    return time;
}

} // namespace

TEST(VideoDecodeSeek, InterruptionEndsAWaitingSeekAtOnce)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(decoderFixture("longgop.mp4"), 2, 44100));
    using Clock = std::chrono::steady_clock;

    // A long read holds the decoder: the last frame of a group of 1200.
    auto reading = std::async(std::launch::async, [&] {
        const bool read = decoder.readFrameAtTime(9.99f);
        return std::make_pair(read, Clock::now());
    });
    while (!decoder.videoBusy() && reading.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        std::this_thread::yield();
    ASSERT_TRUE(decoder.videoBusy()) << "the read ended before the seek could wait for it";
    auto waiting = std::async(std::launch::async, [&] {
        const bool moved = decoder.seek(true, false, 1);
        return std::make_pair(moved, Clock::now());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto interrupting = std::async(std::launch::async, [&] { return decoder.seekInterrupting(5); });

    const auto [moved, waitEnded] = waiting.get();
    const auto [read, readEnded] = reading.get();
    EXPECT_FALSE(moved);
    EXPECT_TRUE(read);
    EXPECT_LT(waitEnded, readEnded);
    EXPECT_TRUE(interrupting.get());
    EXPECT_NEAR(currentFrameTime(decoder), 5, 0.001);

    // Until clearStop, seeks that heed the stop refuse.
    EXPECT_FALSE(decoder.seekUnlessStopped(true, 2));
    decoder.clearStop();
    EXPECT_TRUE(decoder.seekUnlessStopped(true, 2));
    EXPECT_NEAR(currentFrameTime(decoder), 2, 0.001);
}

TEST(VideoDecodeSeek, FlashVideoInSwfNeverSeeks)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(decoderFixture("flash.swf"), 2, 44100));
    ASSERT_FALSE(decoder.videoFailed());
    ASSERT_TRUE(decoder.readFrameAtTime(0.2f));
    EXPECT_FALSE(decoder.seek(true, false, 1.2f));
    EXPECT_FALSE(decoder.seekInterrupting(1.2f));
    EXPECT_NEAR(currentFrameTime(decoder), 0.2f, 0.001);
}

TEST(VideoDecodeSeek, AFastSeekNearThePictureKeepsItAnAccurateOneShowsItsTargetAndPositionFollowsTheFrame)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(decoderFixture("h264.mp4"), 2, 44100));
    ASSERT_TRUE(decoder.seek(true, false, 2.0f));
    EXPECT_NEAR(currentFrameTime(decoder), 2.0f, 0.001);
    EXPECT_EQ(decoder.frameIndex(), 50);
    ASSERT_TRUE(decoder.seek(false, false, 2.12f));
    EXPECT_NEAR(currentFrameTime(decoder), 2.0f, 0.001) << "fast, near the picture";
    for (const float target : {2.12f, 2.04f, 1.96f}) {
        ASSERT_TRUE(decoder.seek(true, false, target));
        EXPECT_NEAR(currentFrameTime(decoder), target, 0.001) << "accurate, a few pictures either way";
    }
    // Decoding on a little ahead and repositioning further give the same frame
    // as reading there.
    for (const float target : {2.6f, 0.32f, 3.72f}) {
        ASSERT_TRUE(decoder.seek(true, false, target));
        EXPECT_NEAR(currentFrameTime(decoder), target, 0.001);
        EXPECT_EQ(decoder.frameIndex(), std::int64_t(25 * target + 0.001f));
    }
    // Past the end the last frame stays.
    EXPECT_TRUE(decoder.seek(true, false, 30));
    EXPECT_NEAR(currentFrameTime(decoder), 3.96f, 0.001);
}

TEST(VideoDecodeSeek, SoundOnlyFileMovesItsSound)
{
    decodetest::DecoderMessages messages;
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(decoderFixture("tags.mp3"), 2, 44100));
    ASSERT_TRUE(decoder.videoFailed());
    ASSERT_TRUE(decoder.seek(true, false, 1.5f));
    const QStringList lines = messages.lines();
    ASSERT_FALSE(lines.filter("videoTime ").isEmpty()) << lines.join('\n').toStdString();
    const double position = lines.filter("videoTime ").last().section(' ', 1).toDouble();
    EXPECT_LE(position, 1.5);
    EXPECT_GT(position, 1.4);
    EXPECT_EQ(decoder.frameIndex(), std::int64_t(15 * position));

    const auto after = decoder.audioTimeAfter(2.0);
    ASSERT_TRUE(after.has_value());
    EXPECT_GE(after->time, 2.0);
    EXPECT_LT(after->time, 2.1);
}

TEST(VideoDecodeSeek, MappedSeekAndDecodeToASourceTime)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(decoderFixture("h264.mp4"), 2, 44100));
    // Double speed from 1 s: output time 1.5 is source time 2.
    decoder.setSpeedSegments({{1, 2, 0}}, 0);
    ASSERT_TRUE(decoder.seekMapped(true, false, 1.5f));
    EXPECT_NEAR(currentFrameTime(decoder), 2, 0.001);
    EXPECT_EQ(decoder.frameIndex(), 37); // output 1.5 s at 25 frames a second

    ASSERT_TRUE(decoder.seekAndDecode(3.2f));
    EXPECT_NEAR(currentFrameTime(decoder), 3.2, 0.001);
    EXPECT_EQ(decoder.frameIndex(), std::int64_t(25 * decoder.sourceToOutputTime(3.2) + 1e-6));
    // A time inside the current frame leaves it as it is.
    ASSERT_TRUE(decoder.seekAndDecode(3.23f));
    EXPECT_NEAR(currentFrameTime(decoder), 3.2, 0.001);
    ASSERT_TRUE(decoder.seekAndDecode(0.4f));
    EXPECT_NEAR(currentFrameTime(decoder), 0.4, 0.001);
}
