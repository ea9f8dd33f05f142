#include "platform/foundation/DisplayLink.h"

#include "support/QtApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using platform::DisplayLink;

namespace {

void sleepForTicks(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

using Clock = std::chrono::steady_clock;

// Counts a link's ticks and notes when and on which threads they ran.
struct TickRecord
{
    std::atomic<int> count{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::vector<Clock::time_point> times;

    void note()
    {
        {
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
            times.push_back(Clock::now());
        }
        ++count;
    }
    std::set<std::thread::id> tickThreads()
    {
        std::lock_guard lock(mutex);
        return threads;
    }
    // The middle of the gaps between ticks, in seconds.
    double medianGap()
    {
        std::lock_guard lock(mutex);
        std::vector<double> gaps;
        for (std::size_t i = 1; i < times.size(); ++i)
            gaps.push_back(std::chrono::duration<double>(times[i] - times[i - 1]).count());
        if (gaps.empty())
            return 0;
        std::nth_element(gaps.begin(), gaps.begin() + std::ptrdiff_t(gaps.size() / 2), gaps.end());
        return gaps[gaps.size() / 2];
    }
};

// Ticks that happen after a stop show up within a few tick periods.
void expectNoMoreTicks(const TickRecord& record, int atStop)
{
    sleepForTicks(6 * DisplayLink::kTickSeconds);
    EXPECT_EQ(record.count.load(), atStop) << "a tick after the stop";
}

} // namespace

TEST(DisplayLinkTest, TicksSixtyTimesASecondOnOneThreadOfItsOwn)
{
    TickRecord record;
    DisplayLink link([&] { record.note(); });
    sleepForTicks(0.1);
    EXPECT_EQ(record.count.load(), 0) << "not running before start";
    EXPECT_FALSE(link.isRunning());

    const Clock::time_point started = Clock::now();
    link.start();
    link.start(); // a second start adds no second thread
    EXPECT_TRUE(link.isRunning());
    EXPECT_TRUE(vdtest::waitUntil([&] { return record.count >= 60; }, 20000));
    link.stop();
    link.stop();
    const double ran = std::chrono::duration<double>(Clock::now() - started).count();
    EXPECT_FALSE(link.isRunning());
    const int ticks = record.count;
    // Tick n is due n sixtieths of a second after the start: however late
    // the ticks came, there were never more than the time held, as a
    // busy machine's missed ticks are skipped rather than made up in a
    // burst.
    EXPECT_LE(ticks, int(ran / DisplayLink::kTickSeconds) + 1) << ran << " s";
    // A skipped tick leaves a longer gap, but most follow each other a
    // sixtieth of a second apart.
    EXPECT_NEAR(record.medianGap(), DisplayLink::kTickSeconds, DisplayLink::kTickSeconds / 2);
    const auto threads = record.tickThreads();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(*threads.begin(), std::this_thread::get_id());
    expectNoMoreTicks(record, ticks);
}

TEST(DisplayLinkTest, AManualTickRunsOnTheCallersThread)
{
    TickRecord record;
    DisplayLink link([&] { record.note(); });
    link.tick();
    EXPECT_EQ(record.count.load(), 1);
    EXPECT_EQ(record.tickThreads(), std::set{std::this_thread::get_id()});
    EXPECT_FALSE(link.isRunning());
}

TEST(DisplayLinkTest, AStopFromAnotherThreadWaitsForTheRunningTick)
{
    std::atomic<bool> inTick{false};
    std::atomic<bool> tickEntered{false};
    TickRecord record;
    DisplayLink link([&] {
        inTick = true;
        tickEntered = true;
        sleepForTicks(0.05);
        record.note();
        inTick = false;
    });
    link.start();
    while (!tickEntered)
        sleepForTicks(0.001);
    bool tickRanPastStop = true;
    std::thread stopper([&] {
        link.stop();
        tickRanPastStop = inTick;
    });
    stopper.join();
    EXPECT_FALSE(tickRanPastStop) << "stop returned while a tick still ran";
    EXPECT_FALSE(link.isRunning());
    expectNoMoreTicks(record, record.count);
}

TEST(DisplayLinkTest, AStopFromATickEndsTheTicksAndALaterStartResumesThem)
{
    std::unique_ptr<DisplayLink> link;
    TickRecord record;
    link = std::make_unique<DisplayLink>([&] {
        record.note();
        if (record.count == 3)
            link->stop();
    });
    link->start();
    ASSERT_TRUE(vdtest::waitUntil([&] { return !link->isRunning(); }, 10000));
    EXPECT_EQ(record.count.load(), 3);

    link->start();
    EXPECT_TRUE(vdtest::waitUntil([&] { return record.count > 6; }, 10000)) << "ticking again";
    link->stop();
    expectNoMoreTicks(record, record.count);
}

TEST(DisplayLinkTest, DestroyingARunningLinkStopsItsTicks)
{
    TickRecord record;
    auto link = std::make_unique<DisplayLink>([&] { record.note(); });
    link->start();
    EXPECT_TRUE(vdtest::waitUntil([&] { return record.count > 0; }, 10000));
    link.reset();
    const int atDestruction = record.count;
    expectNoMoreTicks(record, atDestruction);
}
