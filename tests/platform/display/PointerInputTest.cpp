#include "platform/display/ClickMonitor.h"
#include "platform/display/DesktopSpace.h"
#include "platform/display/PointerGrab.h"
#include "platform/display/RootPosition.h"
#include "platform/display/WindowDesktops.h"
#include "platform/display/WindowList.h"
#include "platform/display/WindowShape.h"
#include "platform/display/XcbConnection.h"

#include "support/QtApp.h"
#include "support/SyntheticInput.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace {
// A frameless window that remembers where (in Qt's global coordinates) it was pressed.
class PressTarget : public QWidget
{
public:
    explicit PressTarget(const QRect& geometry, Qt::WindowFlags extraFlags = {})
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | extraFlags)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setGeometry(geometry);
        show();
        EXPECT_TRUE(vdtest::waitUntil([&] {
            const auto info = platform::WindowList::window(platform::WindowNumber(winId()));
            return info && info->isOnScreen && info->bounds == geometry;
        }));
    }

    std::vector<QPoint> presses;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        presses.push_back(event->globalPosition().toPoint());
    }
};

class PointerInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vdtest::SyntheticInput::available())
            GTEST_SKIP() << "needs the X display with XTEST";
        m_screen = QGuiApplication::primaryScreen()->geometry();
    }
    void TearDown() override { platform::PointerGrab::release(); }

    QPoint at(int x, int y) const { return m_screen.topLeft() + QPoint(x, y); }

    QRect m_screen;
};

} // namespace

TEST_F(PointerInputTest, InputShapeLetsClicksThroughToTheWindowBelow)
{
    const QRect place(m_screen.x() + 100, m_screen.y() + 100, 300, 200);
    PressTarget below(place);
    // A click raises the window it lands on; this one stays in front.
    PressTarget above(place, Qt::WindowStaysOnTopHint);
    QWindow* aboveWindow = above.windowHandle();

    platform::WindowShape::setInputShape(aboveWindow, QRegion());
    ASSERT_TRUE(vdtest::waitUntil([&] { return vdtest::SyntheticInput::inputShapeSettled(above, QRegion()); }));
    vdtest::SyntheticInput::click(at(150, 150));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !below.presses.empty(); }));
    EXPECT_TRUE(above.presses.empty());

    platform::WindowShape::clearShapes(aboveWindow);
    ASSERT_TRUE(
        vdtest::waitUntil([&] { return vdtest::SyntheticInput::inputShapeSettled(above, QRegion(above.rect())); }));
    vdtest::SyntheticInput::click(at(350, 150));
    ASSERT_TRUE(vdtest::waitUntil([&] { return above.presses.size() == 1; }))
        << "the window below took " << below.presses.size() << " presses";
    EXPECT_EQ(above.presses.front(), at(350, 150));
    EXPECT_EQ(below.presses.size(), 1u);
}

TEST_F(PointerInputTest, CompositorPresenceFollowsTheSelectionOwner)
{
    // No compositing manager runs on the test display until someone takes its selection.
    EXPECT_FALSE(platform::WindowShape::compositorRunning());
    xcb_connection_t* c = platform::sharedXcbConnection();
    const xcb_window_t owner = xcb_generate_id(c);
    xcb_screen_t* screen = platform::sharedXcbScreen();
    xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c, owner, platform::xcbAtom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
    EXPECT_TRUE(platform::WindowShape::compositorRunning());
    xcb_destroy_window(c, owner);
    xcb_flush(c);
    EXPECT_FALSE(platform::WindowShape::compositorRunning());
}

TEST_F(PointerInputTest, GrabTakesOtherProgramsPointerButLeavesOurOwnWindows)
{
    PressTarget holder(QRect(at(600, 100), QSize(100, 100)));
    PressTarget own(QRect(at(100, 100), QSize(200, 200)));
    ASSERT_TRUE(platform::PointerGrab::grab(holder.windowHandle()));
    EXPECT_TRUE(platform::PointerGrab::isGrabbed());

    // The desktop belongs to no window of ours: its click goes to the holder.
    vdtest::SyntheticInput::click(at(900, 700));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !holder.presses.empty(); }));
    EXPECT_EQ(holder.presses.front(), at(900, 700));
    vdtest::SyntheticInput::click(at(150, 150));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !own.presses.empty(); }));
    EXPECT_EQ(holder.presses.size(), 1u);

    platform::PointerGrab::release();
    EXPECT_FALSE(platform::PointerGrab::isGrabbed());
    vdtest::SyntheticInput::click(at(900, 700));
    vdtest::spin(200);
    EXPECT_EQ(holder.presses.size(), 1u);
}

TEST_F(PointerInputTest, MonitorReportsMotionPressAndReleaseWithTheLeftButtonState)
{
    std::mutex mutex;
    std::vector<platform::ClickMonitor::PointerEvent> events;
    platform::ClickMonitor monitor;
    ASSERT_TRUE(monitor.startPointerEvents([&](const platform::ClickMonitor::PointerEvent& event) {
        std::lock_guard lock(mutex);
        events.push_back(event);
    }));
    const auto seen = [&](platform::ClickMonitor::PointerEvent::Kind kind, bool leftDown, QPoint root) {
        std::lock_guard lock(mutex);
        return std::any_of(events.begin(), events.end(), [&](const auto& e) {
            return e.kind == kind && e.leftButtonDown == leftDown && e.position == root;
        });
    };
    using Kind = platform::ClickMonitor::PointerEvent::Kind;
    const QPoint start = platform::DesktopSpace::rootPointFromQtGlobal(at(300, 300)).toPoint();
    const QPoint end = platform::DesktopSpace::rootPointFromQtGlobal(at(340, 320)).toPoint();

    vdtest::SyntheticInput::moveTo(at(300, 300));
    EXPECT_TRUE(vdtest::waitUntil([&] { return seen(Kind::Motion, false, start); }));
    vdtest::SyntheticInput::press(1);
    EXPECT_TRUE(vdtest::waitUntil([&] { return seen(Kind::Press, true, start); }));
    vdtest::SyntheticInput::moveTo(at(340, 320));
    EXPECT_TRUE(vdtest::waitUntil([&] { return seen(Kind::Motion, true, end); }));
    vdtest::SyntheticInput::release(1);
    EXPECT_TRUE(vdtest::waitUntil([&] { return seen(Kind::Release, false, end); }));
    monitor.stop();
    std::lock_guard lock(mutex);
    for (const auto& event : events)
        EXPECT_EQ(event.button, event.kind == Kind::Motion ? 0 : 1);
}

TEST_F(PointerInputTest, RootPositionsComeBackAsQtGlobalOnes)
{
    for (const QPoint qtGlobal : {at(0, 0), at(123, 456), at(m_screen.width() - 1, m_screen.height() - 1)}) {
        const QPointF root = platform::DesktopSpace::rootPointFromQtGlobal(qtGlobal);
        EXPECT_EQ(platform::qtGlobalFromRoot(root), QPointF(qtGlobal));
    }
}

TEST_F(PointerInputTest, WindowGoesOnEveryDesktopAndBack)
{
    PressTarget window(QRect(at(50, 50), QSize(80, 80)));
    const auto desktopOf = [&] {
        xcb_connection_t* c = platform::sharedXcbConnection();
        platform::XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c,
            xcb_get_property(c, 0, xcb_window_t(window.winId()), platform::xcbAtom("_NET_WM_DESKTOP"),
                             XCB_ATOM_CARDINAL, 0, 1),
            nullptr));
        return reply && xcb_get_property_value_length(reply.get()) == 4
                   ? *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()))
                   : 0xDEADu;
    };
    platform::setOnAllDesktops(window.windowHandle(), true);
    EXPECT_TRUE(vdtest::waitUntil([&] { return desktopOf() == 0xFFFFFFFFu; }));
    platform::setOnAllDesktops(window.windowHandle(), false);
    EXPECT_TRUE(vdtest::waitUntil([&] { return desktopOf() == 0u; }));
}
