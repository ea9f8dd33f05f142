#include "engine/decode/VideoDecode.h"

#include "DecoderFixtures.h"

extern "C" {
#include <libavutil/mem.h>
}

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <map>
#include <thread>

using namespace engine;

namespace {

// The frame rate of "gop10.mkv".
constexpr int kGopMovieRate = 10;

QByteArray lumaOf(const AVFrameData& record)
{
    QByteArray luma;
    for (int y = 0; record.plane0 && y < record.height; ++y)
        luma.append(reinterpret_cast<const char*>(record.plane0) + y * record.stride0, record.width);
    return luma;
}

int slotOf(const AVFrameData& record)
{
    return int(std::lround(record.displayTime * kGopMovieRate));
}

std::vector<int> slotsDownFrom(int newest, int count)
{
    std::vector<int> slotsDown;
    for (int slot = newest; slot > newest - count; --slot)
        slotsDown.push_back(slot);
    return slotsDown;
}

class ReversePlayback : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        gopMovie = decodetest::decoderFixture("gop10.mkv");
        longGopMovie = decodetest::decoderFixture("longgop.mp4");
        made = !gopMovie.isEmpty() && !longGopMovie.isEmpty();
        if (!made)
            return;
        // The frames as forward reading shows them, by slot.
        VideoDecode forward;
        made = forward.openFile(gopMovie, 2, 44100);
        for (int slot = 0; made && slot < 100; ++slot) {
            made = forward.readNextFrame();
            AVFrameData record = forward.currentVideoFrame();
            forwardLuma[slotOf(record)] = lumaOf(record);
            releaseFrame(record);
        }
    }
    void SetUp() override { ASSERT_TRUE(made) << "the movies could not be made or read"; }

    static inline QString gopMovie;
    static inline QString longGopMovie;
    static inline std::map<int, QByteArray> forwardLuma;
    static inline bool made = false;
};

TEST_F(ReversePlayback, TicksShowEveryFrameFromTheEndDownToTheFloorAsReadForward)
{
    ASSERT_EQ(forwardLuma.size(), 100u);
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(gopMovie, 2, 44100));
    decoder.beginReverse(0, 10);
    // Ticks in the middle of each frame's time: the first still shows the
    // newest frame, each later one the next older frame.
    for (int tick = 0; tick <= 100; ++tick) {
        SCOPED_TRACE(tick);
        decoder.refillReverseFrames();
        AVFrameData record = decoder.reverseFrameAtTime((float(tick) + 0.5f) / kGopMovieRate);
        const int expected = tick == 0 ? 99 : 100 - tick;
        ASSERT_EQ(record.kind, AVFrameData::PlanarYUV420);
        ASSERT_GE(record.width, 1);
        EXPECT_EQ(slotOf(record), expected);
        EXPECT_TRUE(lumaOf(record) == forwardLuma[expected]);
        releaseFrame(record);
    }
    // Past the floor: the last frame stands in for a moment, then nothing.
    AVFrameData standIn = decoder.reverseFrameAtTime(10.15f);
    EXPECT_EQ(slotOf(standIn), 0);
    EXPECT_TRUE(lumaOf(standIn) == forwardLuma[0]);
    releaseFrame(standIn);
    AVFrameData after = decoder.reverseFrameAtTime(10.6f);
    EXPECT_EQ(after.width, 0);
    EXPECT_EQ(after.plane0, nullptr);
    EXPECT_NEAR(after.displayTime, -0.6f, 1e-5);
}

TEST_F(ReversePlayback, EachFrameIsListedOnceNewestFirstAndWindowsStartAtKeyFrames)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(gopMovie, 2, 44100));
    decoder.beginReverse(0, 10);
    // One window: from the key frame at 7.5 s (the one before 9 s) to 10 s.
    decoder.refillReverseFrames();
    std::vector<int> shownSlots;
    for (AVFrameData record = decoder.popReverseRGBAFrame(); record.width > 0;
         record = decoder.popReverseRGBAFrame()) {
        shownSlots.push_back(slotOf(record));
        av_free(record.data);
    }
    EXPECT_EQ(shownSlots, slotsDownFrom(99, 25));

    // The rest, window by window, down to the floor.
    for (int call = 0; call < 100; ++call) {
        decoder.refillReverseFrames();
        AVFrameData record = decoder.popReverseRGBAFrame();
        if (record.width <= 0)
            break;
        shownSlots.push_back(slotOf(record));
        av_free(record.data);
    }
    EXPECT_EQ(shownSlots, slotsDownFrom(99, 100));
}

TEST_F(ReversePlayback, PreparingDecodesTheFirstWindowFromTheElapsedTime)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(gopMovie, 2, 44100));
    decoder.prepareReverse(0, 10, 2.05f);
    AVFrameData record = decoder.fetchReverseFrame(2.15f);
    EXPECT_EQ(slotOf(record), 79);
    EXPECT_TRUE(lumaOf(record) == forwardLuma[79]);
    releaseFrame(record);

    // Popping by time from the end of the 12 s file: newer frames are
    // dropped, an older one waits.
    ASSERT_NEAR(decoder.duration(), 12.0f, 1e-3);
    AVFrameData popped = decoder.popReverseRGBAFrameAt(4.45f); // 7.55 s
    EXPECT_EQ(slotOf(popped), 77);
    av_free(popped.data);
    EXPECT_EQ(decoder.popReverseRGBAFrameAt(4.0f).width, 0); // 8 s: 7.6 s is over 0.2 s older
    popped = decoder.popReverseRGBAFrameAt(4.45f);
    EXPECT_EQ(slotOf(popped), 76);
    av_free(popped.data);
}

TEST_F(ReversePlayback, PoppedFramesAreTheForwardPicturesInRgba)
{
    VideoDecode forward;
    ASSERT_TRUE(forward.openFile(gopMovie, 2, 44100));
    ASSERT_TRUE(forward.readFrameAtTime(9.9f));
    AVFrameData rgb = forward.currentRGBFrame();
    ASSERT_NE(rgb.data, nullptr);

    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(gopMovie, 2, 44100));
    decoder.beginReverse(0, 10);
    decoder.refillReverseFrames();
    AVFrameData rgba = decoder.popReverseRGBAFrame();
    ASSERT_NE(rgba.data, nullptr);
    EXPECT_EQ(slotOf(rgba), 99);
    EXPECT_EQ(rgba.stride0, 4 * rgba.width);
    EXPECT_EQ(rgba.size, 4 * rgba.width * rgba.height);
    ASSERT_EQ(rgba.width, rgb.width);
    ASSERT_EQ(rgba.height, rgb.height);
    // Two scalers, two filters: alike within a little, pixel by pixel.
    const auto* a = static_cast<const std::uint8_t*>(rgba.data);
    const auto* b = static_cast<const std::uint8_t*>(rgb.data);
    double difference = 0;
    for (int p = 0; p < rgb.width * rgb.height; ++p)
        for (int c = 0; c < 3; ++c)
            difference += std::abs(int(a[4 * p + c]) - int(b[3 * p + c]));
    EXPECT_LT(difference / (rgb.width * rgb.height * 3), 6.0);
    EXPECT_EQ(a[3], 255);
    EXPECT_FLOAT_EQ(decoder.reverseDuration(), rgba.displayTime);
    av_free(rgba.data);
    std::free(rgb.data);
}

TEST_F(ReversePlayback, StopDuringAFillReleasesTheWindowInsteadOfListingIt)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(longGopMovie, 2, 44100));
    decoder.beginReverse(0, 10);
    std::thread filler([&] { decoder.refillReverseFrames(); });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!decoder.videoBusy() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    EXPECT_TRUE(decoder.videoBusy()); // the window of 300 frames is being decoded
    decoder.stopReverse();
    filler.join();
    AVFrameData record = decoder.fetchReverseFrame(0.5f);
    EXPECT_EQ(record.width, 0);
    EXPECT_EQ(decoder.popReverseRGBAFrame().width, 0);
    decoder.refillReverseFrames(); // stopped: decodes nothing
    EXPECT_EQ(decoder.popReverseRGBAFrame().width, 0);
}

TEST_F(ReversePlayback, WaitingForFramesEndsOnStop)
{
    VideoDecode decoder;
    ASSERT_TRUE(decoder.openFile(gopMovie, 2, 44100));
    decoder.beginReverse(0, 10);
    auto waiting = std::async(std::launch::async, [&] { decoder.waitForReverseFrames(); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    decoder.stopReverse();
    EXPECT_EQ(waiting.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

} // namespace
