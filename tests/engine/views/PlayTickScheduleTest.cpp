#include "engine/views/PlayTickSchedule.h"

#include <gtest/gtest.h>

#include <vector>

using engine::PlayTickSchedule;

namespace {

struct PlayTickFiring
{
    double at;     // seconds on the clock since start
    int expected;  // ticks the firing stands for
};

// A timer of 67 ms for ticks of 2/30 s: each firing is one tick until the
// timer's rounding has lost a whole tick, which the next firing makes up; a
// firing kept waiting takes every tick it missed; one that comes early, or
// twice in a row, still ticks once, and the ticks due later are counted
// against it.
TEST(PlayTickScheduleTest, EachFiringTakesTheTicksThatCameDueSinceTheLast)
{
    const double tick = 2.0 / 30;
    double now = 500;
    PlayTickSchedule schedule([&] { return now; });
    schedule.start(tick);
    const double start = now;
    const std::vector<PlayTickFiring> firings = {
        {0.067, 1},
        {0.134, 1},
        // Firings left out here: the next takes their ticks.
        {13.333, 197},
        // The 200th firing of 67 ms makes up the tick the rounding lost.
        {13.401, 2},
        // The main thread was busy for half a second.
        {13.9, 7},
        {13.967, 1},
        // Early and at once: counted ahead, then caught up with.
        {13.968, 1},
        {13.969, 1},
        {14.01, 1},
        {14.21, 1},
    };
    int total = 0;
    for (const PlayTickFiring& firing : firings) {
        SCOPED_TRACE(firing.at);
        now = start + firing.at;
        const int ticks = schedule.takeDueTicks();
        EXPECT_EQ(ticks, firing.expected);
        total += ticks;
    }
    EXPECT_EQ(total, int(14.21 / tick));
}

TEST(PlayTickScheduleTest, StartingAgainCountsFromThenAndAnIntervalOfNothingTicksOnce)
{
    double now = 0;
    PlayTickSchedule schedule([&] { return now; });
    schedule.start(0.1);
    now = 5.05;
    EXPECT_EQ(schedule.takeDueTicks(), 50);
    // Paused for a minute, then resumed: the pause is no time of play.
    now = 65;
    schedule.start(0.1);
    EXPECT_EQ(schedule.takeDueTicks(), 1);
    now = 65.25;
    EXPECT_EQ(schedule.takeDueTicks(), 1);
    now = 65.35;
    EXPECT_EQ(schedule.takeDueTicks(), 1);

    for (const double interval : {0.0, -1.0}) {
        schedule.start(interval);
        now += 10;
        EXPECT_EQ(schedule.takeDueTicks(), 1);
    }
}

} // namespace
