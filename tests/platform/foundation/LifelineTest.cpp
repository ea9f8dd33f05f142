#include "platform/foundation/Lifeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

using platform::Lifeline;

TEST(LifelineTest, AGuardedCallbackRunsUntilTheLifelineIsCutAndNotAfter)
{
    int calls = 0;
    std::function<void(int)> guarded;
    {
        Lifeline lifeline;
        guarded = lifeline.guard(std::function<void(int)>([&](int amount) { calls += amount; }));
        guarded(2);
        EXPECT_EQ(calls, 2);
        lifeline.cut();
        guarded(3);
        EXPECT_EQ(calls, 2);
    }
    // Destroying the owner cuts it too.
    {
        std::optional<Lifeline> owner(std::in_place);
        guarded = owner->guard(std::function<void(int)>([&](int amount) { calls += amount; }));
        owner.reset();
        guarded(5);
        EXPECT_EQ(calls, 2);
    }
    EXPECT_FALSE(Lifeline().guard(std::function<void()>()));
}

TEST(LifelineTest, CuttingWaitsForACallUnderWayOnAnotherThread)
{
    Lifeline lifeline;
    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<bool> finished = false;
    const auto guarded = lifeline.guard(std::function<void()>([&] {
        entered.set_value();
        release.get_future().wait();
        finished = true;
    }));
    std::thread worker(guarded);
    entered.get_future().wait();

    std::atomic<bool> cut = false;
    bool finishedBeforeCut = false;
    std::thread cutter([&] {
        lifeline.cut();
        finishedBeforeCut = finished;
        cut = true;
    });
    // Time for a cut that did not wait to end.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(cut);
    release.set_value();
    cutter.join();
    worker.join();
    EXPECT_TRUE(finishedBeforeCut);
}

TEST(LifelineTest, ACallbackMayCutItsOwnLifeline)
{
    Lifeline lifeline;
    int calls = 0;
    const auto guarded = lifeline.guard(std::function<void()>([&] {
        lifeline.cut();
        ++calls;
    }));
    guarded();
    guarded();
    EXPECT_EQ(calls, 1);
}
