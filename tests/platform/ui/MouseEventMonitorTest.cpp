#include "platform/ui/MouseEventMonitor.h"

#include "support/Widgets.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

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
    vdtest::click(button, QPoint(10, 5));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].kind, MouseEventKind::LeftDown);
    EXPECT_EQ(seen[1].kind, MouseEventKind::LeftUp);
    EXPECT_EQ(seen[0].widget, &window);
    EXPECT_EQ(seen[0].windowPos, QPointF(30, 25));
    EXPECT_EQ(clicks, 1);

    // Right clicks are not watched.
    vdtest::click(button, {}, Qt::RightButton);
    EXPECT_EQ(seen.size(), 2);
}

// Each event names the top-level widget of the window it reached; a native
// child has a window of its own, which is no top-level widget's.
TEST_F(MouseEventMonitorTest, NamesTheTopLevelWidgetOfTheWindowThatReceivedTheEvent)
{
    QWidget other;
    other.resize(160, 100);
    auto* native = new QWidget(&other);
    native->setGeometry(10, 10, 60, 40);
    native->setAttribute(Qt::WA_NativeWindow);
    other.move(260, 0);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    ASSERT_NE(native->windowHandle(), other.windowHandle());

    QList<MouseEvent> seen;
    auto token = MouseEventMonitor::addLocalMonitor(MouseEventKind::LeftDown, [&](const MouseEvent& event) {
        seen.append(event);
        return false;
    });
    vdtest::click(&other, QPoint(120, 80));
    QTest::mouseClick(native->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    vdtest::click(button);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].widget, &other);
    EXPECT_EQ(seen[1].window, native->windowHandle());
    EXPECT_EQ(seen[1].widget, nullptr);
    EXPECT_EQ(seen[2].widget, &window);
}

TEST_F(MouseEventMonitorTest, ConsumedEventsNeverReachTheWindowAndRemovalStopsIt)
{
    auto token = MouseEventMonitor::addLocalMonitor(MouseEventKind::LeftDown | MouseEventKind::LeftUp,
                                                    [](const MouseEvent&) { return true; });
    vdtest::click(button);
    EXPECT_EQ(clicks, 0);
    token.reset();
    EXPECT_FALSE(token.isActive());
    vdtest::click(button);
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
    // Two moves: a move to where the pointer already is may be dropped.
    vdtest::move(button, QPoint(2, 3));
    vdtest::move(button, QPoint(5, 5));
    vdtest::press(button, QPoint(5, 5));
    vdtest::move(button, QPoint(15, 8));
    vdtest::release(button, QPoint(15, 8));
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
    vdtest::click(button);
    vdtest::click(button);
    EXPECT_EQ(calls, 1);
}

} // namespace
