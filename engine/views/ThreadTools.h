#pragma once

#include <functional>

namespace engine {

// Runs a block on the main thread or on the default-priority global queue.
// A null block does nothing. Blocks queued on the main thread run in the
// order they were queued; blocks on the global queue may run side by side.
// Stateless and thread-safe.
class ThreadTools
{
public:
    using Block = std::function<void()>;

    // On the main thread: runs the block before returning. Elsewhere: queues
    // it on the main thread and returns at once, so it never waits.
    static void runInMainThread(Block block);
    // On the main thread: runs the block before returning. Elsewhere: returns
    // after the block has run on the main thread; the caller must hold nothing
    // the main thread may be waiting for.
    static void syncInMainThread(Block block);
    // Queues the block on the main thread; it runs after the main thread's
    // current work, even when called there.
    static void asyncInMainThread(Block block);
    // Runs the block on the global queue and returns after it has run.
    static void syncInGlobalThread(Block block);
    // Queues the block on the global queue.
    static void asyncInGlobalThread(Block block);
};

} // namespace engine
