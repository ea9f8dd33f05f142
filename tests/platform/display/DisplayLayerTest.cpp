#include "platform/display/ClickMonitor.h"
#include "platform/display/Displays.h"
#include "platform/display/WindowImage.h"
#include "platform/display/WindowList.h"
#include "support/TestPattern.h"

#include "support/QtApp.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <atomic>
#include <cstring>
#include <optional>

using namespace platform;

namespace {

class DisplayLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
    }

    // A titled window managed by the window manager.
    std::unique_ptr<vdtest::TestPatternWindow> showWindow(const QRect& geometry, const QString& title)
    {
        auto window = std::make_unique<vdtest::TestPatternWindow>(geometry, Qt::Window);
        window->setWindowTitle(title);
        window->show();
        EXPECT_TRUE(vdtest::waitUntil([&] {
            const auto info = WindowList::window(WindowNumber(window->winId()));
            return info && info->isOnScreen && window->isShownOnScreen();
        }));
        return window;
    }
};

} // namespace

TEST_F(DisplayLayerTest, MainDisplayMatchesTheScreen)
{
    const QList<DisplayInfo> displays = Displays::onlineDisplays();
    ASSERT_FALSE(displays.isEmpty());
    EXPECT_TRUE(displays.first().isMain);
    EXPECT_EQ(displays.first().displayID, Displays::mainDisplayID());
    EXPECT_EQ(displays.first().bounds, QRect(0, 0, 1920, 1080));
    EXPECT_EQ(displays.first().scaleFactor, 1.0);
    QScreen* screen = Displays::screenForDisplay(Displays::mainDisplayID());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->geometry(), displays.first().bounds);
    EXPECT_EQ(Displays::displayIDForScreen(screen), Displays::mainDisplayID());
    EXPECT_FALSE(Displays::display(0xdeadbeef));
    EXPECT_EQ(Displays::onlineDisplays(0).size(), 0);
}

TEST_F(DisplayLayerTest, WindowListDescribesAShownWindowFrontFirst)
{
    auto back = showWindow(QRect(100, 100, 300, 200), "Back window");
    auto front = showWindow(QRect(150, 150, 300, 200), "Front window");
    const QList<WindowInfo> windows = WindowList::windows(WindowList::Option::OnScreenOnly);
    const auto indexOf = [&](const QWidget& w) {
        for (int i = 0; i < windows.size(); ++i) {
            if (windows[i].number == WindowNumber(w.winId()))
                return i;
        }
        return -1;
    };
    ASSERT_GE(indexOf(*front), 0);
    ASSERT_GE(indexOf(*back), 0);
    EXPECT_LT(indexOf(*front), indexOf(*back));
    const WindowInfo info = windows[indexOf(*front)];
    EXPECT_EQ(info.name, "Front window");
    EXPECT_EQ(info.ownerPID, QCoreApplication::applicationPid());
    EXPECT_EQ(info.contentBounds.size(), QSize(300, 200));
    EXPECT_TRUE(info.bounds.contains(info.contentBounds));

    front->hide();
    EXPECT_TRUE(vdtest::waitUntil([&] {
        const auto gone = WindowList::window(WindowNumber(front->winId()));
        return !gone || !gone->isOnScreen;
    }));
}

TEST_F(DisplayLayerTest, WindowListNamesTheOwnerOfAWindowWithoutAProcessIdByItsClass)
{
    // A window as a program that sets no _NET_WM_PID makes it, on a
    // connection of its own.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(other)).data;
    const xcb_window_t window = xcb_generate_id(other);
    xcb_create_window(other, XCB_COPY_FROM_PARENT, window, screen->root, 300, 300, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    const char title[] = "Foreign window";
    const char wmClass[] = "foreign\0Foreign Tool";
    xcb_change_property(other, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::strlen(title), title);
    xcb_change_property(other, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof(wmClass), wmClass);
    xcb_map_window(other, window);
    xcb_flush(other);

    std::optional<WindowInfo> info;
    EXPECT_TRUE(vdtest::waitUntil([&] {
        info = WindowList::window(window);
        return info && info->isOnScreen;
    }));
    xcb_disconnect(other);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, "Foreign window");
    EXPECT_EQ(info->ownerPID, 0);
    EXPECT_EQ(info->ownerName, "Foreign Tool");
}

TEST_F(DisplayLayerTest, WindowImageIsTheWindowEvenWhenCovered)
{
    auto target = showWindow(QRect(200, 200, 400, 300), "Pictured");
    auto cover = showWindow(QRect(250, 250, 100, 100), "Cover");
    // The first picture starts reading the window off screen; the parts that
    // were covered until then are drawn by the window shortly after. The
    // covered part then shows the window's own red, not the blue of the
    // cover's right half above it.
    const auto pictured = [&](const QImage& image) {
        return image.size() == QSize(400, 300) &&
               vdtest::closeColour(image.pixelColor(120, 80), vdtest::TestPatternWindow::kLeft) &&
               vdtest::closeColour(image.pixelColor(350, 50), vdtest::TestPatternWindow::kRight);
    };
    EXPECT_TRUE(
        vdtest::waitUntil([&] { return pictured(WindowImage::capture(WindowNumber(target->winId()))); }));
    // A part of it, in root coordinates.
    const QRect content = WindowList::window(WindowNumber(target->winId()))->contentBounds;
    const QImage part =
        WindowImage::capture(WindowNumber(target->winId()), QRect(content.topLeft(), QSize(50, 40)));
    EXPECT_EQ(part.size(), QSize(50, 40));

    target->hide();
    ASSERT_TRUE(
        vdtest::waitUntil([&] { return WindowImage::capture(WindowNumber(target->winId())).isNull(); }));
    EXPECT_TRUE(WindowImage::capture(0).isNull());
}

TEST_F(DisplayLayerTest, ClickMonitorSeesClicks)
{
    ClickMonitor monitor;
    std::atomic<int> clicks = 0;
    std::atomic<int> x = -1;
    ASSERT_TRUE(monitor.start([&](QPoint position, int) {
        x = position.x();
        ++clicks;
    }));
    // The monitor asks for the clicks on a connection of its own, which the
    // server may read after the first click: click until one is seen.
    EXPECT_TRUE(vdtest::waitUntil(
        [&] {
            QProcess::execute("xdotool", {"mousemove", "640", "480", "click", "1"});
            return vdtest::waitUntil([&] { return clicks.load() > 0; }, 200);
        },
        10000));
    EXPECT_EQ(x.load(), 640);
    monitor.stop();
    EXPECT_FALSE(monitor.isRunning());
}
