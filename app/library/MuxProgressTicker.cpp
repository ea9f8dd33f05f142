#include "app/library/MuxProgressTicker.h"

#include <algorithm>

namespace app {

namespace {

constexpr double kMuxFewestSteps = 5;
constexpr double kMuxSecondsPerStep = 10;
// The bar stops short of the end until the job is really done.
constexpr float kMuxBarCeiling = 0.99f;

} // namespace

float MuxProgressTicker::nextProgress(float current, double duration)
{
    const double steps = std::max(kMuxFewestSteps, duration / kMuxSecondsPerStep);
    return float(std::min(double(current) + 1 / steps, 1.0)) * kMuxBarCeiling;
}

MuxProgressTicker::MuxProgressTicker(double duration, Show show)
    : m_duration(duration), m_show(std::move(show))
{
    m_timer.setInterval(kTickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &MuxProgressTicker::tick);
}

void MuxProgressTicker::start()
{
    m_progress = 0;
    tick();
    m_timer.start();
}

void MuxProgressTicker::stop()
{
    m_timer.stop();
}

void MuxProgressTicker::tick()
{
    m_progress = nextProgress(m_progress, m_duration);
    if (m_show)
        m_show(m_progress);
}

} // namespace app
