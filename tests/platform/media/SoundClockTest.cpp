#include "platform/media/SoundClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace platform::media;

namespace {

constexpr int kClockRate = 48000;
constexpr int kClockBlock = 960; // 20 ms

// Feeds 60 s of 20 ms blocks whose true start is `start(i)` and which arrive
// `delay(i)` after their end; returns the largest error of the clock's times
// over the blocks from `checkFrom` on.
double largestError(const std::function<double(int)>& start, const std::function<double(int)>& delay,
                    int checkFrom = 0)
{
    SoundClock clock;
    double largest = 0;
    for (int i = 0; i < 3000; ++i) {
        const double arrival = start(i) + double(kClockBlock) / kClockRate + delay(i);
        const double time = clock.blockTime(arrival, kClockBlock, kClockRate);
        if (i >= checkFrom)
            largest = std::max(largest, std::fabs(time - start(i)));
    }
    return largest;
}

double steadyStart(int i)
{
    return 1.0 + i * 0.02;
}

} // namespace

TEST(SoundClockTest, ArrivalJitterAndStallsDoNotMoveTheTimes)
{
    // Up to 8 ms late, as a busy reader thread is; the first blocks can
    // only be timed by their own arrival.
    EXPECT_LT(largestError(steadyStart, [](int i) { return 0.004 * (1 + std::sin(i * 2.1)); }, 50), 0.001);
    // A 250 ms stall every 10 s, the blocks then coming in a burst.
    EXPECT_LT(largestError(steadyStart,
                           [](int i) {
                               const int sinceStall = i % 500 - 100;
                               return sinceStall >= 0 && sinceStall < 13 ? 0.25 - sinceStall * 0.02 : 0.0;
                           }),
              0.001);
}

TEST(SoundClockTest, ABacklogAtTheStartIsTimedFromTheBlocksThatFollow)
{
    // The first half second waited in the server and comes at once.
    EXPECT_LT(largestError(steadyStart, [](int i) { return i < 25 ? 0.5 - i * 0.02 : 0.0; }, 25), 0.001);
}

TEST(SoundClockTest, ASlowCardAndLostSamplesAreFollowed)
{
    // A card 0.1 % slow: its 20 ms blocks take 20.02 ms of the clock.
    EXPECT_LT(largestError([](int i) { return 1.0 + i * 0.02002; }, [](int) { return 0.0; }), 0.004);
    // 300 ms lost after 10 s: the times follow once the window has passed.
    EXPECT_LT(largestError([](int i) { return steadyStart(i) + (i >= 500 ? 0.3 : 0.0); },
                           [](int) { return 0.0; }, 500 + 200),
              0.001);
}
