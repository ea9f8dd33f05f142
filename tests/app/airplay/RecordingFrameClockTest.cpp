#include "app/airplay/RecordingFrameClock.h"

#include <gtest/gtest.h>

#include <map>

namespace recording_frame_clock_test {

using app::BufferObject;
using app::BufferObjectPtr;
using app::RecordingFrameClock;

enum class Step { Tick, Pause, Resume, Stop };

struct ClockStep
{
    Step step;
    double at;       // wall clock, seconds
    char picture;    // latest picture: 0 for none
    bool counted;    // Tick: the slot moved on
    qint64 encodeAt; // slot the picture is handed on at; -1 for none
    qint64 frameIndex;
};

TEST(RecordingFrameClock, SlotsFollowTheWallClockLessPausesAndEachNewPictureIsEncodedOnce)
{
    double now = 0;
    RecordingFrameClock clock([&now] { return now; });
    std::map<char, BufferObjectPtr> pictures;
    for (char name : {'A', 'B', 'C'})
        pictures[name] = BufferObject::objectForPixbuffer(nullptr);

    now = 100.0;
    clock.start();
    EXPECT_EQ(clock.frameIndex(), -1);
    const ClockStep steps[] = {
        {Step::Tick, 100.02, 'A', true, 0, 0},   // the first tick takes slot 0
        {Step::Tick, 100.04, 'A', false, -1, 0}, // early: slot 0 is taken
        {Step::Tick, 100.06, 'A', true, -1, 1},  // same picture: not again
        {Step::Tick, 100.26, 'B', true, 5, 5},   // late: jumps to the clock's slot
        {Step::Tick, 100.27, 0, false, -1, 5},   // early, and no picture
        {Step::Pause, 100.30, 0, false, -1, 5},  {Step::Tick, 100.80, 'C', false, -1, 5}, // paused: nothing
        {Step::Resume, 101.30, 0, false, -1, 5}, // one second left out
        {Step::Tick, 101.36, 'C', true, 7, 7},   {Step::Tick, 101.41, 'C', true, -1, 8},
        {Step::Stop, 101.42, 'C', false, 8, 8}, // the stop repeats C at its slot
    };
    for (const ClockStep& s : steps) {
        SCOPED_TRACE(testing::Message() << "at " << s.at);
        now = s.at;
        const BufferObjectPtr picture = s.picture ? pictures[s.picture] : nullptr;
        std::optional<app::MediaTime> encoded;
        switch (s.step) {
        case Step::Tick: {
            const RecordingFrameClock::Tick tick = clock.processImage(picture);
            EXPECT_EQ(tick.counted, s.counted);
            encoded = tick.encodeAt;
            break;
        }
        case Step::Pause:
            clock.setPaused(true);
            break;
        case Step::Resume:
            clock.setPaused(false);
            break;
        case Step::Stop:
            encoded = clock.processFinishedImage(picture);
            break;
        }
        EXPECT_EQ(encoded ? encoded->value : -1, s.encodeAt);
        if (encoded) {
            EXPECT_EQ(encoded->timescale, 20);
        }
        EXPECT_EQ(clock.frameIndex(), s.frameIndex);
    }
    EXPECT_DOUBLE_EQ(clock.timelineSeconds(), 0.4);
}

TEST(RecordingFrameClock, AStopRightAfterThePictureWasEncodedAddsNothing)
{
    double now = 10.0;
    RecordingFrameClock clock([&now] { return now; });
    const BufferObjectPtr picture = BufferObject::objectForPixbuffer(nullptr);
    clock.start();
    EXPECT_TRUE(clock.processImage(picture).encodeAt);
    EXPECT_FALSE(clock.processFinishedImage(picture));
    // Nothing recorded at all: nothing to repeat.
    clock.start();
    EXPECT_FALSE(clock.processFinishedImage(picture));
}

TEST(RecordingFrameClock, SecondsCountWholeSecondsOfSlots)
{
    double now = 0;
    RecordingFrameClock clock([&now] { return now; });
    clock.start();
    clock.processImage(nullptr);
    EXPECT_EQ(clock.seconds(), 0u);
    now = 2.26;
    clock.processImage(nullptr);
    EXPECT_EQ(clock.frameIndex(), 45);
    EXPECT_EQ(clock.seconds(), 2u);
    EXPECT_DOUBLE_EQ(clock.timelineSeconds(), 2.25);
    // A clock that went back (it should not) is an early tick, not a jump.
    now = 1.0;
    EXPECT_FALSE(clock.processImage(nullptr).counted);
    EXPECT_EQ(clock.frameIndex(), 45);
}

} // namespace recording_frame_clock_test
