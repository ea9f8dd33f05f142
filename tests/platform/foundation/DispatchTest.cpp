#include "platform/foundation/Dispatch.h"

#include "support/QtApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>
#include <vector>

using platform::Dispatch;
using platform::DispatchQueuePtr;

namespace {

bool onMainThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// ---------------------------------------------------------------------------
// Work queued before the application object exists. This part only runs when
// the test program is started again as a child by the test of the same name,
// because in the ordinary run the application object already exists by the
// time any test starts.

const char kEarlyChildVariable[] = "VD_DISPATCH_EARLY_CHILD";

bool isEarlyChild()
{
    return qEnvironmentVariableIsSet(kEarlyChildVariable);
}

struct EarlyWork
{
    std::vector<int> order; // main thread only
    std::atomic<bool> syncRanOnMain{false};
    std::atomic<bool> syncReturned{false};
    std::thread syncer;

    EarlyWork()
    {
        if (!isEarlyChild())
            return;
        const DispatchQueuePtr main = Dispatch::main();
        main->async([this] { order.push_back(1); });
        std::thread([this, main] { main->async([this] { order.push_back(2); }); }).join();
        main->after(0.05, [this] { order.push_back(3); });
        syncer = std::thread([this, main] {
            main->sync([this] { syncRanOnMain = onMainThread(); });
            syncReturned = true;
        });
    }
};

EarlyWork g_earlyWork; // made during static initialisation, before main()

// Leaves the worker queues busy when the child program ends: the exit must
// neither crash nor hang.
void leaveWorkPending()
{
    const DispatchQueuePtr serial = Dispatch::createSerial(QStringLiteral("pending at exit"));
    for (int i = 0; i < 500; ++i)
        serial->async([] { sleepMs(2); });
    serial->after(30, [] {});
    Dispatch::main()->after(30, [] {});
    // Keeps asking the main queue while the application goes away. The
    // count lives as long as the process: the item outlives this function.
    static std::atomic<int> roundTrips{0};
    Dispatch::global()->async([] {
        for (int i = 0; i < 200; ++i) {
            Dispatch::main()->sync([] {});
            ++roundTrips;
            sleepMs(5);
        }
    });
    for (int i = 0; i < 8; ++i)
        Dispatch::global(Dispatch::Priority::Low)->async([] { sleepMs(20); });
    vdtest::waitUntil([] { return roundTrips.load() >= 3; });
}

} // namespace

TEST(DispatchTest, MainQueueRunsWorkQueuedBeforeTheApplication)
{
    if (isEarlyChild()) {
        EXPECT_TRUE(g_earlyWork.order.empty()) << "ran before the event loop did";
        ASSERT_TRUE(
            vdtest::waitUntil([] { return g_earlyWork.order.size() == 3 && g_earlyWork.syncReturned; }));
        EXPECT_EQ(g_earlyWork.order, (std::vector<int>{1, 2, 3}));
        EXPECT_TRUE(g_earlyWork.syncRanOnMain);
        g_earlyWork.syncer.join();
        leaveWorkPending();
        return;
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kEarlyChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=DispatchTest.MainQueueRunsWorkQueuedBeforeTheApplication")});
    // Had it waited for its pending 30 s timers, it would not end before them.
    ASSERT_TRUE(child.waitForFinished(25000)) << "the child program hung or waited for its timers";
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(DispatchTest, MainQueueRunsInOrderOnTheMainThread)
{
    const DispatchQueuePtr main = Dispatch::main();
    std::vector<int> order;
    bool allOnMain = true;
    auto add = [&](int i) {
        main->async([&, i] {
            order.push_back(i);
            allOnMain = allOnMain && onMainThread() && main->isCurrent();
        });
    };
    for (int i = 0; i < 50; ++i)
        add(i);
    bool currentOnWorker = true;
    std::thread([&] {
        currentOnWorker = main->isCurrent();
        for (int i = 50; i < 100; ++i)
            add(i);
    }).join();

    ASSERT_TRUE(vdtest::waitUntil([&] { return order.size() == 100; }));
    std::vector<int> expected(100);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(allOnMain);
    EXPECT_FALSE(currentOnWorker);
    EXPECT_TRUE(main->isCurrent());
    EXPECT_EQ(main->label(), QStringLiteral("main"));
}

TEST(DispatchTest, MainQueueSync)
{
    const DispatchQueuePtr main = Dispatch::main();

    bool ranAtOnce = false;
    main->sync([&] { ranAtOnce = onMainThread(); });
    EXPECT_TRUE(ranAtOnce);

    // From another thread it waits until the main thread has run the block.
    int value = 0;
    bool ranOnMain = false;
    int seenByWorker = -1;
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        main->sync([&] {
            sleepMs(50);
            value = 42;
            ranOnMain = onMainThread();
        });
        seenByWorker = value;
        returned = true;
    });
    EXPECT_TRUE(vdtest::waitUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_EQ(seenByWorker, 42);
    EXPECT_TRUE(ranOnMain);
}

TEST(DispatchTest, SerialQueueRunsItemsInOrderOneAtATime)
{
    const DispatchQueuePtr queue = Dispatch::createSerial(QStringLiteral("com.process.videorecord"));
    EXPECT_EQ(queue->label(), QStringLiteral("com.process.videorecord"));
    constexpr int kProducers = 4;
    constexpr int kItemsEach = 400;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> ran{0};
    int lastSeen[kProducers]; // touched only by the queue's items
    std::fill(std::begin(lastSeen), std::end(lastSeen), -1);
    int outOfOrder = 0;

    auto item = [&](int producer, int seq) {
        return [&, producer, seq] {
            if (inside.fetch_add(1) != 0)
                overlaps.fetch_add(1);
            if (lastSeen[producer] != seq - 1)
                ++outOfOrder;
            lastSeen[producer] = seq;
            if (seq % 16 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            ran.fetch_add(1);
            inside.fetch_sub(1);
        };
    };
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int seq = 0; seq < kItemsEach; ++seq) {
                // Every tenth item waits for its turn on the producer's thread.
                if (seq % 10 == 0)
                    queue->sync(item(p, seq));
                else
                    queue->async(item(p, seq));
            }
        });
    }
    for (auto& t : producers)
        t.join();

    // A sync block runs after everything queued before it.
    int ranBeforeSync = 0;
    queue->sync([&] { ranBeforeSync = ran.load(); });
    EXPECT_EQ(ranBeforeSync, kProducers * kItemsEach);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(outOfOrder, 0);
}

TEST(DispatchTest, GlobalQueueRunsItemsSideBySide)
{
    // More items than this machine has cores, each waiting until all have
    // started: they can only all finish if they truly run at the same time.
    constexpr int kItems = 16;
    std::atomic<int> arrived{0};
    std::atomic<int> sawAll{0};
    std::atomic<int> finished{0};
    for (int i = 0; i < kItems; ++i) {
        Dispatch::global()->async([&] {
            arrived.fetch_add(1);
            QElapsedTimer timer;
            timer.start();
            while (arrived.load() < kItems && timer.elapsed() < 5000)
                sleepMs(1);
            if (arrived.load() == kItems)
                sawAll.fetch_add(1);
            finished.fetch_add(1);
        });
    }
    ASSERT_TRUE(vdtest::waitUntil([&] { return finished.load() == kItems; }, 15000));
    EXPECT_EQ(sawAll.load(), kItems);
}

TEST(DispatchTest, AfterRunsOnTimeOnEveryQueue)
{
    const DispatchQueuePtr queues[] = {Dispatch::main(), Dispatch::global(),
                                       Dispatch::global(Dispatch::Priority::High),
                                       Dispatch::createSerial(QStringLiteral("after"))};
    for (const DispatchQueuePtr& queue : queues) {
        SCOPED_TRACE(queue->label().toStdString());
        QElapsedTimer timer;
        timer.start();
        std::atomic<qint64> elapsed{-1};
        std::atomic<bool> onQueue{false};
        queue->after(0.2, [&, q = queue.get()] {
            onQueue = q->isCurrent();
            elapsed = timer.elapsed();
        });
        ASSERT_TRUE(vdtest::waitUntil([&] { return elapsed.load() >= 0; }));
        EXPECT_GE(elapsed.load(), 190); // never early; how late is up to the machine
        EXPECT_TRUE(onQueue);
    }

    // A shorter delay asked later still runs first.
    const DispatchQueuePtr serial = Dispatch::createSerial(QStringLiteral("after order"));
    std::vector<int> order;
    std::atomic<int> count{0};
    serial->after(0.3, [&] {
        order.push_back(2);
        ++count;
    });
    serial->after(0.1, [&] {
        order.push_back(1);
        ++count;
    });
    serial->after(-1, [&] {
        order.push_back(0);
        ++count;
    });
    ASSERT_TRUE(vdtest::waitUntil([&] { return count.load() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(DispatchTest, WaitingTimersHoldNoWorkerThread)
{
    // Far more timers than the pool has threads; were each waiting on one, the
    // next item would wait for them, and run after they fired.
    constexpr int kTimers = 300;
    std::atomic<int> fired{0};
    for (int i = 0; i < kTimers; ++i)
        Dispatch::global()->after(2.0, [&] { fired.fetch_add(1); });
    std::atomic<int> firedBefore{-1};
    Dispatch::global()->async([&] { firedBefore = fired.load(); });
    ASSERT_TRUE(vdtest::waitUntil([&] { return firedBefore.load() >= 0; }));
    EXPECT_EQ(firedBefore.load(), 0);
    EXPECT_TRUE(vdtest::waitUntil([&] { return fired.load() == kTimers; }, 10000));
}

TEST(DispatchTest, SyncOntoTheCurrentQueueRunsAtOnce)
{
    const DispatchQueuePtr queues[] = {Dispatch::main(), Dispatch::global(),
                                       Dispatch::createSerial(QStringLiteral("self"))};
    for (const DispatchQueuePtr& queue : queues) {
        SCOPED_TRACE(queue->label().toStdString());
        std::atomic<bool> done{false};
        std::atomic<bool> innerRan{false};
        std::atomic<bool> innerOnQueue{false};
        queue->async([&, q = queue.get()] {
            bool ran = false;
            q->sync([&] {
                ran = true;
                innerOnQueue = q->isCurrent();
            });
            innerRan = ran;
            done = true;
        });
        ASSERT_TRUE(vdtest::waitUntil([&] { return done.load(); }));
        EXPECT_TRUE(innerRan);
        EXPECT_TRUE(innerOnQueue);
    }
}

TEST(DispatchTest, NestedSyncChainsThatComeBackComplete)
{
    const DispatchQueuePtr a = Dispatch::createSerial(QStringLiteral("a"));
    const DispatchQueuePtr b = Dispatch::createSerial(QStringLiteral("b"));
    struct Case
    {
        const char* name;
        std::vector<DispatchQueuePtr> hops; // synced onto in turn from a block of `a`
    };
    const Case cases[] = {
        {"a-a", {a}},
        {"a-b-a", {b, a}},
        {"a-main-a", {Dispatch::main(), a}},
        {"a-global-a", {Dispatch::global(), a}},
        {"a-b-main-a-b", {b, Dispatch::main(), a, b}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> done{false};
        std::atomic<bool> innermostSawA{false};
        std::function<void(size_t)> hop = [&](size_t i) {
            if (i == c.hops.size()) {
                innermostSawA = a->isCurrent();
                return;
            }
            c.hops[i]->sync([&, i] { hop(i + 1); });
        };
        a->async([&] {
            hop(0);
            done = true;
        });
        ASSERT_TRUE(vdtest::waitUntil([&] { return done.load(); })) << "deadlocked";
        EXPECT_TRUE(innermostSawA);
    }
}

TEST(DispatchTest, IsCurrentNamesTheRunningQueue)
{
    const DispatchQueuePtr queue = Dispatch::createSerial(QStringLiteral("current"));
    const DispatchQueuePtr other = Dispatch::createSerial(QStringLiteral("other"));
    bool self = false;
    bool otherCurrent = true;
    bool mainCurrent = true;
    bool globalCurrent = true;
    queue->sync([&] {
        self = queue->isCurrent();
        otherCurrent = other->isCurrent();
        globalCurrent = Dispatch::global()->isCurrent();
    });
    // An item run by a pool thread is not on the main thread.
    queue->async([&] { mainCurrent = Dispatch::main()->isCurrent(); });
    queue->sync([] {});
    EXPECT_TRUE(self);
    EXPECT_FALSE(otherCurrent);
    EXPECT_FALSE(globalCurrent);
    EXPECT_FALSE(mainCurrent);
    EXPECT_FALSE(queue->isCurrent());
}

TEST(DispatchTest, QueueLivesUntilItsWorkHasRun)
{
    std::atomic<int> ran{0};
    std::weak_ptr<platform::DispatchQueue> watch;
    {
        const DispatchQueuePtr queue = Dispatch::createSerial(QStringLiteral("dropped"));
        watch = queue;
        for (int i = 0; i < 50; ++i)
            queue->async([&] {
                sleepMs(1);
                ran.fetch_add(1);
            });
        queue->after(0.1, [&] { ran.fetch_add(1); });
    }
    EXPECT_TRUE(vdtest::waitUntil([&] { return ran.load() == 51; }));
    // Once nothing is left to run, the queue goes away.
    EXPECT_TRUE(vdtest::waitUntil([&] { return watch.expired(); }));
}
