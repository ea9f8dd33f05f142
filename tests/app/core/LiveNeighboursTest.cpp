#include "app/core/LiveNeighbours.h"

#include "app/core/MainMenu.h"
#include "app/home/MainWindow.h"
#include "app/home/ViewController.h"
#include "app/library/RecordFileManager.h"
#include "platform/ui/SingleInstanceChannel.h"

#include "support/Files.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace app {

namespace {

class LiveNeighboursTest : public vdtest::TempHomeTest
{
};

} // namespace

// The home window shows the controller's cards; once it carries the main
// menu, the controller finds its recorder items by tag, enables only what
// this build can record, and hangs the device list under the iOS item.
TEST_F(LiveNeighboursTest, TheHomeWindowShowsTheCardsAndTheMenuFollowsTheController)
{
    platform::SingleInstanceChannel channel(home.filePath(QStringLiteral("instance.socket")));
    LiveNeighbours neighbours(channel);
    AppNeighbours::Home loaded = neighbours.loadHome();
    ASSERT_TRUE(loaded.viewController && loaded.window);
    EXPECT_EQ(loaded.window->centralWidget(), loaded.viewController->view());

    MainMenu menu;
    loaded.window->setMenuBar(menu.takeMenuBar());
    ASSERT_TRUE(vdtest::waitForMainQueue());
    const ViewController& controller = *loaded.viewController;
    ASSERT_TRUE(controller.nSRMenuItem() && controller.nCRMenuItem() && controller.nIOSRMenuItem() &&
                controller.nARMenuItem());
    EXPECT_EQ(controller.nSRMenuItem()->objectName(), QStringLiteral("m_ScreenRecord"));
    EXPECT_EQ(controller.nCRMenuItem()->objectName(), QStringLiteral("m_CameraRecord"));
    EXPECT_EQ(controller.nIOSRMenuItem()->objectName(), QStringLiteral("m_iOSRecord"));
    EXPECT_EQ(controller.nARMenuItem()->objectName(), QStringLiteral("m_AudioRecord"));
    EXPECT_TRUE(controller.nSRMenuItem()->isEnabled());
    EXPECT_FALSE(controller.nCRMenuItem()->isEnabled());
    EXPECT_TRUE(controller.nARMenuItem()->isEnabled());
    EXPECT_EQ(controller.nIOSRMenuItem()->menu(), controller.iOSSubmenu());

    loaded.viewController->setRecodeType(ViewController::Screen);
    EXPECT_FALSE(controller.nSRMenuItem()->isEnabled());
    loaded.viewController->setRecodeType(0);
    EXPECT_TRUE(controller.nSRMenuItem()->isEnabled());
}

// A finished or recovered recording joins the recordings list; a path with
// no file behind it does not.
TEST_F(LiveNeighboursTest, RecordingsAreRegisteredInTheList)
{
    platform::SingleInstanceChannel channel(home.filePath(QStringLiteral("instance.socket")));
    LiveNeighbours neighbours(channel);
    const QString recording = home.filePath(QStringLiteral("Vidlark 2026-12-14_101500.mp4"));
    ASSERT_TRUE(vdtest::writeFile(recording, "movie"));

    neighbours.registerRecording(recording);
    neighbours.registerRecording(home.filePath(QStringLiteral("gone.mp4")));

    const RecordFileList& files = RecordFileManager::manager().recordFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0]->filePath(), recording);
}

} // namespace app
