#pragma once

#include "app/ui/ViewGeometry.h"
#include "support/Images.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <gtest/gtest.h>

namespace vdtest {

// The window helpers under test are the application's.
using namespace app;

// Colours of a grabbed image match within a small rounding tolerance.
inline bool sameColor(const QColor& a, const QColor& b, int tolerance = 3)
{
    return closeColour(a, b, tolerance);
}

// Waits until the frame the window system reports for `window` satisfies
// `placed`. A window manager slow to take a new window may report it at the
// screen's corner first and its real place only a moment later, so a frame
// read right after showing can be stale. `placed` is asked afresh each time,
// so it can re-read an anchor whose own window is still settling.
template <typename Placed>
::testing::AssertionResult waitForFrame(const QWidget* window, Placed placed, int timeoutMs = 10000)
{
    if (waitUntil([&] { return placed(windowFrame(window)); }, timeoutMs))
        return ::testing::AssertionSuccess();
    const QRectF frame = windowFrame(window);
    return ::testing::AssertionFailure() << "window frame " << frame.x() << "," << frame.y() << " "
                                         << frame.width() << "x" << frame.height();
}

} // namespace vdtest
