#include "engine/views/ThreadTools.h"

#include "tests/support/QtApp.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using engine::ThreadTools;

namespace {

bool threadToolsOnMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

struct ThreadToolsInlineCase
{
    const char* name;
    void (*method)(ThreadTools::Block);
    bool runsBeforeReturning;
};

} // namespace

TEST(ThreadToolsTest, OnTheMainThreadRunsAtOnceOrAfterTheCurrentWork)
{
    const ThreadToolsInlineCase cases[] = {
        {"runInMainThread", &ThreadTools::runInMainThread, true},
        {"syncInMainThread", &ThreadTools::syncInMainThread, true},
        {"asyncInMainThread", &ThreadTools::asyncInMainThread, false},
        {"syncInGlobalThread", &ThreadTools::syncInGlobalThread, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> ran = false;
        c.method([&] { ran = true; });
        EXPECT_EQ(ran.load(), c.runsBeforeReturning);
        EXPECT_TRUE(vdtest::waitUntil([&] { return ran.load(); }));
    }
}

TEST(ThreadToolsTest, AsyncMainBlocksRunOnTheMainThreadInQueueOrder)
{
    std::vector<int> order;
    std::vector<bool> onMain;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            ThreadTools::asyncInMainThread([&, i] {
                order.push_back(i);
                onMain.push_back(threadToolsOnMainThread());
            });
    });
    worker.join();
    for (int i = 3; i < 5; ++i)
        ThreadTools::asyncInMainThread([&, i] {
            order.push_back(i);
            onMain.push_back(threadToolsOnMainThread());
        });
    ASSERT_TRUE(vdtest::waitUntil([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(onMain, std::vector<bool>(5, true));
}

TEST(ThreadToolsTest, RunFromABackgroundThreadQueuesWithoutWaiting)
{
    std::atomic<bool> ran = false;
    std::atomic<bool> ranOnMain = false;
    std::thread worker([&] {
        ThreadTools::runInMainThread([&] {
            ranOnMain = threadToolsOnMainThread();
            ran = true;
        });
    });
    // The main thread runs no events while it joins: the block can only be queued.
    worker.join();
    EXPECT_FALSE(ran.load());
    ASSERT_TRUE(vdtest::waitUntil([&] { return ran.load(); }));
    EXPECT_TRUE(ranOnMain.load());
}

TEST(ThreadToolsTest, SyncFromABackgroundThreadReturnsAfterTheBlockRanOnTheMainThread)
{
    std::atomic<bool> ranOnMain = false;
    std::atomic<bool> ranBeforeReturn = false;
    std::atomic<bool> returned = false;
    std::thread worker([&] {
        ThreadTools::syncInMainThread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ranOnMain = threadToolsOnMainThread();
        });
        ranBeforeReturn = ranOnMain.load();
        returned = true;
    });
    const bool done = vdtest::waitUntil([&] { return returned.load(); });
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_TRUE(ranBeforeReturn.load());
}

TEST(ThreadToolsTest, GlobalBlocksRunSideBySideOffTheMainThread)
{
    // Each block waits for the other to start: both finish only when they run
    // at the same time.
    std::atomic<int> started = 0;
    std::atomic<int> metPartner = 0;
    std::atomic<int> offMain = 0;
    std::atomic<int> finished = 0;
    for (int i = 0; i < 2; ++i)
        ThreadTools::asyncInGlobalThread([&] {
            if (!threadToolsOnMainThread())
                ++offMain;
            ++started;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (started.load() < 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (started.load() == 2)
                ++metPartner;
            ++finished;
        });
    ASSERT_TRUE(vdtest::waitUntil([&] { return finished.load() == 2; }, 10000));
    EXPECT_EQ(metPartner.load(), 2);
    EXPECT_EQ(offMain.load(), 2);
}

TEST(ThreadToolsTest, NullBlocksDoNothing)
{
    void (*const methods[])(ThreadTools::Block) = {
        &ThreadTools::runInMainThread,    &ThreadTools::syncInMainThread,    &ThreadTools::asyncInMainThread,
        &ThreadTools::syncInGlobalThread, &ThreadTools::asyncInGlobalThread,
    };
    for (auto method : methods) {
        EXPECT_NO_THROW(method(nullptr));
        std::atomic<bool> returned = false;
        std::thread worker([&] {
            EXPECT_NO_THROW(method(nullptr));
            returned = true;
        });
        EXPECT_TRUE(vdtest::waitUntil([&] { return returned.load(); }));
        worker.join();
    }
    // Anything queued on the main thread runs now; a null block queued there
    // would throw out of the event loop.
    EXPECT_TRUE(vdtest::waitForMainQueue());
}
