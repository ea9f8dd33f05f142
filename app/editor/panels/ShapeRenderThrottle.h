#pragma once

#include "app/editor/RestartableDelay.h"

#include <functional>
#include <memory>

namespace app {

// Paces the re-renders of a shape while its style changes in a burst:
// renders run at once when the last immediate one is more than 1/30 s old,
// otherwise 1/15 s after the latest request, so the last change of a burst
// is always rendered. Each request drops the render still pending.
//
// Main thread only, like the delay it runs on.
class ShapeRenderThrottle
{
public:
    static constexpr double kImmediateInterval = 1.0 / 30;
    static constexpr double kTrailingDelay = 1.0 / 15;
    // Seconds on any steady scale.
    using Clock = std::function<double()>;

    ShapeRenderThrottle(Clock now, std::unique_ptr<RestartableDelay> delay);

    void request(const std::function<void()>& render);
    void cancel() { m_delay->cancel(); }

private:
    Clock m_now;
    std::unique_ptr<RestartableDelay> m_delay;
    double m_latestImmediate;
};

} // namespace app
