#pragma once

#include "support/QtApp.h"
#include "support/SyntheticInput.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QScreen>

#include <functional>

namespace vdtest {

// Clicks for another program (the program itself, run by a test), whose
// widgets this process cannot watch: what a click did is read from the
// screen, the files or the log the program leaves. Main thread only.

// How long a click is given to show what it did before it counts as lost.
inline constexpr int kOtherProgramClickMs = 5000;

// Clicks `at` (root pixels) until `taken`, at most five times: a click lost
// on a busy machine is made again, one whose effect shows is never repeated.
// `offered` says whether what the click is for is still there to be clicked
// (a menu still open); when it is not, no click follows. Returns `taken()`.
// `at` is asked again before each click, for a window that the window
// manager may still be moving.
inline bool clickAtUntil(const std::function<QPoint()>& at, const std::function<bool()>& taken,
                         const std::function<bool()>& offered = {})
{
    for (int attempt = 0; attempt < 5 && !taken(); ++attempt) {
        if (attempt > 0 && offered && !offered())
            break;
        SyntheticInput::click(at());
        waitUntil(taken, kOtherProgramClickMs);
    }
    return taken();
}

inline bool clickAtUntil(const QPoint& at, const std::function<bool()>& taken,
                         const std::function<bool()>& offered = {})
{
    return clickAtUntil([at] { return at; }, taken, offered);
}

// A part of the screen (root pixels) as it looked when this was made, to
// tell when it changes: a menu that drops over it, a page that turns.
class ScreenArea
{
public:
    explicit ScreenArea(const QRect& area) : m_area(area), m_before(now()) {}

    QImage now() const
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen
                   ? screen->grabWindow(0, m_area.x(), m_area.y(), m_area.width(), m_area.height()).toImage()
                   : QImage();
    }
    bool changed() const { return now() != m_before; }

private:
    QRect m_area;
    QImage m_before;
};

} // namespace vdtest
