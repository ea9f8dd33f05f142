#include "platform/foundation/DisplayLink.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform {

struct DisplayLink::State
{
    explicit State(Tick tick) : tick(std::move(tick)) {}

    const Tick tick;
    std::mutex mutex;
    std::condition_variable changed;
    bool running = false;       // guarded by mutex: what the owner asked for
    bool threadTicking = false; // guarded by mutex: the thread has not left its loop
    std::thread thread;         // guarded by mutex

    // The ticking thread's loop: tick n is due n sixtieths of a second after
    // the start, so late ticks do not add up to drift.
    static void run(const std::shared_ptr<State>& state)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point origin = Clock::now();
        const auto dueTime = [&](std::uint64_t index) {
            return origin + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(index * kTickSeconds));
        };
        std::uint64_t index = 1;
        std::unique_lock lock(state->mutex);
        while (state->running) {
            if (state->changed.wait_until(lock, dueTime(index), [&] { return !state->running; }))
                break;
            lock.unlock();
            if (state->tick)
                state->tick();
            lock.lock();
            const double elapsed = std::chrono::duration<double>(Clock::now() - origin).count();
            index = std::max(index + 1, std::uint64_t(elapsed / kTickSeconds) + 1);
        }
        state->threadTicking = false;
        state->changed.notify_all();
    }
};

DisplayLink::DisplayLink(Tick tick) : d(std::make_shared<State>(std::move(tick))) {}

DisplayLink::~DisplayLink()
{
    stop();
    std::thread finished;
    {
        std::lock_guard lock(d->mutex);
        finished = std::move(d->thread);
    }
    if (!finished.joinable())
        return;
    // Destroyed by its own tick: the thread ends by itself once the tick returns.
    if (finished.get_id() == std::this_thread::get_id())
        finished.detach();
    else
        finished.join();
}

void DisplayLink::start()
{
    std::lock_guard lock(d->mutex);
    if (d->running)
        return;
    d->running = true;
    // A tick that stopped the link is still running: its thread goes on.
    if (d->threadTicking)
        return;
    // A thread that left its loop has let go of the lock and only returns.
    if (d->thread.joinable())
        d->thread.join();
    d->threadTicking = true;
    d->thread = std::thread(&State::run, d);
}

void DisplayLink::stop()
{
    std::unique_lock lock(d->mutex);
    d->running = false;
    d->changed.notify_all();
    if (d->thread.get_id() == std::this_thread::get_id())
        return;
    d->changed.wait(lock, [&] { return !d->threadTicking || d->running; });
}

bool DisplayLink::isRunning() const
{
    std::lock_guard lock(d->mutex);
    return d->running;
}

void DisplayLink::tick()
{
    if (d->tick)
        d->tick();
}

} // namespace platform
