#pragma once

#include <functional>
#include <memory>

namespace platform {

// Paces playback: calls the tick 60 times a second on a thread of its own,
// on a steady schedule (a late tick does not push the later ones back; ticks
// missed while the thread was held up are skipped, not made up in a burst).
//
// Thread-safe: start, stop and destruction may come from any thread, the
// tick itself included. The link's own ticks run one after another. Owned by
// its user; the destructor stops it.
class DisplayLink
{
public:
    using Tick = std::function<void()>;

    static constexpr double kTickSeconds = 1.0 / 60;

    explicit DisplayLink(Tick tick);
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // Idempotent. A start from a tick that stopped the link keeps it going.
    void start();
    // Idempotent. Once it returns no tick runs any more, except when called
    // from a tick: that tick then finishes and no further one starts.
    void stop();
    bool isRunning() const;

    // One tick on the caller's thread, whether or not the link runs.
    void tick();

private:
    // Shared with the ticking thread, which may finish its last tick after
    // the link is gone when the tick itself destroyed it.
    struct State;
    std::shared_ptr<State> d;
};

} // namespace platform
