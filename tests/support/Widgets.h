#pragma once

#include "support/QtApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPoint>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <optional>

namespace vdtest {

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

// A plain window that the windows under test hang from or stand over: put at
// `place` (the top-left of its frame), shown with showPassive, holding the
// buttons a test adds as anchors or as somewhere else to click.
class HostWindow : public QWidget
{
public:
    HostWindow(QPoint place, QSize size)
    {
        resize(size);
        move(place);
    }

    QPushButton* addButton(const QString& title, const QRect& geometry)
    {
        auto* button = new QPushButton(title, this);
        button->setGeometry(geometry);
        return button;
    }
};

// The first shown top-level window of class T, or null.
template <typename T> T* shownTopLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* typed = qobject_cast<T*>(widget); typed && typed->isVisible())
            return typed;
    }
    return nullptr;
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
// The widget's centre in global coordinates.
inline QPoint centreOf(const QWidget* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}
// The centre of `local` (in the widget's own coordinates) as a pixel of the
// X screen, where synthetic input through the X server clicks.
inline QPoint screenPixel(const QWidget* widget, const QRect& local)
{
    return (QPointF(widget->mapToGlobal(local.center())) * widget->devicePixelRatioF()).toPoint();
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
template <typename T> bool waitDeleted(const QPointer<T>& object, int timeoutMs = 10000)
{
    return waitUntil(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return object.isNull();
        },
        timeoutMs);
}

// The top-level windows of type T that are shown now.
template <typename T> QList<T*> shownTopLevels()
{
    QList<T*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* typed = qobject_cast<T*>(widget); typed && typed->isVisible())
            found.append(typed);
    }
    return found;
}

// Deletes every top-level window of type T, shown or not. A window may take
// other top-level windows with it (its pop-ups), so each is held weakly
// until its turn.
template <typename T> void deleteTopLevels()
{
    QList<QPointer<T>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* typed = qobject_cast<T*>(widget))
            windows.append(typed);
    }
    for (const QPointer<T>& window : windows)
        delete window.data();
}

} // namespace vdtest
