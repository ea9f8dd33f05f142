#include "app/base/ZTThreadManager.h"
#include "app/base/ZTGCD.h"

#include "support/QtApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <thread>

namespace app {

namespace {

// Work that runs until the test lets it go.
class Gate
{
public:
    ZTThread::Content work()
    {
        return [this] {
            ++m_entered;
            m_open.wait();
        };
    }
    void open() { m_open.count_down(); }
    int entered() const { return m_entered; }

private:
    std::latch m_open{1};
    std::atomic<int> m_entered{0};
};

bool eventually(const std::function<bool()>& done)
{
    return vdtest::waitUntil(done, 5000);
}

// Returns once the manager has given back every slot, which it does only
// after a finished thread's handlers have returned: it holds all of them at
// once with threads of its own, then lets them go.
void waitForEveryThreadToFinish(ZTThreadManager& manager)
{
    const auto allRunning = std::make_shared<std::latch>(manager.maxThreads());
    for (int i = 0; i < manager.maxThreads(); ++i)
        manager.startThreadWithContent([allRunning] { allRunning->arrive_and_wait(); });
    allRunning->wait();
    ASSERT_TRUE(eventually([&] { return manager.countOfThreads() == 0; }));
}

} // namespace

TEST(ZTThreadManager, NeverRunsMoreThreadsThanSlots)
{
    ZTThreadManager manager(2);
    EXPECT_EQ(manager.maxThreads(), 2);
    Gate first, second;
    manager.startThreadWithContent(first.work());
    manager.startThreadWithContent(second.work());
    ASSERT_TRUE(eventually([&] { return first.entered() == 1 && second.entered() == 1; }));
    EXPECT_EQ(manager.countOfThreads(), 2u);

    // The third start waits for a free slot.
    std::atomic<bool> thirdRan{false};
    auto third =
        std::async(std::launch::async, [&] { manager.startThreadWithContent([&] { thirdRan = true; }); });
    EXPECT_EQ(third.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    first.open();
    EXPECT_EQ(third.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(eventually([&] { return thirdRan.load(); }));
    second.open();
    EXPECT_TRUE(eventually([&] { return manager.countOfThreads() == 0; }));
    EXPECT_GE(ZTThreadManager::processorCount(), 1);
}

TEST(ZTThreadManager, KeyHandlersFireWhenTheLastThreadOfTheKeyEnds)
{
    ZTThreadManager manager(4);
    std::atomic<int> fired{0};
    std::atomic<bool> firedOnWorker{false};
    const auto mainThread = std::this_thread::get_id();
    Gate a, b;
    manager.startThreadWithContent(a.work(), "k");
    manager.startThreadWithContent(b.work(), "k");
    manager.setThreadFinishedHander(
        [&](const QString& key) {
            EXPECT_EQ(key, "k");
            firedOnWorker = std::this_thread::get_id() != mainThread;
            ++fired;
        },
        "k");
    ASSERT_TRUE(eventually([&] { return a.entered() && b.entered(); }));
    a.open();
    ASSERT_TRUE(eventually([&] { return manager.countOfThreads() == 1; }));
    EXPECT_EQ(fired, 0); // the other "k" still runs
    b.open();
    ASSERT_TRUE(eventually([&] { return fired == 1; }));
    EXPECT_TRUE(firedOnWorker);

    // Fired handlers are gone.
    manager.startThreadWithContent([] {}, "k");
    waitForEveryThreadToFinish(manager);
    EXPECT_EQ(fired, 1);
}

TEST(ZTThreadManager, HandlerWaitsForAThreadOfItsKey)
{
    ZTThreadManager manager(2);
    std::atomic<int> fired{0};
    manager.setThreadFinishedHander([&](const QString&) { ++fired; }, "later");
    manager.setThreadFinishedHander({}, "later");                                 // no handler: ignored
    manager.setThreadFinishedHander([&](const QString&) { ++fired; }, QString()); // no key: ignored
    manager.processTargetForKey("other");
    manager.startThreadWithContent([] {}, "other");
    waitForEveryThreadToFinish(manager);
    EXPECT_EQ(fired, 0);

    manager.startThreadWithContent({}, "later"); // no work: nothing starts
    EXPECT_EQ(manager.countOfThreads(), 0u);
    manager.startThreadWithContent([] {}, "later");
    EXPECT_TRUE(eventually([&] { return fired == 1; }));
}

TEST(ZTThreadManager, RegisteringWhileHandlersFireLosesNothing)
{
    ZTThreadManager manager(4);
    std::atomic<int> fired{0};
    constexpr int kHandlers = 400;
    std::thread registrar([&] {
        for (int i = 0; i < kHandlers; ++i)
            manager.setThreadFinishedHander([&](const QString&) { ++fired; }, "busy");
    });
    for (int i = 0; i < 50; ++i)
        manager.startThreadWithContent([] {}, "busy");
    registrar.join();
    // One more thread of the key fires whatever is still registered.
    manager.startThreadWithContent([] {}, "busy");
    EXPECT_TRUE(eventually([&] { return fired == kHandlers; }));
    waitForEveryThreadToFinish(manager);
    EXPECT_EQ(fired, kHandlers);
}

TEST(ZTThreadManager, DestroyingTheManagerWaitsForItsThreadsAndTheirHandlers)
{
    auto manager = std::make_unique<ZTThreadManager>(2);
    Gate gate;
    std::atomic<int> fired{0};
    manager->startThreadWithContent(gate.work(), "k");
    manager->setThreadFinishedHander([&](const QString&) { ++fired; }, "k");
    ASSERT_TRUE(eventually([&] { return gate.entered() == 1; }));
    auto destroy = std::async(std::launch::async, [&] { manager.reset(); });
    EXPECT_EQ(destroy.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    gate.open();
    ASSERT_EQ(destroy.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(fired, 1);
}

TEST(ZTThread, RunsOnceAndCannotBeRestarted)
{
    std::atomic<int> runs{0};
    std::atomic<int> finished{0};
    std::latch release{1};
    auto thread = ZTThread::startThreadWithContent(
        [&] {
            ++runs;
            release.wait();
        },
        [&](ZTThread&) { ++finished; });
    EXPECT_FALSE(thread->isExecuting());
    thread->start();
    thread->start(); // running: nothing
    EXPECT_TRUE(thread->isExecuting());
    release.count_down();
    ASSERT_TRUE(eventually([&] { return thread->isFinished(); }));
    thread->start();     // finished: nothing
    QThread::msleep(50); // a second run would start at once; nothing marks one that does not
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(finished, 1);
}

TEST(ZTThread, DroppingAStartedThreadWaitsForItsWork)
{
    Gate gate;
    std::atomic<bool> done{false};
    std::weak_ptr<ZTThread> weak;
    auto thread = ZTThread::startThreadWithContent([&, work = gate.work()] {
        work();
        done = true;
    });
    weak = thread;
    thread->start();
    ASSERT_TRUE(eventually([&] { return gate.entered() == 1; }));
    auto drop = std::async(std::launch::async, [thread = std::move(thread)]() mutable { thread.reset(); });
    EXPECT_EQ(drop.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    gate.open();
    ASSERT_EQ(drop.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(done);
    EXPECT_TRUE(weak.expired());
}

TEST(ZTThread, ItsFinishedHandlerMayDropTheLastReference)
{
    std::latch started{1};
    std::atomic<bool> dropped{false};
    std::shared_ptr<ZTThread> thread;
    const auto dropTheThread = [&](ZTThread&) {
        // Destroyed on its own thread, which cannot wait for itself.
        thread.reset();
        dropped = true;
    };
    thread = ZTThread::startThreadWithContent([&] { started.wait(); }, dropTheThread);
    const std::weak_ptr<ZTThread> weak = thread;
    thread->start();
    started.count_down();
    EXPECT_TRUE(eventually([&] { return dropped.load(); }));
    EXPECT_TRUE(weak.expired());
}

TEST(ZTGCD, RunsOnTheRequestedQueues)
{
    QThread* main = QCoreApplication::instance()->thread();
    std::atomic<bool> async{false};
    ZTGCD::asyncRunInMainThreadWithBlock([&] { async = QThread::currentThread() == main; });
    EXPECT_TRUE(eventually([&] { return async.load(); }));

    // A worker hands a result to the main queue synchronously.
    std::atomic<int> stage{0};
    ZTGCD::asyncRunInGlobalThreadWithBlock([&] {
        bool onMain = false;
        ZTGCD::syncRunInMainThreadWithBlock([&] { onMain = QThread::currentThread() == main; });
        stage = onMain ? 2 : 1;
    });
    EXPECT_TRUE(eventually([&] { return stage == 2; }));

    // Returns after the block has run (which thread runs it is the queue's choice).
    bool ranSync = false;
    ZTGCD::syncRunInGlobalThreadWithBlock([&] {
        QThread::msleep(20);
        ranSync = true;
    });
    EXPECT_TRUE(ranSync);
}

TEST(ZTGCD, DelayedRuns)
{
    QThread* main = QCoreApplication::instance()->thread();
    QElapsedTimer timer;
    timer.start();
    std::atomic<qint64> frameLater{-1};
    ZTGCD::afterRunInMainThreadBlock([&] { frameLater = timer.elapsed(); });
    std::atomic<qint64> mainLater{-1};
    ZTGCD::afterRunInCurrentThreadWithDelay(0.05f, [&] {
        EXPECT_EQ(QThread::currentThread(), main);
        mainLater = timer.elapsed();
    });
    ASSERT_TRUE(eventually([&] { return frameLater >= 0 && mainLater >= 0; }));
    EXPECT_GE(frameLater, 15);
    EXPECT_GE(mainLater, 49);

    // From a worker: on the global queue, not on the calling thread. The
    // worker waits for the block, so its thread id cannot be reused meanwhile.
    const auto ran = std::make_shared<std::promise<bool>>(); // whether it ran elsewhere
    std::future<bool> ranElsewhere = ran->get_future();
    std::thread worker([&] {
        const auto caller = std::this_thread::get_id();
        ZTGCD::afterRunInCurrentThreadWithDelay(0.01f, [ran, caller, main] {
            ran->set_value(std::this_thread::get_id() != caller && QThread::currentThread() != main);
        });
        ranElsewhere.wait_for(std::chrono::seconds(5));
    });
    worker.join();
    ASSERT_EQ(ranElsewhere.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_TRUE(ranElsewhere.get());
}

} // namespace app
