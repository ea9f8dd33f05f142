#include "app/airplay/RecordingFrameClock.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace recording_frame_clock_test {

using app::BufferObject;
using app::BufferObjectPtr;
using app::RecordingFrameClock;

enum class Step { Arrive, Tick, Pause, Resume, Stop, Finish };

struct ClockStep
{
    Step step;
    // The wall clock, seconds; for Arrive, when the picture's packet
    // arrived (the picture itself may come later).
    double at;
    char picture; // Arrive: the picture that comes
    // Tick: the slot moved on. Finish: the stop has finished.
    bool yes;
    // What is handed on, in order: picture and slot.
    std::vector<std::pair<char, qint64>> handedOn;
    qint64 frameIndex;
};

class RecordingFrameClockTest : public testing::Test
{
protected:
    RecordingFrameClockTest()
    {
        for (char name = 'A'; name <= 'J'; ++name)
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
            std::vector<RecordingFrameClock::Frame> frames;
            if (s.step != Step::Arrive)
                now = s.at;
            switch (s.step) {
            case Step::Arrive:
                clock.pictureArrived(pictures[s.picture], s.at);
                break;
            case Step::Tick: {
                RecordingFrameClock::Tick tick = clock.processImage();
                EXPECT_EQ(tick.counted, s.yes);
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
                clock.requestStop();
                break;
            case Step::Finish: {
                RecordingFrameClock::Stop stop = clock.processFinishedImage();
                EXPECT_EQ(stop.finished, s.yes);
                frames = std::move(stop.frames);
                break;
            }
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

// Slots follow the wall clock less the pauses. Each picture takes the first
// slot that began after its packet arrived, however late it was decoded and
// however late the tick that hands it on; of the pictures of one slot only
// the newest goes on, once a picture of a later slot came. The stop waits
// for the pictures whose packets arrived before it.
TEST_F(RecordingFrameClockTest, PicturesKeepTheSlotsOfTheirArrivalWhateverTheTicksAndTheDecoder)
{
    now = 99.0;
    clock.pictureArrived(pictures['A'], 99.0);
    now = 100.0;
    clock.start();
    EXPECT_EQ(clock.frameIndex(), -1);
    run({
        {Step::Tick, 100.02, 0, true, {}, 0},  // the first tick: slot 0, A waits for a follower
        {Step::Tick, 100.04, 0, false, {}, 0}, // early: slot 0 is taken
        {Step::Tick, 100.06, 0, true, {}, 1},
        // The tick of 100.10 comes 0.32 s late.
        {Step::Arrive, 100.12, 'B', false, {}, 1}, // slot 3 (0.15 s)
        {Step::Arrive, 100.13, 'C', false, {}, 1}, // slot 3 too: B is dropped
        {Step::Arrive, 100.27, 'D', false, {}, 1}, // slot 6 (0.30 s)
        {Step::Tick, 100.42, 0, true, {{'A', 0}, {'C', 3}}, 8},
        // Decoded only after that tick, E keeps the slot of its packet.
        {Step::Arrive, 100.34, 'E', false, {}, 8},     // slot 7
        {Step::Tick, 100.44, 0, false, {{'D', 6}}, 8}, // early: no slot counted, D goes on
        {Step::Tick, 100.47, 0, true, {}, 9},
        {Step::Pause, 100.48, 0, false, {}, 9},
        {Step::Arrive, 100.60, 'F', false, {}, 9},     // during the pause: slot 10, where it resumes
        {Step::Tick, 100.80, 0, false, {{'E', 7}}, 9}, // paused: no slot counted, E goes on
        {Step::Resume, 101.48, 0, false, {}, 9},       // one second left out
        // No picture came for a second: F goes on without a follower.
        {Step::Tick, 101.53, 0, true, {{'F', 10}}, 10},
        {Step::Arrive, 101.51, 'G', false, {}, 10}, // slot 11
        // The stop at slot 14 waits for what arrived before it.
        {Step::Stop, 101.72, 0, false, {}, 14},
        {Step::Finish, 101.80, 0, false, {}, 14},
        {Step::Arrive, 101.62, 'H', false, {}, 14}, // slot 13
        {Step::Arrive, 101.75, 'I', false, {}, 14}, // after the stop: not recorded, and all has come
        // The newest before the stop goes on once more at the stop's slot.
        {Step::Finish, 101.82, 0, true, {{'G', 11}, {'H', 13}, {'H', 14}}, 14},
        {Step::Finish, 101.90, 0, false, {}, 14},
    });
    EXPECT_DOUBLE_EQ(clock.timelineSeconds(), 0.7);
    EXPECT_EQ(clock.droppedPictures(), 1u);
}

// A picture that no other follows goes on once pictures stopped coming for
// a while; so ends a stop that no later picture answers. A stop whose
// decoder keeps bringing older pictures ends after its longest wait. A
// picture that arrived after the stop is not the one repeated at it.
TEST_F(RecordingFrameClockTest, AStillScreenGoesOnAndAStopEndsWhenNothingMoreIsToCome)
{
    now = 10.0;
    clock.pictureArrived(pictures['A'], 10.0);
    clock.start();
    run({
        {Step::Stop, 10.0, 0, false, {}, 0}, // before any tick
        {Step::Finish, 10.5, 0, false, {}, 0},
        {Step::Finish, 10.0 + RecordingFrameClock::kStillSeconds, 0, true, {{'A', 0}}, 0},
        // Idle: a picture is only the newest; ticks do nothing.
        {Step::Arrive, 12.0, 'B', false, {}, 0},
        {Step::Tick, 12.1, 0, false, {}, 0},
    });
    now = 20.0;
    clock.start();
    run({
        {Step::Tick, 20.0, 0, true, {}, 0},
        {Step::Tick, 20.92, 0, true, {}, 18}, // still coming, for all it knows
        {Step::Tick, 21.1, 0, true, {{'B', 0}}, 22},
        {Step::Stop, 21.22, 0, false, {}, 24},
        {Step::Arrive, 21.3, 'C', false, {}, 24},
        {Step::Finish, 21.35, 0, true, {{'B', 24}}, 24},
    });
    now = 30.0;
    clock.start();
    run({{Step::Stop, 30.52, 0, false, {}, 10}});
    std::vector<char> meanwhile;
    for (double at = 31.0; at < 40.5; at += 0.5) {
        now = at;
        clock.pictureArrived(pictures['D'], 30.42); // slot 9, again and again
        const RecordingFrameClock::Stop stop = clock.processFinishedImage();
        EXPECT_FALSE(stop.finished) << at;
        for (const RecordingFrameClock::Frame& frame : stop.frames)
            meanwhile.push_back(nameOf(frame.picture));
    }
    EXPECT_EQ(meanwhile, std::vector<char>{'B'}) << "what is final goes on while the stop waits";
    run({{Step::Finish, 30.53 + RecordingFrameClock::kStopWaitSeconds, 0, true, {{'D', 9}, {'D', 10}}, 10}});
}

// Ticks that stall for long lose the oldest waiting pictures: never more
// than kMaxWaiting wait.
TEST_F(RecordingFrameClockTest, AStalledTickKeepsOnlyTheNewestWaitingPictures)
{
    now = 0;
    clock.start();
    clock.processImage();
    // Their packets came one by one; they come at once.
    now = 2.0;
    std::vector<BufferObjectPtr> arrived;
    for (int i = 1; i <= 30; ++i) {
        arrived.push_back(BufferObject::objectForPixbuffer(nullptr));
        clock.pictureArrived(arrived.back(), 0.06 * i);
    }
    const RecordingFrameClock::Tick tick = clock.processImage();
    // All but the newest, which waits for a follower.
    ASSERT_EQ(tick.frames.size(), RecordingFrameClock::kMaxWaiting - 1);
    EXPECT_EQ(tick.frames.front().picture, arrived[arrived.size() - RecordingFrameClock::kMaxWaiting]);
    EXPECT_EQ(tick.frames.back().picture, arrived[arrived.size() - 2]);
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
