#include "app/capture/WindowFrameClock.h"

#include <algorithm>
#include <cmath>

namespace app {

void WindowFrameClock::reset()
{
    m_frameIndex = -1;
    m_startFrameIndex = -1;
    m_startTime = 0;
}

void WindowFrameClock::restart(double now)
{
    m_startFrameIndex = m_frameIndex;
    m_startTime = now;
}

double WindowFrameClock::elapsedFrames(double now) const
{
    return (now - m_startTime) * m_fps;
}

bool WindowFrameClock::isAheadOfClock(double now) const
{
    return double(m_frameIndex - m_startFrameIndex) > elapsedFrames(now);
}

qint64 WindowFrameClock::nextFrame(double now)
{
    if (m_frameIndex != -1) {
        const qint64 allowed = m_startFrameIndex + qint64(std::floor(std::max(1.0, elapsedFrames(now)))) - 1;
        m_frameIndex = std::max(allowed, m_frameIndex);
    }
    return ++m_frameIndex;
}

double WindowFrameClock::presentationTime() const
{
    const double fps = m_fps > 0 ? m_fps : 1;
    return double(std::max<qint64>(m_frameIndex, 0)) / fps;
}

double WindowFrameClock::timerInterval(double fps)
{
    return std::max(1.0 / 60.0, fps > 0 ? 0.5 / fps : 0.5);
}

} // namespace app
