#pragma once

#include <functional>

namespace engine {

// Keeps the canvas's play ticks in time with a steady clock. The play timer
// fires on the main thread, which drawing and decoding keep busy at times; a
// tick served late would leave the preview's time behind for good, stretching
// play the way a player must not. The schedule counts the ticks of a fixed
// interval that have come due since play started, so a late tick takes the
// ones it missed with it and the preview skips their pictures rather than
// falling behind.
//
// Used on one thread (not thread-safe); owned by its user.
class PlayTickSchedule
{
public:
    // Seconds on a steady scale.
    using Clock = std::function<double()>;

    // On the monotonic clock.
    PlayTickSchedule();
    explicit PlayTickSchedule(Clock clock);

    // Starts counting ticks of `interval` seconds from now.
    void start(double interval);
    // The ticks a firing of the timer stands for: every tick that came due
    // since the last firing, and at least one, since a timer that fires early
    // still ticks (the schedule then counts it against the next one due).
    int takeDueTicks();

private:
    Clock m_clock;
    double m_startTime = 0;
    double m_interval = 0;
    long long m_taken = 0;
};

} // namespace engine
