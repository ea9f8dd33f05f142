#include "app/home/MainWindow.h"
#include "app/home/DeviceScrubberItemView.h"
#include "app/home/SNStatusBar.h"
#include "app/ui/WindowMenuEntries.h"

#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QLabel>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace app {

namespace {

class MainWindowTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
    }

    SNStatusBar* status = SNStatusBar::statusBar();
};

TEST_F(MainWindowTest, TheFirstWindowIsTheHomeWindowAndClosesWhatWasOpen)
{
    QWidget leftOpen;
    leftOpen.show();
    MainWindow home;
    EXPECT_EQ(MainWindow::window(), &home);
    EXPECT_FALSE(leftOpen.isVisible());
    ASSERT_TRUE(status->windowHander());

    QWidget openLater;
    openLater.show();
    MainWindow second;
    EXPECT_EQ(MainWindow::window(), &home);
    EXPECT_TRUE(openLater.isVisible());

    // The Window menu names the home window alone.
    const QList<WindowMenuEntries::Entry> listed = WindowMenuEntries::shared().entries();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].window, &home);
    EXPECT_EQ(listed[0].title, QStringLiteral("Vidlark Dedudo"));

    // The home window's background shows where no view covers it; its menu
    // bar keeps the light look of menus.
    QMenuBar* bar = home.menuBar();
    bar->addMenu(QStringLiteral("File"));
    home.show();
    const QImage shot = home.grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(0x20, 0x1F, 0x24));
    EXPECT_EQ(shot.pixelColor(5, shot.height() - 5), QColor(0x20, 0x1F, 0x24));
    EXPECT_GT(shot.pixelColor(bar->width() - 5, bar->height() / 2).lightness(), 128);
}

TEST_F(MainWindowTest, StatusItemHearsWhetherTheWindowIsHidden)
{
    MainWindow home;
    home.show();
    EXPECT_FALSE(status->mainWindowHide());
    home.hide();
    EXPECT_TRUE(status->mainWindowHide());

    // Minimised by the status item: still a window, not hidden.
    home.show();
    status->windowHander()(false);
    EXPECT_TRUE(home.isMinimized());
    EXPECT_FALSE(home.isHidden());
    EXPECT_TRUE(status->mainWindowHide());

    // Restored from minimised, as the desktop does it.
    home.setWindowState(home.windowState() & ~Qt::WindowMinimized);
    EXPECT_FALSE(status->mainWindowHide());

    // Shown from hidden by the status item.
    home.hide();
    status->windowHander()(true);
    EXPECT_TRUE(home.isVisible());
    EXPECT_FALSE(home.isMinimized());
    EXPECT_FALSE(status->mainWindowHide());
}

TEST_F(MainWindowTest, MinimisingAnyWindowPutsTheHomePopUpsAway)
{
    MainWindow home;
    int hidden = 0;
    home.setSubViewsHider([&] { ++hidden; });
    home.show();
    QWidget other;
    other.show();
    status->setMainWindowHide(true);

    other.showMinimized();
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(status->mainWindowHide());

    // Restoring is no minimising; a child widget's state is no window's.
    other.showNormal();
    QWidget child(&home);
    child.setWindowState(Qt::WindowMinimized);
    EXPECT_EQ(hidden, 1);
}

TEST_F(MainWindowTest, TouchBarOffersRecordAndOperate)
{
    MainWindow home;
    const QList<platform::TouchBarItem*> items = home.touchBar().items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->identifier(), QStringLiteral("com.vidlark.record"));
    EXPECT_EQ(items[0]->view(), home.recordTouchBar());
    EXPECT_EQ(items[1]->identifier(), QStringLiteral("com.vidlark.operate"));
    EXPECT_EQ(items[1]->view(), home.operateTouchBar());
    EXPECT_EQ(home.touchBar().itemForIdentifier(QStringLiteral("com.vidlark.other")), nullptr);
    EXPECT_EQ(home.recordPopoverTouchBar().defaultItemIdentifiers(),
              QStringList{QStringLiteral("com.vidlark.record.device")});
}

TEST_F(MainWindowTest, ScrubberItemShowsTheDeviceKindAndName)
{
    const std::unique_ptr<DeviceScrubberItemView> item = DeviceScrubberItemView::item();
    item->setTitle(QStringLiteral("Phone"));
    EXPECT_EQ(item->titleLbl()->text(), QStringLiteral("Phone"));
    const QImage usb = item->imageIV()->pixmap().toImage();
    item->setIsAirplay(true);
    const QImage airplay = item->imageIV()->pixmap().toImage();
    EXPECT_FALSE(usb.isNull());
    EXPECT_FALSE(airplay.isNull());
    EXPECT_NE(usb, airplay);

    // The plate behind the icon and the name is the touch bar's grey.
    const QImage shot = item->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() - 3, shot.height() / 2), QColor(74, 75, 77));
}

} // namespace

} // namespace app
