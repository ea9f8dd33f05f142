#pragma once

#include <limits>

namespace app {

// How often the live picture is drawn: a picture is drawn at once when more
// than kInterval passed since the last draw and the window is not
// minimised; otherwise the newest picture is drawn kInterval later (a later
// picture moves that draw on). So a mirrored 60 fps screen costs at most
// about twelve draws a second, and the last picture of a burst still shows.
// A value type; the caller's thread.
class LiveDrawThrottle
{
public:
    static constexpr double kInterval = 1.0 / 12.0;

    // Whether a picture arriving at `now` (seconds) is drawn at once.
    bool drawsAtOnce(double now, bool minimized) const { return !minimized && now - m_lastDraw > kInterval; }
    void drew(double now) { m_lastDraw = now; }

private:
    double m_lastDraw = -std::numeric_limits<double>::infinity();
};

} // namespace app
