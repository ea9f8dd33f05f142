#pragma once

#include "app/ui/ViewGeometry.h"
#include "support/QtApp.h"

#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPoint>
#include <QPointer>
#include <QRectF>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

namespace vdtest {

// The window helpers under test are the application's.
using namespace app;

// Colours of a grabbed image match within a small rounding tolerance.
inline bool sameColor(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Shows a window without making it the active one, so that test programs
// running side by side on one display do not take activation from each
// other (losing it stands for a click into another program, which closes
// menus and tips).
inline bool showPassive(QWidget* window)
{
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

// Puts a window in the screen quarter opposite the display's real pointer.
// Tests share one display; while the real pointer is inside a window, other
// programs' windows mapping over it send that window real leave and enter
// events, which undo the hover a test simulates.
inline void moveClearOfPointer(QWidget* window)
{
    const QPoint pointer = QCursor::pos();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const int x =
        pointer.x() < screen.center().x() ? screen.right() - window->width() - 20 : screen.left() + 20;
    const int y =
        pointer.y() < screen.center().y() ? screen.bottom() - window->height() - 20 : screen.top() + 20;
    window->move(x, y);
}

// Mouse events sent to the widget's window, as the window system sends them,
// so that application-wide monitors see them before the widget does. `local`
// is in the widget's own top-left coordinates; by default its centre.
inline QPoint inWindow(const QWidget* widget, std::optional<QPoint> local)
{
    return widget->mapTo(widget->window(), local.value_or(widget->rect().center()));
}
inline void click(QWidget* widget, std::optional<QPoint> local = {}, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(widget->window()->windowHandle(), button, {}, inWindow(widget, local));
}
inline void press(QWidget* widget, std::optional<QPoint> local = {})
{
    QTest::mousePress(widget->window()->windowHandle(), Qt::LeftButton, {}, inWindow(widget, local));
}
inline void release(QWidget* widget, std::optional<QPoint> local = {})
{
    QTest::mouseRelease(widget->window()->windowHandle(), Qt::LeftButton, {}, inWindow(widget, local));
}
inline void move(QWidget* widget, std::optional<QPoint> local = {})
{
    QTest::mouseMove(widget->window()->windowHandle(), inWindow(widget, local));
}

// Waits until the object is gone. Objects released with deleteLater() from
// test code (outside any event handler) are deleted only when deferred
// deletions are sent explicitly, so this sends them while it waits.
template <typename T> bool waitDeleted(const QPointer<T>& object, int timeoutMs = 1000)
{
    return waitUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return object.isNull();
        },
        timeoutMs);
}

// Waits until the frame the window system reports for `window` satisfies
// `placed`. A window manager slow to take a new window may report it at the
// screen's corner first and its real place only a moment later, so a frame
// read right after showing can be stale. `placed` is asked afresh each time,
// so it can re-read an anchor whose own window is still settling.
template <typename Placed>
::testing::AssertionResult waitForFrame(const QWidget* window, Placed placed, int timeoutMs = 2000)
{
    if (waitUntil([&] { return placed(windowFrame(window)); }, timeoutMs))
        return ::testing::AssertionSuccess();
    const QRectF frame = windowFrame(window);
    return ::testing::AssertionFailure() << "window frame " << frame.x() << "," << frame.y() << " "
                                         << frame.width() << "x" << frame.height();
}

} // namespace vdtest
