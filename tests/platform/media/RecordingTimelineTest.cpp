#include "platform/media/RecordingTimeline.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::media;

namespace {

constexpr int kTimelineRate = 48000;

// A block of `seconds` of mono sound stamped at `time`, every sample 1.
AudioSample soundBlock(double time, double seconds)
{
    AudioSample block;
    block.channels = 1;
    block.sampleRate = kTimelineRate;
    block.time = time;
    block.samples.assign(size_t(std::lround(seconds * kTimelineRate)), 1.0f);
    return block;
}

// Feeds `blocks` blocks of 20 ms starting at `from`, the i-th stamped with
// `stampError(i)` seconds of error, and returns the samples placed.
template<typename StampError>
std::vector<float> placeBlocks(SoundPlacement& placement, const RecordingTimeline& timeline, double from,
                               int blocks, StampError stampError)
{
    std::vector<float> placed;
    for (int i = 0; i < blocks; ++i) {
        const std::vector<float> out =
            placement.place(soundBlock(from + i * 0.02 + stampError(i), 0.02), timeline);
        placed.insert(placed.end(), out.begin(), out.end());
    }
    return placed;
}

} // namespace

TEST(RecordingTimelineTest, PausesAreCutOutAndTheStopEndsTheLine)
{
    RecordingTimeline timeline;
    EXPECT_FALSE(timeline.mediaTime(5).has_value());
    timeline.start(10);
    timeline.pause(12);
    timeline.pause(12.5); // a second pause while paused changes nothing
    EXPECT_TRUE(timeline.isPaused());
    timeline.resume(15);
    timeline.pause(20);
    timeline.resume(21);
    timeline.stop(30);
    struct Case
    {
        double time;
        std::optional<double> media;
    };
    const Case cases[] = {{9.99, std::nullopt}, {10, 0.0},   {11.5, 1.5},          {13, std::nullopt},
                          {15, 2.0},            {19, 6.0},   {20.5, std::nullopt}, {21, 7.0},
                          {29.5, 15.5},         {30, std::nullopt}};
    for (const Case& c : cases) {
        const std::optional<double> media = timeline.mediaTime(c.time);
        ASSERT_EQ(media.has_value(), c.media.has_value()) << c.time;
        if (media) {
            EXPECT_NEAR(*media, *c.media, 1e-9) << c.time;
        }
    }
}

TEST(RecordingTimelineTest, APauseBeforeTheStartCutsNothing)
{
    RecordingTimeline timeline;
    timeline.pause(1);
    timeline.resume(2);
    timeline.start(3);
    EXPECT_NEAR(*timeline.mediaTime(4), 1.0, 1e-9);
}

TEST(PictureSlotsTest, EveryPictureOfAJitteringSourceKeepsItsSlot)
{
    PictureSlots pictureSlots(30);
    // Grab times wander up to 0.45 of a frame around their slots.
    for (int i = 0; i < 300; ++i) {
        const double jitter = 0.45 * std::sin(i * 1.7);
        const auto placement = pictureSlots.place((i + jitter) / 30.0);
        ASSERT_TRUE(placement.has_value()) << i;
        EXPECT_EQ(placement->slot, i);
        EXPECT_EQ(placement->repeatFrom, i);
    }
}

TEST(PictureSlotsTest, AStallIsFilledAndTheBurstAfterItNeverShowsLate)
{
    PictureSlots pictureSlots(30);
    for (int i = 0; i <= 10; ++i)
        pictureSlots.place(i / 30.0);
    // Nothing for 5 frames, then pictures come in a burst.
    const auto first = pictureSlots.place(16.2 / 30);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->slot, 16);
    EXPECT_EQ(first->repeatFrom, 11);
    // The next picture of the burst may take slot 17, less than a frame late.
    ASSERT_TRUE(pictureSlots.place(16.5 / 30).has_value());
    EXPECT_EQ(pictureSlots.lastSlot(), 17);
    // One more would show more than a frame late: it is left out.
    EXPECT_FALSE(pictureSlots.place(16.7 / 30).has_value());
    // The source back on time takes its own slots again.
    EXPECT_EQ(pictureSlots.place(18.2 / 30)->slot, 18);
}

TEST(PictureSlotsTest, AFastSourceIsThinnedAndASlowOneRepeated)
{
    struct Case
    {
        double sourceRate;
        int minFrames;
        int maxFrames;
    };
    // Ten seconds at 30 frames per second: 300 slots whatever the source does.
    for (const Case c : {Case{33.0, 299, 301}, Case{27.0, 299, 301}}) {
        PictureSlots pictureSlots(30);
        qint64 frames = 0;
        for (int i = 0; i < int(10 * c.sourceRate); ++i) {
            if (const auto placement = pictureSlots.place(i / c.sourceRate))
                frames += placement->slot - placement->repeatFrom + 1;
        }
        EXPECT_GE(frames, c.minFrames) << c.sourceRate;
        EXPECT_LE(frames, c.maxFrames) << c.sourceRate;
        EXPECT_EQ(frames, pictureSlots.lastSlot() + 1) << c.sourceRate;
    }
}

TEST(SoundPlacementTest, StampJitterIsLeftAloneAndTheTrackStaysWhole)
{
    RecordingTimeline timeline;
    timeline.start(0);
    SoundPlacement placement;
    // Stamps off by up to 8 ms either way, as a sound server's are.
    const std::vector<float> placed =
        placeBlocks(placement, timeline, 0, 500, [](int i) { return 0.008 * std::sin(i * 2.3); });
    EXPECT_EQ(placed.size(), size_t(500 * 960));
    EXPECT_EQ(std::count(placed.begin(), placed.end(), 0.0f), 0); // no silence put in
}

TEST(SoundPlacementTest, LateStartsGapsAndDriftArePutBackInPlace)
{
    struct Case
    {
        const char* name;
        double firstBlock;          // seconds after the start
        double clockRate;           // the sound card's seconds per second of the clock
        std::optional<int> gapAfter; // a lost 300 ms after this block
    };
    const Case cases[] = {
        {"starts 200 ms late", 0.2, 1.0, std::nullopt},
        {"loses 300 ms", 0.0, 1.0, 100},
        {"card clock 0.5 % fast", 0.0, 1.005, std::nullopt},
        {"card clock 0.5 % slow", 0.0, 0.995, std::nullopt},
    };
    for (const Case& c : cases) {
        RecordingTimeline timeline;
        timeline.start(0);
        SoundPlacement placement;
        double lastEnd = 0;
        // 60 s of blocks: a card clock off by 0.5 % stamps each 20 ms block
        // with its true time but holds 0.5 % more or fewer samples.
        for (int i = 0; i < 3000; ++i) {
            double time = c.firstBlock + i * 0.02;
            if (c.gapAfter && i > *c.gapAfter)
                time += 0.3;
            AudioSample block = soundBlock(time, 0.02);
            block.samples.resize(size_t(std::lround(0.02 * c.clockRate * kTimelineRate)), 1.0f);
            placement.place(block, timeline);
            lastEnd = time + 0.02;
        }
        EXPECT_NEAR(placement.placedSeconds(), lastEnd, SoundPlacement::kTolerance + 0.002) << c.name;
    }
}

TEST(SoundPlacementTest, APauseTakesOutExactlyThePausedSound)
{
    RecordingTimeline timeline;
    timeline.start(0);
    SoundPlacement placement;
    placeBlocks(placement, timeline, 0, 100, [](int) { return 0.0; }); // 2 s
    // Ten pauses of 0.5 s each that begin and end inside blocks.
    double t = 2.0;
    for (int pause = 0; pause < 10; ++pause) {
        timeline.pause(t + 0.013);
        timeline.resume(t + 0.513);
        placeBlocks(placement, timeline, t, 100, [](int) { return 0.0; });
        t += 2.0;
    }
    timeline.stop(t);
    // 22 s of sound less 5 s of pauses, to the sample.
    EXPECT_EQ(std::lround(placement.placedSeconds() * kTimelineRate), 17 * kTimelineRate);
}
