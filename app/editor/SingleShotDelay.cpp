#include "app/editor/SingleShotDelay.h"

#include <algorithm>
#include <cmath>

namespace app {

SingleShotDelay::SingleShotDelay()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The step may restart the delay.
        const std::function<void()> step = std::move(m_step);
        m_step = nullptr;
        if (step)
            step();
    });
}

void SingleShotDelay::restart(double seconds, std::function<void()> step)
{
    m_step = std::move(step);
    m_timer.start(int(std::lround(std::max(0.0, seconds) * 1000)));
}

void SingleShotDelay::cancel()
{
    m_timer.stop();
    m_step = nullptr;
}

} // namespace app
