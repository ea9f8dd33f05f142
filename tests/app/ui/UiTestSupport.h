#pragma once

#include "support/QtApp.h"

#include <QColor>
#include <QCoreApplication>
#include <QPoint>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <optional>

namespace vdtest {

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

} // namespace vdtest
