#include "inkpane/DrawViewQueue.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(DrawViewQueueTest, RunsTheBlockOnItsOwnThreadAndWaitsForIt)
{
    QThread* queueThread = nullptr;
    bool ran = false;
    inkpane::runSyncInDrawViewQueue([&] {
        QThread::msleep(20);
        queueThread = QThread::currentThread();
        ran = true;
    });
    ASSERT_TRUE(ran);
    EXPECT_NE(queueThread, QThread::currentThread());
    EXPECT_EQ(queueThread->objectName(), QStringLiteral("com.corvantis.drawview"));
}

TEST(DrawViewQueueTest, NestedCallsRunAtOnce)
{
    std::vector<int> order;
    QThread* outer = nullptr;
    QThread* inner = nullptr;
    inkpane::runSyncInDrawViewQueue([&] {
        outer = QThread::currentThread();
        order.push_back(1);
        inkpane::runSyncInDrawViewQueue([&] {
            inner = QThread::currentThread();
            order.push_back(2);
        });
        order.push_back(3);
    });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(inner, outer);
}

TEST(DrawViewQueueTest, CallsFromManyThreadsRunOneAtATimeOnOneThread)
{
    std::atomic<int> running = 0;
    std::atomic<int> overlaps = 0;
    std::atomic<QThread*> firstThread = nullptr;
    std::atomic<int> otherThreads = 0;
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        callers.emplace_back([&] {
            for (int i = 0; i < 10; ++i) {
                inkpane::runSyncInDrawViewQueue([&] {
                    if (running.fetch_add(1) != 0)
                        ++overlaps;
                    QThread* expected = nullptr;
                    if (!firstThread.compare_exchange_strong(expected, QThread::currentThread()) &&
                        expected != QThread::currentThread())
                        ++otherThreads;
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    running.fetch_sub(1);
                });
            }
        });
    }
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(otherThreads, 0);
}

} // namespace
