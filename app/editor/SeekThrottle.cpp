#include "app/editor/SeekThrottle.h"

#include <chrono>

namespace app {

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

SeekThrottle& SeekThrottle::shared()
{
    static SeekThrottle throttle;
    return throttle;
}

SeekThrottle::SeekThrottle() : m_clock(steadySeconds) {}

void SeekThrottle::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(steadySeconds);
}

bool SeekThrottle::hasPassed(double interval) const
{
    return !m_lastSeek || m_clock() - *m_lastSeek > interval;
}

void SeekThrottle::stamp()
{
    m_lastSeek = m_clock();
}

} // namespace app
