#pragma once

#include "platform/foundation/Dispatch.h"

namespace app {

// Runs a block on a dispatch queue now or after a delay, asynchronously or
// synchronously: on a given queue, the default-priority global queue or the
// main queue. Delays are single-precision seconds.
//
// All functions are thread-safe. A synchronous run on the main queue from a
// worker waits for the main thread; called from the main thread itself it runs
// the block at once.
class ZTGCD
{
public:
    using Block = platform::DispatchBlock;

    static void asyncRunInQueue(const platform::DispatchQueuePtr& queue, Block block);
    static void asyncRunInGlobalThreadWithBlock(Block block);
    static void asyncRunInMainThreadWithBlock(Block block);

    static void syncRunInQueue(const platform::DispatchQueuePtr& queue, Block block);
    static void syncRunInGlobalThreadWithBlock(Block block);
    static void syncRunInMainThreadWithBlock(Block block);

    static void afterRunInQueue(const platform::DispatchQueuePtr& queue, float delay, Block block);
    static void afterRunInMainThreadWithDelay(float delay, Block block);
    static void afterRunInGlobalThreadWithDelay(float delay, Block block);
    // On the main queue when called on the main thread, otherwise on the
    // global queue (never on the calling worker thread itself).
    static void afterRunInCurrentThreadWithDelay(float delay, Block block);
    // On the main queue after one frame (1/60 s).
    static void afterRunInMainThreadBlock(Block block);
};

} // namespace app
