#include "platform/foundation/Dispatch.h"

#include "platform/foundation/Guarded.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <thread>
#include <vector>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using Chain = std::vector<const DispatchQueue*>;

// Blocks on worker queues may wait for each other or for the main queue, so the
// pool must not be sized to the processor count: on a two-core machine two
// waiting blocks would stall everything queued behind them.
constexpr int kMaxWorkerThreads = 128;
// Caps absurd delays so that the deadline arithmetic cannot overflow.
constexpr double kMaxDelaySeconds = 1e9;
// QTimer counts in int milliseconds; longer main-queue delays re-arm.
constexpr std::chrono::milliseconds kLongestTimerStep = std::chrono::hours(24);
constexpr int kSerialPriority = static_cast<int>(Dispatch::Priority::Default);

// The chain of queues on whose behalf the calling thread runs (see Dispatch.h).
thread_local Chain t_chain;

// Recorded at start-up, then again when the application object is made, so
// that worker threads can tell the main thread without asking Qt while the
// application object may be going away.
std::atomic<std::thread::id> g_mainThread{std::this_thread::get_id()};

bool isMainThread()
{
    return std::this_thread::get_id() == g_mainThread.load();
}

bool inChain(const DispatchQueue* queue)
{
    return std::find(t_chain.begin(), t_chain.end(), queue) != t_chain.end();
}

Chain chainWith(const DispatchQueue* queue)
{
    Chain chain = t_chain;
    chain.push_back(queue);
    return chain;
}

class ChainScope
{
public:
    explicit ChainScope(Chain chain) : m_saved(std::exchange(t_chain, std::move(chain))) {}
    ~ChainScope() { t_chain = std::move(m_saved); }
    ChainScope(const ChainScope&) = delete;
    ChainScope& operator=(const ChainScope&) = delete;

private:
    Chain m_saved;
};

void runOnBehalfOf(Chain chain, const DispatchBlock& block)
{
    ChainScope scope(std::move(chain));
    block();
}

Clock::time_point deadlineAfter(double seconds)
{
    const double clamped = seconds > 0 ? std::min(seconds, kMaxDelaySeconds) : 0.0; // NaN fails `> 0`
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(clamped));
}

// ---------------------------------------------------------------------------
// The main queue: items travel as queued calls to the application object.

class MainQueue final : public DispatchQueue
{
public:
    // Never destroyed: worker threads may still post to it while statics go.
    static const std::shared_ptr<MainQueue>& pointer()
    {
        static const auto* queue = new std::shared_ptr<MainQueue>(new MainQueue);
        return *queue;
    }
    static MainQueue& instance() { return *pointer(); }

    QString label() const override { return QStringLiteral("main"); }

    void async(DispatchBlock block) override
    {
        post(std::make_shared<Item>(std::move(block), Chain{this}, nullptr));
    }

    void sync(DispatchBlock block) override
    {
        if (isMainThread()) {
            runOnBehalfOf(chainWith(this), block);
            return;
        }
        auto done = std::make_shared<bool>(false);
        post(std::make_shared<Item>(std::move(block), chainWith(this), done));
        std::unique_lock lock(m_waitMutex);
        m_waitDone.wait(lock, [&] { return *done || m_finished; });
    }

    bool isCurrent() const override { return isMainThread(); }

    void after(double seconds, DispatchBlock block) override
    {
        const auto deadline = deadlineAfter(seconds);
        async([deadline, block = std::move(block)] { arm(deadline, block); });
    }

    void applicationStarted()
    {
        g_mainThread.store(std::this_thread::get_id());
        m_posting.with([](Posting& posting) {
            posting.state = AppState::Running;
            for (auto& item : std::exchange(posting.pending, {}))
                invoke(item);
        });
    }

    void applicationFinished()
    {
        m_posting.with([](Posting& posting) { posting.state = AppState::Finished; });
        std::lock_guard lock(m_waitMutex);
        m_finished = true;
        m_waitDone.notify_all();
    }

private:
    MainQueue() = default;

    // One queued block. `done` is set for a sync() caller that waits; it is
    // released when the block has run, or when Qt discards the call unrun.
    struct Item
    {
        Item(DispatchBlock b, Chain c, std::shared_ptr<bool> d)
            : block(std::move(b)), chain(std::move(c)), done(std::move(d))
        {}
        ~Item() { release(); }

        void run()
        {
            runOnBehalfOf(std::move(chain), block);
            block = nullptr; // the captures go before the waiter resumes
            release();
        }

        void release()
        {
            if (!done)
                return;
            MainQueue& queue = instance();
            std::lock_guard lock(queue.m_waitMutex);
            *std::exchange(done, nullptr) = true;
            queue.m_waitDone.notify_all();
        }

        DispatchBlock block;
        Chain chain;
        std::shared_ptr<bool> done;
    };
    using ItemPtr = std::shared_ptr<Item>;

    enum class AppState { NotStarted, Running, Finished };
    struct Posting
    {
        AppState state = AppState::NotStarted;
        std::vector<ItemPtr> pending;
    };

    // Posting happens under the lock so that the application object cannot go
    // away between the state check and the call, and so that work queued before
    // start-up keeps its place ahead of work queued after.
    void post(const ItemPtr& item)
    {
        m_posting.with([&](Posting& posting) {
            if (posting.state == AppState::NotStarted)
                posting.pending.push_back(item);
            else if (posting.state == AppState::Running)
                invoke(item);
        });
    }

    static void invoke(const ItemPtr& item)
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [item] { item->run(); }, Qt::QueuedConnection);
    }

    // On the main thread: starts a timer that runs the block at `deadline`.
    static void arm(Clock::time_point deadline, const DispatchBlock& block)
    {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        const auto step = std::clamp(left, std::chrono::milliseconds(0), kLongestTimerStep);
        QTimer::singleShot(int(step.count()), Qt::PreciseTimer, QCoreApplication::instance(),
                           [deadline, block] {
                               if (Clock::now() < deadline)
                                   arm(deadline, block);
                               else
                                   runOnBehalfOf({&instance()}, block);
                           });
    }

    Guarded<Posting> m_posting;
    std::mutex m_waitMutex;
    std::condition_variable m_waitDone;
    bool m_finished = false; // under m_waitMutex
};

// ---------------------------------------------------------------------------
// Worker queues: one thread pool, and one timer thread for their after().

class WorkerQueue;

class Workers
{
public:
    static Workers& instance()
    {
        // Never destroyed: see stop() for how its threads are wound down.
        static auto* workers = s_created = new Workers;
        return *workers;
    }
    // The instance if one was made, without making one.
    static Workers* created() { return s_created.load(); }

    bool stopping() const { return m_stopping.load(); }

    void start(std::function<void()> task, int priority) { m_pool.start(std::move(task), priority); }

    void schedule(Clock::time_point when, std::shared_ptr<WorkerQueue> queue, DispatchBlock block)
    {
        std::lock_guard lock(m_timerMutex);
        if (stopping())
            return;
        if (!m_timerThread.joinable())
            m_timerThread = std::jthread([this](std::stop_token stop) { runTimers(stop); });
        m_timed.emplace(when, Timed{std::move(queue), std::move(block)});
        m_timerWake.notify_all();
    }

    // Drops pending timers and items not yet started, waits for running ones.
    void stop()
    {
        if (m_stopping.exchange(true))
            return;
        std::jthread timerThread;
        std::multimap<Clock::time_point, Timed> dropped;
        {
            // schedule() checks `m_stopping` under this lock, so no timer
            // thread can start after this.
            std::lock_guard lock(m_timerMutex);
            timerThread = std::move(m_timerThread);
            dropped.swap(m_timed);
        }
        timerThread = {}; // asks it to stop and joins it
        m_pool.waitForDone();
    }

private:
    struct Timed
    {
        std::shared_ptr<WorkerQueue> queue;
        DispatchBlock block;
    };

    Workers() { m_pool.setMaxThreadCount(kMaxWorkerThreads); }

    void runTimers(std::stop_token stop);

    static inline std::atomic<Workers*> s_created{nullptr};

    QThreadPool m_pool;
    std::atomic<bool> m_stopping{false};
    std::mutex m_timerMutex;
    std::condition_variable_any m_timerWake;
    std::multimap<Clock::time_point, Timed> m_timed; // equal deadlines keep their order
    std::jthread m_timerThread;
};

class WorkerQueue : public DispatchQueue, public std::enable_shared_from_this<WorkerQueue>
{
public:
    explicit WorkerQueue(QString label) : m_label(std::move(label)) {}

    QString label() const override { return m_label; }
    bool isCurrent() const override { return inChain(this); }

    void after(double seconds, DispatchBlock block) override
    {
        if (seconds > 0)
            Workers::instance().schedule(deadlineAfter(seconds), shared_from_this(), std::move(block));
        else
            async(std::move(block));
    }

private:
    const QString m_label;
};

void Workers::runTimers(std::stop_token stop)
{
    std::unique_lock lock(m_timerMutex);
    while (!stop.stop_requested()) {
        if (m_timed.empty()) {
            m_timerWake.wait(lock, stop, [this] { return !m_timed.empty(); });
            continue;
        }
        const auto due = m_timed.begin()->first;
        if (Clock::now() < due) {
            // Wake early when a sooner deadline arrives.
            m_timerWake.wait_until(lock, stop, due,
                                   [&] { return m_timed.empty() || m_timed.begin()->first < due; });
            continue;
        }
        auto node = m_timed.extract(m_timed.begin());
        lock.unlock();
        node.mapped().queue->async(std::move(node.mapped().block));
        node = {};
        lock.lock();
    }
}

class GlobalQueue final : public WorkerQueue
{
public:
    GlobalQueue(QString label, Dispatch::Priority priority)
        : WorkerQueue(std::move(label)), m_priority(static_cast<int>(priority))
    {}

    void async(DispatchBlock block) override
    {
        Workers& workers = Workers::instance();
        if (workers.stopping())
            return;
        workers.start(
            [queue = shared_from_this(), block = std::move(block)] {
                if (!Workers::instance().stopping())
                    runOnBehalfOf({queue.get()}, block);
            },
            m_priority);
    }

    // Items of a concurrent queue need not wait for one another, so the caller
    // runs the block itself.
    void sync(DispatchBlock block) override { runOnBehalfOf(chainWith(this), block); }

private:
    const int m_priority;
};

// Items wait in the queue's own list; while it has any, one pool task drains
// it. A sync() caller waits for its turn in that list, then takes the queue
// over and runs its block on its own thread, so no pool thread idles meanwhile.
class SerialQueue final : public WorkerQueue
{
public:
    using WorkerQueue::WorkerQueue;

    void async(DispatchBlock block) override
    {
        if (Workers::instance().stopping())
            return;
        bool startDrain = false;
        {
            std::lock_guard lock(m_mutex);
            m_items.push_back(Entry{std::move(block), nullptr});
            startDrain = !std::exchange(m_held, true);
        }
        if (startDrain)
            drainLater();
    }

    void sync(DispatchBlock block) override
    {
        if (inChain(this)) {
            block();
            return;
        }
        {
            std::unique_lock lock(m_mutex);
            if (std::exchange(m_held, true)) {
                Turn turn;
                m_items.push_back(Entry{nullptr, &turn});
                m_turnGiven.wait(lock, [&] { return turn.given; });
            }
        }
        runOnBehalfOf(chainWith(this), block);
        passOn();
    }

private:
    struct Turn
    {
        bool given = false; // under m_mutex
    };
    // Either a block to run or a waiting sync() caller.
    struct Entry
    {
        DispatchBlock block;
        Turn* turn = nullptr;
    };

    void drainLater()
    {
        auto self = std::static_pointer_cast<SerialQueue>(shared_from_this());
        Workers::instance().start([self] { self->drain(); }, kSerialPriority);
    }

    void drain()
    {
        std::unique_lock lock(m_mutex);
        while (!m_items.empty()) {
            Entry entry = std::move(m_items.front());
            m_items.pop_front();
            if (entry.turn) {
                giveTurn(entry.turn);
                return;
            }
            lock.unlock();
            if (!Workers::instance().stopping())
                runOnBehalfOf({this}, entry.block);
            entry.block = nullptr; // captures go outside the lock
            lock.lock();
        }
        m_held = false;
    }

    // A sync() caller is done with the queue: hand it to the next waiter, or to
    // a pool task when blocks are next.
    void passOn()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_items.empty()) {
                m_held = false;
                return;
            }
            if (Turn* turn = m_items.front().turn) {
                m_items.pop_front();
                giveTurn(turn);
                return;
            }
        }
        drainLater();
    }

    void giveTurn(Turn* turn)
    {
        turn->given = true;
        m_turnGiven.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_turnGiven;
    std::deque<Entry> m_items; // under m_mutex
    bool m_held = false;       // under m_mutex: a drain task or a sync() caller owns the queue
};

// ---------------------------------------------------------------------------
// Start-up and shutdown.

void shutdown()
{
    MainQueue::instance().applicationFinished();
    if (Workers* workers = Workers::created())
        workers->stop();
}

void applicationStarted()
{
    MainQueue::instance().applicationStarted();
    qAddPostRoutine(shutdown);
}

Q_COREAPP_STARTUP_FUNCTION(applicationStarted)

// Programs that never make an application object still wind their workers down
// before the statics they may use are gone.
struct ExitGuard
{
    ~ExitGuard() { shutdown(); }
} g_exitGuard;

} // namespace

DispatchQueuePtr Dispatch::main()
{
    return MainQueue::pointer();
}

DispatchQueuePtr Dispatch::global(Priority priority)
{
    static const auto* queues = new std::vector<DispatchQueuePtr>{
        std::make_shared<GlobalQueue>(QStringLiteral("global.background"), Priority::Background),
        std::make_shared<GlobalQueue>(QStringLiteral("global.low"), Priority::Low),
        std::make_shared<GlobalQueue>(QStringLiteral("global.default"), Priority::Default),
        std::make_shared<GlobalQueue>(QStringLiteral("global.high"), Priority::High),
    };
    return queues->at(static_cast<size_t>(priority));
}

DispatchQueuePtr Dispatch::createSerial(const QString& label)
{
    return std::make_shared<SerialQueue>(label);
}

} // namespace platform
