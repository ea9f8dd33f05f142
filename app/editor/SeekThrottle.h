#pragma once

#include <functional>
#include <optional>

namespace app {

// The one time stamp that spaces out the seeks of every editor's ruler
// scrub, ruler and track hover, and clip drag, so that a seek from one of
// them also delays the next of the others. Time comes from a monotonic
// clock in seconds (only differences count); tests put their own in.
//
// Main thread only; one for the process.
class SeekThrottle
{
public:
    using Clock = std::function<double()>;

    static SeekThrottle& shared();

    // Null restores the steady clock.
    void setClock(Clock clock);
    // Whether more than `interval` seconds passed since the last stamp;
    // true before the first.
    bool hasPassed(double interval) const;
    // A seek was issued now.
    void stamp();
    // Forgets the last stamp.
    void reset() { m_lastSeek.reset(); }

private:
    SeekThrottle();

    Clock m_clock;
    std::optional<double> m_lastSeek;
};

} // namespace app
