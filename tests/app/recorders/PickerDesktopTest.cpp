#include "app/recorders/PickerDesktop.h"
#include "platform/display/WindowList.h"

#include "support/QtApp.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace app;

namespace {

class PickerDesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
    }

    // A frameless window at a place in Qt's global coordinates, listed on screen.
    static std::unique_ptr<QWidget> showWindow(const QRect& geometry)
    {
        // In front of whatever other test programs show on the display.
        auto window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint |
                                                             Qt::WindowStaysOnTopHint);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setGeometry(geometry);
        window->show();
        EXPECT_TRUE(vdtest::waitUntil([&] {
            const auto info = platform::WindowList::window(platform::WindowNumber(window->winId()));
            return info && info->isOnScreen && info->bounds == geometry;
        }));
        return window;
    }

    static QMouseEvent pointerAt(const QPointF& qtGlobal)
    {
        return QMouseEvent(QEvent::MouseMove, QPointF(), qtGlobal, Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
    }
};

} // namespace

TEST_F(PickerDesktopTest, FindsAWindowUnderThePointerAndItsLocalRectangle)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Away from the corner where the other test programs put their windows.
    const QRect place(screen.x() + 1411, screen.y() + 757, 300, 200);
    auto target = showWindow(place);
    const uint32_t number = uint32_t(target->winId());
    const QMouseEvent event = pointerAt(QPointF(screen.x() + 1500, screen.y() + 850));

    // On the one screen the global and local spaces meet.
    const QPointF position(1500, screen.height() - 850);
    EXPECT_EQ(PickerDesktop::screenPositionForEvent(event), position);
    EXPECT_EQ(PickerDesktop::localPositionForEvent(event), position);
    EXPECT_NE(PickerDesktop::displayIDForEvent(event), 0u);

    EXPECT_EQ(PickerDesktop::windowForEvent(event, nullptr), number);
    EXPECT_NE(PickerDesktop::windowForEvent(event, target.get()), number);
    const QRectF local(1411, screen.height() - 757 - 200, 300, 200);
    EXPECT_EQ(PickerDesktop::localCropRectForWindow(number, QRectF(1, 1, 1, 1), QRectF()), local);
    EXPECT_EQ(PickerDesktop::localCropRectForEvent(event, nullptr, QRectF(), QRectF()), local);

    const QRectF bounds(QPointF(0, 0), QSizeF(screen.size()));
    EXPECT_EQ(PickerDesktop::localCropRectForWindow(0, QRectF(1, 1, 1, 1), bounds), bounds);
    target.reset();
    EXPECT_TRUE(vdtest::waitUntil([&] { return !platform::WindowList::window(number); }));
    EXPECT_EQ(PickerDesktop::localCropRectForWindow(number, QRectF(1, 2, 3, 4), bounds), QRectF(1, 2, 3, 4));
}

TEST_F(PickerDesktopTest, HostStaysOnItsOwnScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    auto host = showWindow(QRect(screen.x() + 40, screen.y() + 60, 320, 240));
    const QRect before = host->geometry();

    // The pointer is on the host's own screen: nothing moves.
    PickerDesktop::updateScreenForEvent(host.get(), pointerAt(QPointF(screen.center())));
    PickerDesktop::updateSelectWindonWithDraw(host.get(), QPointF(10, 10));
    PickerDesktop::updateScreenForWindow(host.get(), uint32_t(host->winId()));
    EXPECT_EQ(host->geometry(), before);
    EXPECT_TRUE(host->isVisible());

    // A hidden host is left alone.
    host->hide();
    PickerDesktop::updateSelectWindonWithDraw(host.get(), QPointF(10, 10));
    EXPECT_FALSE(host->isVisible());
    EXPECT_EQ(host->geometry(), before);

    const PickerMinAndMaxX extent = PickerDesktop::getMinAndMaxX();
    EXPECT_EQ(extent.minOringX, 0);
    EXPECT_EQ(extent.maxOringX, screen.width());
}
