#include "app/ui/PlacementKeeper.h"

#include "UiTestSupport.h"
#include "app/ui/ViewGeometry.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMoveEvent>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <memory>

namespace app {

namespace {

xcb_connection_t* x11()
{
    auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

// Moves the window as the window manager would, behind Qt's back: a request
// to the X server, which the window manager grants and reports.
void moveByWindowSystem(QWidget* window, QPoint to)
{
    const uint32_t values[] = {uint32_t(to.x()), uint32_t(to.y())};
    xcb_configure_window(x11(), xcb_window_t(window->winId()), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         values);
    xcb_flush(x11());
}

// Where the X server has the window, in global coordinates.
QPoint placeOnServer(QWidget* window)
{
    xcb_connection_t* c = x11();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
        xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, xcb_window_t(window->winId()), root, 0, 0), nullptr),
        &std::free);
    return reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
}

// The places the window system reports a window moved to.
class MovesHeard : public QObject
{
public:
    explicit MovesHeard(QWidget* window) { window->installEventFilter(this); }
    bool contains(QPoint place) const { return m_places.contains(place); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move && event->spontaneous())
            m_places.append(static_cast<QMoveEvent*>(event)->pos());
        return false;
    }

private:
    QList<QPoint> m_places;
};

class PlacementKeeperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!x11())
            GTEST_SKIP() << "needs an X11 display";
        window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        window.setAttribute(Qt::WA_ShowWithoutActivating);
        // Real windows have children: they must not be taken for the keeper.
        new QLabel(QStringLiteral("content"), &window);
        setWindowFrame(&window, QRectF(700, 500, 160, 90));
        ASSERT_TRUE(PlacementKeeper::isKept(&window));
        place = window.pos();
        // A busy window manager can take seconds to map a window, and may
        // report more glitches while framing it than one showing corrects;
        // showing again starts afresh.
        bool placed = false;
        for (int showing = 0; showing < 3 && !placed; ++showing) {
            window.hide();
            window.move(place);
            ASSERT_TRUE(vdtest::showPassive(&window));
            placed = vdtest::waitUntil([&] { return placeOnServer(&window) == place; }, 5000);
        }
        ASSERT_TRUE(placed) << "the window manager never put the window where the program placed it";
    }
    bool staysAt(QPoint expected)
    {
        return vdtest::waitUntil(
            [&] { return window.pos() == expected && placeOnServer(&window) == expected; }, 5000);
    }
    // Moves the window as the window manager would and waits until Qt, and
    // so the keeper, has heard of it. A window manager busy with the
    // program's own request just before may pass over this one, so it is
    // asked again.
    void moveByWindowSystemAndWait(QPoint to)
    {
        MovesHeard heard(&window);
        bool reported = false;
        for (int request = 0; request < 3 && !reported; ++request) {
            moveByWindowSystem(&window, to);
            reported = vdtest::waitUntil([&] { return heard.contains(to); }, 3000);
        }
        ASSERT_TRUE(reported) << "the move was not reported";
    }
    QWidget window;
    QPoint place;
};

TEST_F(PlacementKeeperTest, AMoveByTheWindowSystemIsUndoneAFewTimesPerShowing)
{
    moveByWindowSystemAndWait(QPoint(10, 10));
    EXPECT_TRUE(staysAt(place));

    // A window manager that insists keeps its place. (The showing may have
    // used corrections already, when the window manager was slow to frame
    // the window, so the exact count is not asserted here.)
    bool yielded = false;
    for (int i = 0; i <= PlacementKeeper::kMaxCorrectionsPerShowing && !yielded; ++i) {
        moveByWindowSystemAndWait(QPoint(40, 30));
        // A correction follows the report at once; nothing marks one that
        // does not come.
        vdtest::spin(100);
        yielded = window.pos() == QPoint(40, 30) && placeOnServer(&window) == QPoint(40, 30);
    }
    EXPECT_TRUE(yielded);

    // Showing again gives the program's place new corrections.
    window.hide();
    window.move(place);
    ASSERT_TRUE(vdtest::showPassive(&window));
    ASSERT_TRUE(staysAt(place));
    moveByWindowSystemAndWait(QPoint(20, 20));
    EXPECT_TRUE(staysAt(place));
}

TEST_F(PlacementKeeperTest, TheProgramsOwnMovesBecomeThePlace)
{
    const QPoint moved = place + QPoint(50, 40);
    window.move(moved);
    EXPECT_TRUE(staysAt(moved));
    moveByWindowSystemAndWait(QPoint(0, 0));
    EXPECT_TRUE(staysAt(moved));
}

TEST(PlacementKeeperSetUp, OnlyFramelessWindowsPlacedByTheProgramAreKept)
{
    QWidget framed;
    setWindowFrame(&framed, QRectF(100, 100, 200, 100));
    EXPECT_FALSE(PlacementKeeper::isKept(&framed));
    QWidget frameless(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    setWindowFrame(&frameless, QRectF(100, 100, 200, 100));
    setWindowFrame(&frameless, QRectF(120, 100, 200, 100));
    EXPECT_EQ(frameless.findChildren<PlacementKeeper*>().size(), 1);
}

} // namespace

} // namespace app
