#include "app/core/LiveMenuNeighbours.h"

#include "app/capture/XRAccessableTool.h"
#include "app/core/MainMenu.h"
#include "app/core/MenuActions.h"
#include "app/home/GeneralSettingWindow.h"
#include "app/library/PlayWindow.h"
#include "app/home/RateWindow.h"
#include "app/home/SNStatusBar.h"
#include "app/recorders/VSAccessableGuideWindow.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/WNPageIndicator.h"
#include "app/ui/WindowLevel.h"
#include "platform/display/WindowList.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaPlayer.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace app {

namespace {

FileNotFoundWindow* shownAlert()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* alert = qobject_cast<FileNotFoundWindow*>(widget); alert && alert->isVisible())
            return alert;
    }
    return nullptr;
}

class LiveMenuNeighboursTest : public vdtest::TempHomeTest
{
};

TEST_F(LiveMenuNeighboursTest, TheGeneralAlertAsksInFrontAndReportsTheButtonOnce)
{
    LiveMenuNeighbours neighbours;
    for (const qint64 button : {FileNotFoundWindow::CancelCode, FileNotFoundWindow::ConfirmCode}) {
        SCOPED_TRACE(button);
        QList<qint64> answers;
        neighbours.showAlert({{kAlertWindowTitleKey, "Clear Menu"},
                              {kAlertWindowSubTitleKey, "Delete all recent projects?"},
                              {kAlertWindowCancelBtnKey, "Cancel"},
                              {kAlertWindowConfirmBtnKey, "Delete"}},
                             [&](qint64 code) { answers << code; });
        QPointer<FileNotFoundWindow> alert = shownAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(windowLevel(alert), kMainMenuWindowLevel);
        EXPECT_EQ(alert->titleLbl()->text(), "Clear Menu");
        EXPECT_TRUE(answers.isEmpty());

        (button == FileNotFoundWindow::ConfirmCode ? alert->openBtn() : alert->cancelBtn())->click();
        EXPECT_EQ(answers, QList<qint64>{button});
        // The alert closes itself away once answered.
        EXPECT_TRUE(vdtest::waitUntil([&] { return alert.isNull() || !alert->isVisible(); }));
    }
}

TEST_F(LiveMenuNeighboursTest, HelpOpensTheGuideWindowWithTheGuideInTheBrowser)
{
    QList<QUrl> browsed;
    HelpWindow::setBrowserOpener([&](const QUrl& url) {
        browsed << url;
        return true;
    });
    LiveMenuNeighbours().showHelp();
    HelpWindow* help = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<HelpWindow*>(widget); window && window->isVisible())
            help = window;
    }
    ASSERT_NE(help, nullptr);
    ASSERT_EQ(browsed.size(), 1);
    EXPECT_TRUE(HelpWindow::staysInGuide(browsed.first()));
    EXPECT_EQ(help->currentAddress(), browsed.first());
}

// The Help menu's recording guide where every check passes (the screen
// never probed: nobody is asked for it): no warning on its entry, and the
// guide is its sound page alone. A screen that could not be read is the one
// thing the entry warns of.
TEST_F(LiveMenuNeighboursTest, TheRecordingGuideWarnsOnlyOfAFailedCheck)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(XRAccessableTool::kScreenStatusKey);
    LiveMenuNeighbours neighbours;
    for (const int kind : {0, 1, 2})
        EXPECT_TRUE(neighbours.checkAccessable(kind)) << kind;
    neighbours.showRecordingGuide();
    VSAccessableGuideWindow* guide = VSAccessableGuideWindow::window();
    EXPECT_TRUE(guide->isVisible());
    EXPECT_EQ(guide->currentPage(), 3u);
    EXPECT_TRUE(guide->preBtn()->isHidden());
    EXPECT_TRUE(guide->pageIndicatorView()->isHidden());
    guide->close();

    defaults.setInteger(XRAccessableTool::Denied, XRAccessableTool::kScreenStatusKey);
    EXPECT_FALSE(neighbours.checkAccessable(2));
    EXPECT_TRUE(neighbours.checkAccessable(0));
}

TEST_F(LiveMenuNeighboursTest, MenuAnswersToTheRatingPromptCloseItsVersion)
{
    RateWindow* prompt = RateWindow::window();
    LiveMenuNeighbours neighbours;
    neighbours.rateDidTap();
    EXPECT_TRUE(prompt->info()->value(RateWindow::kPopDidTapKey).toBool());
    neighbours.rateCancel();
    EXPECT_FALSE(prompt->info()->value(RateWindow::kPopDidTapKey).toBool());
    EXPECT_TRUE(prompt->info()->value(RateWindow::kPopDidFeedbackKey).toBool());
    bool shown = true;
    prompt->checkAndShowWithResult([&](bool show, const QString&) { shown = show; });
    EXPECT_FALSE(shown);
}

TEST_F(LiveMenuNeighboursTest, PreferencesShowTheOneWindowInFront)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    GeneralSettingWindow* preferences = GeneralSettingWindow::window();
    preferences->setAttribute(Qt::WA_ShowWithoutActivating);
    vdtest::HostWindow other({200, 200}, {300, 200});
    const auto frontmost = [&]() -> qint64 {
        for (const platform::WindowInfo& window : platform::WindowList::windows()) {
            if (window.number == preferences->winId() || window.number == other.winId())
                return window.number;
        }
        return 0;
    };
    ASSERT_TRUE(vdtest::showPassive(&other));
    LiveMenuNeighbours().showPreferences();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(preferences));
    EXPECT_TRUE(vdtest::waitUntil([&] { return frontmost() == qint64(preferences->winId()); }));
    // Shown behind another window, it comes to the front again.
    other.raise();
    ASSERT_TRUE(vdtest::waitUntil([&] { return frontmost() == qint64(other.winId()); }));
    LiveMenuNeighbours().showPreferences();
    EXPECT_TRUE(vdtest::waitUntil([&] { return frontmost() == qint64(preferences->winId()); }));
    // Closing only hides it: the next showing is the same window.
    preferences->close();
    EXPECT_FALSE(preferences->isVisible());
    EXPECT_EQ(GeneralSettingWindow::window(), preferences);
}

} // namespace

// The menus' pause and stop are the status item's own controls: the same
// commands, and a stop disables the controls (and so the menu items) until
// the recorder enables them again.
TEST_F(LiveMenuNeighboursTest, PauseAndStopSendTheStatusItemsCommands)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    SNStatusBar* bar = SNStatusBar::statusBar();
    QList<QPair<int, int>> commands;
    bar->setHander([&](int kind, int action, const QVariant&) { commands.append({kind, action}); });
    bar->setRecordtype(1);
    bar->setScreenRecording(true);

    LiveMenuNeighbours neighbours;
    neighbours.pauseScreenRecording();
    EXPECT_TRUE(bar->isEnabled());
    neighbours.stopScreenRecording();
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_FALSE(neighbours.pauseControlEnabled());
    EXPECT_EQ(commands, (QList<QPair<int, int>>{{1, 1}, {1, 2}}));

    bar->setHander(nullptr);
    bar->setRecordtype(0);
    bar->setEnabled(true);
}

TEST_F(LiveMenuNeighboursTest, ARecentMovieOpensInARealPlayerThatPlaysASecondLater)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    const QString movie = home.filePath("recent.mp4");
    const QString sound = home.filePath("voice.mp4");
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 3}));
    ASSERT_TRUE(vdtest::makeMedia(sound, {.seconds = 2, .audioFrequency = 440, .video = false}));
    PlayWindow::saveCacheFile(movie);
    PlayWindow::saveCacheFile(sound);

    MainMenu menu;
    MenuActions actions(menu, std::make_shared<LiveMenuNeighbours>(), [] { return nullptr; });
    QAction entry;
    entry.setData(sound);
    actions.file_OpenRecent(&entry);
    EXPECT_FALSE(PlayWindow::hasPlayWindow()) << "a video file without a picture opens no player";

    entry.setData(movie);
    // The player's rate a little over half a second on, read by a main-queue
    // delay started before the player's own: that one comes first however
    // late the test gets to run.
    const auto earlyRate = std::make_shared<std::optional<double>>();
    platform::Dispatch::main()->after(0.6, [earlyRate] {
        const QList<PlayerWindowBase*> open = PlayerWindowBase::openPlayers();
        if (const auto* shown = open.isEmpty() ? nullptr : qobject_cast<PlayWindow*>(open.first()))
            *earlyRate = shown->player()->rate();
    });
    actions.file_OpenRecent(&entry);
    ASSERT_EQ(PlayerWindowBase::openPlayers().size(), 1);
    QPointer<PlayWindow> player = qobject_cast<PlayWindow*>(PlayerWindowBase::openPlayers().first());
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->isVisible());
    EXPECT_EQ(PlayWindow::cacheFiles().first(), movie);
    ASSERT_TRUE(vdtest::waitUntil([&] { return earlyRate->has_value(); }, 10000));
    EXPECT_EQ(**earlyRate, 0) << "not yet";
    EXPECT_TRUE(vdtest::waitUntil([&] { return player->player()->currentTime() > 0.2; }, 10000));

    player->close();
    EXPECT_TRUE(vdtest::waitDeleted(player));
    EXPECT_FALSE(PlayWindow::hasPlayWindow());
}

} // namespace app
