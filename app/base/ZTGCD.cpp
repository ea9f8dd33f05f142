#include "app/base/ZTGCD.h"

#include <QCoreApplication>
#include <QThread>

namespace app {

using platform::Dispatch;

void ZTGCD::asyncRunInQueue(const platform::DispatchQueuePtr& queue, Block block)
{
    if (queue && block)
        queue->async(std::move(block));
}

void ZTGCD::asyncRunInGlobalThreadWithBlock(Block block)
{
    asyncRunInQueue(Dispatch::global(), std::move(block));
}

void ZTGCD::asyncRunInMainThreadWithBlock(Block block)
{
    asyncRunInQueue(Dispatch::main(), std::move(block));
}

void ZTGCD::syncRunInQueue(const platform::DispatchQueuePtr& queue, Block block)
{
    if (queue && block)
        queue->sync(std::move(block));
}

void ZTGCD::syncRunInGlobalThreadWithBlock(Block block)
{
    syncRunInQueue(Dispatch::global(), std::move(block));
}

void ZTGCD::syncRunInMainThreadWithBlock(Block block)
{
    syncRunInQueue(Dispatch::main(), std::move(block));
}

void ZTGCD::afterRunInQueue(const platform::DispatchQueuePtr& queue, float delay, Block block)
{
    if (!queue || !block)
        return;
    // Whole nanoseconds of the single-precision delay.
    const auto nanoseconds = qint64(delay * 1e9f);
    queue->after(double(nanoseconds) / 1e9, std::move(block));
}

void ZTGCD::afterRunInMainThreadWithDelay(float delay, Block block)
{
    afterRunInQueue(Dispatch::main(), delay, std::move(block));
}

void ZTGCD::afterRunInGlobalThreadWithDelay(float delay, Block block)
{
    afterRunInQueue(Dispatch::global(), delay, std::move(block));
}

void ZTGCD::afterRunInCurrentThreadWithDelay(float delay, Block block)
{
    const QCoreApplication* app = QCoreApplication::instance();
    const bool onMain = app && QThread::currentThread() == app->thread();
    afterRunInQueue(onMain ? Dispatch::main() : Dispatch::global(), delay, std::move(block));
}

void ZTGCD::afterRunInMainThreadBlock(Block block)
{
    afterRunInMainThreadWithDelay(1.0f / 60.0f, std::move(block));
}

} // namespace app
