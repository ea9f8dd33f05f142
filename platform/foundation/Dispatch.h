#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace platform {

using DispatchBlock = std::function<void()>;

// A queue of work items. Serial queues run their items one at a time in FIFO
// order; concurrent queues run them side by side. Thread-safe. A queue stays
// alive while it has work queued or scheduled, even when every caller has
// dropped its pointer.
//
// Synchronous calls and nesting. sync() runs the block on the calling thread
// whenever the queue allows it (serial queues: once the items queued before it
// have run; concurrent queues: at once), so a waiting caller never holds a
// worker thread. Only the main queue moves the block to another thread. Every
// block runs on behalf of a chain of queues: its own queue, preceded, for a
// synchronous block, by the chain of the caller that waits for it. A sync()
// onto a queue already in the calling chain runs the block at once instead of
// waiting for itself, so these all complete:
//   - a block of serial queue A syncs onto A;
//   - a block of A syncs onto B (serial, concurrent or main) whose block syncs
//     back onto A, to any depth;
//   - the main thread syncs onto main.
// Such a nested block of A runs in the middle of the outer one, the way a
// recursive lock re-enters. Not supported (it deadlocks, as two locks taken in
// opposite orders do): two independent chains that each hold a serial queue
// and sync onto the other's. The main thread counts as holding the main queue,
// so it must not sync onto a serial queue whose running item syncs onto main.
//
// Shutdown. When the application object is destroyed, the main queue stops:
// later async() work is dropped and sync() from other threads returns without
// running the block. The worker queues then stop too: items not yet started and
// pending after() timers are dropped, running items are waited for, and later
// async() work is dropped. Programs that never create an application object get
// the same at static destruction. One application object per process.
class DispatchQueue
{
public:
    virtual ~DispatchQueue() = default;

    virtual QString label() const = 0;
    virtual void async(DispatchBlock block) = 0;
    // Runs the block on the queue and waits for it. Called from a block that
    // already runs on this queue, it runs the block at once instead of hanging.
    virtual void sync(DispatchBlock block) = 0;
    // True while the calling thread runs an item of this queue (or a block
    // that an item of this queue waits for synchronously, see above). For the
    // main queue: true on the main thread.
    virtual bool isCurrent() const = 0;

    // Runs the block on this queue after `seconds` (zero, negative or NaN: as
    // soon as possible). Waiting holds no worker thread.
    virtual void after(double seconds, DispatchBlock block) = 0;
};

using DispatchQueuePtr = std::shared_ptr<DispatchQueue>;

class Dispatch
{
public:
    // Orders work on the worker threads when more is ready than threads run it.
    enum class Priority { Background, Low, Default, High };

    // Runs on the Qt event loop of the main thread. Work queued before the
    // application object exists, or before its loop starts, runs when the loop
    // starts. sync() from another thread before then waits for it.
    static DispatchQueuePtr main();
    // Concurrent queues sharing one pool of worker threads, large enough that
    // blocks waiting for each other or for the main queue do not starve it.
    static DispatchQueuePtr global(Priority priority = Priority::Default);
    // A new serial queue. It borrows pool threads while it has work and holds
    // none while idle.
    static DispatchQueuePtr createSerial(const QString& label);

    // Shorthands for the main queue.
    static void async(DispatchBlock block) { main()->async(std::move(block)); }
    static void after(double seconds, DispatchBlock block) { main()->after(seconds, std::move(block)); }

    // Once-only initialisation, safe against concurrent first calls.
    static void once(std::once_flag& flag, const DispatchBlock& block) { std::call_once(flag, block); }
};

} // namespace platform
