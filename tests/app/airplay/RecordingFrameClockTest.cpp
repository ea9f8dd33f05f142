#include "app/airplay/RecordingFrameClock.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace recording_frame_clock_test {

using app::BufferObject;
using app::BufferObjectPtr;
using app::RecordingFrameClock;

enum class Step { Arrive, Tick, Pause, Resume, Stop };

struct ClockStep
{
    Step step;
    double at;    // wall clock, seconds
    char picture; // Arrive: the picture that comes
    bool counted; // Tick: the slot moved on
    // What is handed on, in order: picture and slot.
    std::vector<std::pair<char, qint64>> handedOn;
    qint64 frameIndex;
};

class RecordingFrameClockTest : public testing::Test
{
protected:
    RecordingFrameClockTest()
    {
        for (char name : {'A', 'B', 'C', 'D', 'E', 'F'})
            pictures[name] = BufferObject::objectForPixbuffer(nullptr);
    }

    char nameOf(const BufferObjectPtr& picture) const
    {
        for (const auto& [name, known] : pictures) {
            if (known == picture)
                return name;
        }
        return '?';
    }

    // Runs the steps, checking each.
    void run(const std::vector<ClockStep>& steps)
    {
        for (const ClockStep& s : steps) {
            SCOPED_TRACE(testing::Message() << "at " << s.at);
            now = s.at;
            std::vector<RecordingFrameClock::Frame> frames;
            switch (s.step) {
            case Step::Arrive:
                clock.pictureArrived(pictures[s.picture]);
                break;
            case Step::Tick: {
                RecordingFrameClock::Tick tick = clock.processImage();
                EXPECT_EQ(tick.counted, s.counted);
                frames = std::move(tick.frames);
                break;
            }
            case Step::Pause:
                clock.setPaused(true);
                break;
            case Step::Resume:
                clock.setPaused(false);
                break;
            case Step::Stop:
                frames = clock.processFinishedImage();
                break;
            }
            std::vector<std::pair<char, qint64>> handedOn;
            for (const RecordingFrameClock::Frame& frame : frames) {
                EXPECT_EQ(frame.time.timescale, 20);
                handedOn.emplace_back(nameOf(frame.picture), frame.time.value);
            }
            EXPECT_EQ(handedOn, s.handedOn);
            EXPECT_EQ(clock.frameIndex(), s.frameIndex);
        }
    }

    double now = 0;
    RecordingFrameClock clock{[this] {
        return now;
    }};
    std::map<char, BufferObjectPtr> pictures;
};

// Slots follow the wall clock less the pauses; each picture is handed on at
// the first slot that began after it came, however late the tick that hands
// it on, and of the pictures of one slot only the newest.
TEST_F(RecordingFrameClockTest, PicturesKeepTheSlotsOfTheirArrivalWhateverTheTicks)
{
    now = 99.0;
    clock.pictureArrived(pictures['A']);
    now = 100.0;
    clock.start();
    EXPECT_EQ(clock.frameIndex(), -1);
    run({
        {Step::Tick, 100.02, 0, true, {{'A', 0}}, 0}, // the first tick: slot 0, the picture from before
        {Step::Tick, 100.04, 0, false, {}, 0},        // early: slot 0 is taken
        {Step::Tick, 100.06, 0, true, {}, 1},         // no new picture: A holds
        // The tick of 100.10 comes 0.32 s late: the pictures keep the slots
        // of their arrival, and B gives its slot to C.
        {Step::Arrive, 100.12, 'B', false, {}, 1}, // slot 3 (0.15 s)
        {Step::Arrive, 100.13, 'C', false, {}, 1}, // slot 3 too: B is dropped
        {Step::Arrive, 100.27, 'D', false, {}, 1}, // slot 6 (0.30 s)
        {Step::Tick, 100.42, 0, true, {{'C', 3}, {'D', 6}}, 8},
        {Step::Arrive, 100.43, 'E', false, {}, 8}, // slot 9: waits for it to begin
        {Step::Tick, 100.44, 0, false, {}, 8},
        {Step::Pause, 100.46, 0, false, {}, 8},
        {Step::Tick, 100.80, 0, false, {}, 8},     // paused: nothing
        {Step::Arrive, 100.90, 'F', false, {}, 8}, // stamped with the slot of the pause, 10
        {Step::Resume, 101.46, 0, false, {}, 8},   // one second left out
        {Step::Tick, 101.51, 0, true, {{'E', 9}, {'F', 10}}, 10},
        {Step::Stop, 101.72, 0, false, {{'F', 14}}, 14}, // the stop repeats the newest at its slot
    });
    EXPECT_DOUBLE_EQ(clock.timelineSeconds(), 0.7);
    EXPECT_EQ(clock.droppedPictures(), 1u);
}

// The stop hands on what still waits, up to its own slot; right after a
// tick that handed on the newest picture it adds nothing; a recording
// stopped before its first tick still has its first picture.
TEST_F(RecordingFrameClockTest, TheStopHandsOnWhatWaitsAndRepeatsOnlyForALaterSlot)
{
    now = 10.0;
    clock.pictureArrived(pictures['A']);
    clock.start();
    run({
        {Step::Tick, 10.0, 0, true, {{'A', 0}}, 0},
        {Step::Stop, 10.0, 0, false, {}, 0},
    });
    now = 20.0;
    clock.start();
    run({
        {Step::Arrive, 20.01, 'B', false, {}, -1},
        {Step::Stop, 20.03, 0, false, {{'A', 0}}, 0}, // B's slot 1 has not begun
    });
    // After the stop nothing is stamped: the next recording starts with
    // the newest picture.
    run({
        {Step::Arrive, 20.20, 'C', false, {}, 0},
        {Step::Tick, 20.30, 0, false, {}, 0},
    });
    now = 30.0;
    clock.start();
    run({{Step::Stop, 30.0, 0, false, {{'C', 0}}, 0}});
}

// Ticks that stall for long lose the oldest waiting pictures, never hold
// more than kMaxWaiting.
TEST_F(RecordingFrameClockTest, AStalledTickKeepsOnlyTheNewestWaitingPictures)
{
    now = 0;
    clock.start();
    clock.processImage();
    std::vector<BufferObjectPtr> arrived;
    for (int i = 1; i <= 30; ++i) {
        now = 0.06 * i;
        arrived.push_back(BufferObject::objectForPixbuffer(nullptr));
        clock.pictureArrived(arrived.back());
    }
    now = 2.0;
    const RecordingFrameClock::Tick tick = clock.processImage();
    ASSERT_EQ(tick.frames.size(), RecordingFrameClock::kMaxWaiting);
    EXPECT_EQ(tick.frames.back().picture, arrived.back());
    EXPECT_EQ(tick.frames.front().picture, arrived[arrived.size() - RecordingFrameClock::kMaxWaiting]);
    EXPECT_EQ(clock.droppedPictures(), arrived.size() - RecordingFrameClock::kMaxWaiting);
}

TEST_F(RecordingFrameClockTest, SecondsCountWholeSecondsOfSlots)
{
    clock.start();
    clock.processImage();
    EXPECT_EQ(clock.seconds(), 0u);
    now = 2.26;
    clock.processImage();
    EXPECT_EQ(clock.frameIndex(), 45);
    EXPECT_EQ(clock.seconds(), 2u);
    EXPECT_DOUBLE_EQ(clock.timelineSeconds(), 2.25);
    // A clock that went back (it should not) is an early tick, not a jump.
    now = 1.0;
    EXPECT_FALSE(clock.processImage().counted);
    EXPECT_EQ(clock.frameIndex(), 45);
}

} // namespace recording_frame_clock_test
