#pragma once

#include "platform/display/ClickMonitor.h"
#include "platform/media/PixelBuffer.h"

#include <QPoint>
#include <QRect>

#include <deque>
#include <functional>
#include <mutex>

namespace platform::media {

// Draws a fading ring where the pointer was clicked, into captured screen
// pictures, for a short while after each click. Clicks come from the click
// monitor's thread, pictures from the capture thread; both are serialised.
class ClickOverlay
{
public:
    explicit ClickOverlay(std::function<double()> clock);
    ~ClickOverlay();

    bool start();
    void stop();

    // Adds a click by hand (also what the monitor calls).
    void addClick(QPoint rootPosition);
    // Draws the rings of recent clicks that fall inside `captureRect` (root
    // pixels) into a 32-bit picture of that rectangle.
    void draw(const PixelBufferPtr& picture, const QRect& captureRect);

    static constexpr double kRingSeconds = 0.4;

private:
    struct Click
    {
        QPoint position;
        double time;
    };

    std::function<double()> m_clock;
    ClickMonitor m_monitor;
    std::mutex m_mutex;
    std::deque<Click> m_clicks;
};

} // namespace platform::media
