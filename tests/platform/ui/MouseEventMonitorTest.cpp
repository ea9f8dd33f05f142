#include "platform/ui/MouseEventMonitor.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Events sent to the window, as the window system sends them, so that they
// pass through the window before its widgets.
QPoint inWindow(QWidget* widget, QPoint local)
{
    return widget->mapTo(widget->window(), local);
}
void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint local = {5, 5})
{
    QTest::mouseClick(widget->window()->windowHandle(), button, {}, inWindow(widget, local));
}

using platform::MouseEvent;
using platform::MouseEventKind;
using platform::MouseEventMonitor;

class MouseEventMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 120);
        button = new QPushButton(QStringLiteral("Press"), &window);
        button->setGeometry(20, 20, 100, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
    }
    QWidget window;
    QPushButton* button = nullptr;
    int clicks = 0;
};

TEST_F(MouseEventMonitorTest, SeesEachClickOnceWithItsWindowAndPosition)
{
    QList<MouseEvent> seen;
    auto token = MouseEventMonitor::addLocalMonitor(MouseEventKind::LeftDown | MouseEventKind::LeftUp,
                                                    [&](const MouseEvent& event) {
                                                        seen.append(event);
                                                        return false;
                                                    });
    click(button, Qt::LeftButton, QPoint(10, 5));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].kind, MouseEventKind::LeftDown);
    EXPECT_EQ(seen[1].kind, MouseEventKind::LeftUp);
    EXPECT_EQ(seen[0].widget, &window);
    EXPECT_EQ(seen[0].windowPos, QPointF(30, 25));
    EXPECT_EQ(clicks, 1);

    // Right clicks are not watched.
    click(button, Qt::RightButton);
    EXPECT_EQ(seen.size(), 2);
}

TEST_F(MouseEventMonitorTest, ConsumedEventsNeverReachTheWindowAndRemovalStopsIt)
{
    auto token = MouseEventMonitor::addLocalMonitor(MouseEventKind::LeftDown | MouseEventKind::LeftUp,
                                                    [](const MouseEvent&) { return true; });
    click(button);
    EXPECT_EQ(clicks, 0);
    token.reset();
    EXPECT_FALSE(token.isActive());
    click(button);
    EXPECT_EQ(clicks, 1);
}

TEST_F(MouseEventMonitorTest, HandlerMayRemoveItselfAndDragsAreToldFromMoves)
{
    QList<MouseEventKind> kinds;
    platform::MouseMonitorToken token;
    token = MouseEventMonitor::addLocalMonitor(MouseEventKind::LeftDragged | MouseEventKind::Moved |
                                                   MouseEventKind::LeftDown,
                                               [&](const MouseEvent& e) {
                                                   kinds.append(e.kind);
                                                   return false;
                                               });
    QWindow* handle = window.windowHandle();
    // Two moves: a move to where the pointer already is may be dropped.
    QTest::mouseMove(handle, inWindow(button, QPoint(2, 3)));
    QTest::mouseMove(handle, inWindow(button, QPoint(5, 5)));
    QTest::mousePress(handle, Qt::LeftButton, {}, inWindow(button, QPoint(5, 5)));
    QTest::mouseMove(handle, inWindow(button, QPoint(15, 8)));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, inWindow(button, QPoint(15, 8)));
    ASSERT_GE(kinds.size(), 3);
    EXPECT_EQ(kinds.front(), MouseEventKind::Moved);
    EXPECT_TRUE(kinds.contains(MouseEventKind::LeftDown));
    EXPECT_EQ(kinds.back(), MouseEventKind::LeftDragged);

    int calls = 0;
    platform::MouseMonitorToken self;
    self = MouseEventMonitor::addLocalMonitor(MouseEventKind::LeftDown, [&](const MouseEvent&) {
        ++calls;
        self.reset();
        return false;
    });
    click(button);
    click(button);
    EXPECT_EQ(calls, 1);
}

} // namespace
