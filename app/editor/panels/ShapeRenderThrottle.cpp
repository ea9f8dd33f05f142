#include "app/editor/panels/ShapeRenderThrottle.h"

#include <limits>

namespace app {

ShapeRenderThrottle::ShapeRenderThrottle(Clock now, std::unique_ptr<RestartableDelay> delay)
    : m_now(std::move(now)), m_delay(std::move(delay)), m_latestImmediate(-std::numeric_limits<double>::infinity())
{}

void ShapeRenderThrottle::request(const std::function<void()>& render)
{
    m_delay->cancel();
    const double now = m_now();
    if (now - m_latestImmediate > kImmediateInterval) {
        m_latestImmediate = now;
        render();
        return;
    }
    m_delay->restart(kTrailingDelay, render);
}

} // namespace app
