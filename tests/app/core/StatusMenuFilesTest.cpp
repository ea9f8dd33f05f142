// The status menu's "Open File" and "Open Recent" in the running program:
// the delegate's own menu wiring with the live players and file chooser.

#include "app/core/AppDelegate.h"

#include "RecordingNeighbours.h"
#include "app/core/LiveMenuNeighbours.h"
#include "app/home/SNStatusBar.h"
#include "app/library/PlayWindow.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

namespace app {

namespace {

class StatusMenuFilesTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        movie = home.filePath("status item.mp4");
        ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 2}));
    }

    void TearDown() override
    {
        delegate.reset();
        // The status item lives as long as the test program.
        SNStatusBar::statusBar()->setMenuActions({});
        SNStatusBar::statusBar()->setFiles({});
        SNStatusBar::statusBar()->setProjects({});
    }

    void launch()
    {
        delegate = std::make_unique<AppDelegate>(std::make_shared<RecordingNeighbours>(),
                                                 std::make_shared<LiveMenuNeighbours>(),
                                                 LaunchTimings{0.05, 0.005, 62, 0.02});
        delegate->applicationDidFinishLaunching();
    }

    // The one player that opened, showing `path`; closed again before the
    // test goes on.
    void expectOnePlayerOn(const QString& path)
    {
        ASSERT_TRUE(vdtest::waitUntil([] { return PlayerWindowBase::openPlayers().size() == 1; }));
        QPointer<PlayerWindowBase> player = PlayerWindowBase::openPlayers().first();
        EXPECT_TRUE(player->isVisible());
        EXPECT_EQ(player->fileURL().toLocalFile(), path);
        player->close();
        EXPECT_TRUE(vdtest::waitDeleted(player));
    }

    QString movie;
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(StatusMenuFilesTest, RecentFilesAreListedAndOpenInAPlayer)
{
    PlayWindow::saveCacheFile(movie);
    launch();
    QAction* recent = SNStatusBar::statusBar()->openRecentItem();
    EXPECT_TRUE(recent->isEnabled());
    // The menus are filled once the launch has returned to the event loop.
    ASSERT_TRUE(vdtest::waitUntil([&] { return !recent->menu()->actions().isEmpty(); }));
    const QList<QAction*> items = recent->menu()->actions();
    ASSERT_EQ(items.size(), 3); // the file, a separator, "Clear Menu"
    EXPECT_EQ(items[0]->text(), QStringLiteral("status item.mp4"));
    EXPECT_EQ(items[0]->data().toString(), movie);

    items[0]->trigger();
    expectOnePlayerOn(movie);
}

TEST_F(StatusMenuFilesTest, OpenFileChoosesAMovieAndOpensItInAPlayer)
{
    launch();
    QAction* open = SNStatusBar::statusBar()->openItem();
    EXPECT_TRUE(open->isEnabled());

    open->trigger();
    QPointer<QFileDialog> chooser;
    ASSERT_TRUE(
        vdtest::waitUntil([&] { return (chooser = vdtest::shownTopLevel<QFileDialog>()) != nullptr; }));
    chooser->selectFile(movie);
    static_cast<QDialog*>(chooser.data())->accept(); // as the chooser's Open button does
    expectOnePlayerOn(movie);
    // The file joins the recent ones, in the status menu too.
    EXPECT_TRUE(vdtest::waitUntil([&] {
        const QList<QAction*> items = SNStatusBar::statusBar()->openRecentItem()->menu()->actions();
        return !items.isEmpty() && items.first()->data().toString() == movie;
    }));
}

} // namespace

} // namespace app
