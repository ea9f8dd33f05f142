#include "app/core/AppDelegate.h"

#include "RecordingMenuNeighbours.h"
#include "RecordingNeighbours.h"
#include "app/base/ImageCache.h"
#include "app/base/SNAnalytics.h"
#include "app/capture/RecordingMarker.h"
#include "app/capture/XRAccessableTool.h"
#include "app/core/SysConfigRequest.h"
#include "app/home/MainWindow.h"
#include "app/home/RateWindow.h"
#include "app/home/RecordingMenuItems.h"
#include "app/home/SNStatusBar.h"
#include "app/home/ViewController.h"
#include "app/settings/GeneralSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserFolders.h"
#include "support/Files.h"
#include "support/LoopbackHttpServer.h"
#include "support/MediaFixture.h"
#include "support/MovieChecks.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace app {

using platform::UserDefaults;

namespace {

const LaunchTimings kFast{0.05, 0.005, 62, 0.02};

class AppDelegateTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        SNAnalytics::setTracker(
            [this](const QString& event, const QVariantMap&) { neighbours->record("track " + event); });
        recommendationObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
            AppDelegate::kUpdateRecommendationDescriptionKey, nullptr,
            [this](const platform::Notification&) { neighbours->record("post recommendation"); });
    }
    void TearDown() override { SNAnalytics::setTracker({}); }

    std::unique_ptr<AppDelegate> launch(LaunchTimings timings = kFast)
    {
        menuNeighbours = std::make_shared<RecordingMenuNeighbours>(neighbours);
        auto delegate = std::make_unique<AppDelegate>(neighbours, menuNeighbours, timings);
        delegate->applicationDidFinishLaunching();
        return delegate;
    }

    // The calls of the launch itself: up to its last one, without those of
    // the configuration request's worker, which may come in between.
    static QStringList launchCalls(QStringList calls)
    {
        calls = calls.mid(0, calls.indexOf("configAudioFromPreferences") + 1);
        calls.removeAll("setCanPopWindow YES");
        calls.removeAll("post recommendation");
        return calls;
    }

    std::shared_ptr<RecordingNeighbours> neighbours = std::make_shared<RecordingNeighbours>();
    std::shared_ptr<RecordingMenuNeighbours> menuNeighbours;
    platform::ObserverToken recommendationObserver;
};

TEST_F(AppDelegateTest, FirstLaunchRunsTheSequenceInOrder)
{
    ASSERT_FALSE(
        UserDefaults::standardUserDefaults().objectForKey(AppDelegate::kSetCanPopWindowKey).isValid());
    auto delegate = launch();

    EXPECT_EQ(
        launchCalls(neighbours->calls()),
        QStringList({"becomeServicesProvider", "setUserNotificationHandler", "createExportPresetManager",
                     "startTelemetry", "track NewUser", "loadHome", "hasVidlarkDriver",
                     "setProjectDirectory " + home.filePath("Videos/Vidlark Dedudo/Dedudo"),
                     "hasVidlarkDriver", "configAudioFromPreferences"}));
    EXPECT_TRUE(delegate->didFinishedPlugFeature());
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey(AppDelegate::kCrashOnExceptionsKey));
    EXPECT_TRUE(GeneralSettings::defaults().useAutoAudioSetting());

    // First-run rules: usage events on, the user new, the marker stored as NO,
    // and every funnel started.
    const QVariant marker =
        UserDefaults::standardUserDefaults().objectForKey(AppDelegate::kSetCanPopWindowKey);
    ASSERT_TRUE(marker.isValid());
    EXPECT_FALSE(marker.toBool());
    EXPECT_TRUE(SNAnalytics::enableRecordAnalytics());
    EXPECT_TRUE(SNAnalytics::isNewUserForCurrentVersion());
    EXPECT_TRUE(
        SNAnalyticsScreenRecord::defaultAnalytics().valueForKey(SNAnalytics::kStartEventKey).toBool());
    EXPECT_TRUE(
        SNAnalyticsCameraRecord::defaultAnalytics().valueForKey(SNAnalytics::kStartEventKey).toBool());
    EXPECT_TRUE(SNAnalyticsiOSRecord::defaultAnalytics().valueForKey(SNAnalytics::kStartEventKey).toBool());
    EXPECT_TRUE(SNAnalyticsAudioRecord::defaultAnalytics().valueForKey(SNAnalytics::kStartEventKey).toBool());
    EXPECT_TRUE(SNAnalyticsEdit::defaultAnalytics().valueForKey(SNAnalyticsEdit::kStartOnEditKey).toBool());

    // The home window shows, carrying the main menu, and the menu lists it.
    ASSERT_NE(delegate->window(), nullptr);
    EXPECT_TRUE(delegate->window()->isVisible());
    EXPECT_EQ(delegate->window()->menuBar(), delegate->menu()->menuBar());
    EXPECT_EQ(delegate->menu()->windowMenu->actions().last()->text(), "Vidlark Dedudo");

    // Without a configuration address nothing is sent, and the background
    // work still ends in its order once the device check has run.
    ASSERT_TRUE(vdtest::waitUntil([&] { return neighbours->count("startUpdater") == 1; }));
    const QStringList calls = neighbours->calls();
    const qsizetype allowed = calls.indexOf("setCanPopWindow YES");
    ASSERT_GE(allowed, 0);
    EXPECT_LT(allowed, calls.indexOf("post recommendation"));
    EXPECT_LT(calls.indexOf("post recommendation"), calls.indexOf("startUpdater"));
}

TEST_F(AppDelegateTest, OnlyTheFirstLaunchTracksANewUser)
{
    launch().reset();
    launch().reset();
    EXPECT_EQ(neighbours->count("track NewUser"), 1);
    EXPECT_FALSE(UserDefaults::standardUserDefaults().boolForKey(AppDelegate::kSetCanPopWindowKey));
}

TEST_F(AppDelegateTest, LaunchMarksTheVersionAndInstallsTheRatingPrompt)
{
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    ASSERT_FALSE(defaults.objectForKey(XRAccessableTool::kCurrentVersionKey).isValid());
    auto delegate = launch();
    EXPECT_EQ(defaults.stringForKey(XRAccessableTool::kCurrentVersionKey),
              platform::Bundle::mainBundle().shortVersionString());
    EXPECT_TRUE(defaults.boolForKey(XRAccessableTool::kIsNewUserKey));

    RateWindow* prompt = RateWindow::window();
    ASSERT_EQ(RatePrompt::ratePrompt(), prompt);
    prompt->rateAction();
    prompt->feedbackAction();
    const QStringList opened = neighbours->calls().filter("openURL ");
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], "openURL " + MenuActions::reviewPageURL().toString(QUrl::FullyEncoded));
    EXPECT_TRUE(opened[1].startsWith("openURL mailto:support@vidlark.com?subject="))
        << opened[1].toStdString();
    EXPECT_TRUE(opened[1].contains("%3BGive%20a%20suggestion%3B")) << opened[1].toStdString();
}

TEST_F(AppDelegateTest, ReturningUsersStartNoFunnels)
{
    UserDefaults::standardUserDefaults().setBool(false, AppDelegate::kSetCanPopWindowKey);
    auto delegate = launch();
    EXPECT_EQ(neighbours->count("track NewUser"), 0);
    EXPECT_FALSE(SNAnalytics::enableRecordAnalytics());
    EXPECT_FALSE(
        SNAnalyticsScreenRecord::defaultAnalytics().valueForKey(SNAnalytics::kStartEventKey).toBool());
}

TEST_F(AppDelegateTest, TheVirtualDeviceIsLookedForAtMost62Times)
{
    // hasVidlarkDriver calls: the first check, the routing step of the
    // launch, then one per later check.
    const struct
    {
        const char* name;
        int presentFromCall;
        int expectedCalls;
        int expectedConfigs;
    } cases[] = {
        {"present at launch", 1, 2, 2},
        {"installed before the 21st check", 22, 22, 1},
        {"never installed", 0, 63, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        neighbours = std::make_shared<RecordingNeighbours>();
        neighbours->driverPresentFromCall = c.presentFromCall;
        auto delegate = launch();
        vdtest::waitUntil([&] { return neighbours->count("hasVidlarkDriver") >= c.expectedCalls; });
        // No event marks the last check: twenty check intervals show that no
        // further one follows.
        vdtest::spin(100);
        EXPECT_EQ(neighbours->count("hasVidlarkDriver"), c.expectedCalls);
        EXPECT_EQ(neighbours->count("configAudioForVidlarkDriver"), c.expectedConfigs);
        EXPECT_EQ(neighbours->count("configAudioFromPreferences"), c.presentFromCall == 1 ? 0 : 1);
    }
}

TEST_F(AppDelegateTest, TheUpdateClientWaitsForTheFirstDeviceCheck)
{
    AppDelegate delegate(neighbours, std::make_shared<RecordingMenuNeighbours>(neighbours), kFast);
    delegate.fetchSysConfigInfo();
    // It asks again every 0.02 s: five of those pass without a start.
    vdtest::spin(100);
    EXPECT_EQ(neighbours->count("setCanPopWindow YES"), 1);
    EXPECT_EQ(neighbours->count("post recommendation"), 1);
    EXPECT_EQ(neighbours->count("startUpdater"), 0);

    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(vdtest::waitUntil([&] { return neighbours->count("startUpdater") >= 1; }));
}

TEST_F(AppDelegateTest, TheConfigurationRequestEndsTheBackgroundWorkWhateverItsOutcome)
{
    vdtest::LoopbackHttpServer server;
    server.setResponse(503, "down");
    UserDefaults::standardUserDefaults().setObject(server.url().toString(), SysConfigRequest::kBaseURLKey);
    auto delegate = launch();
    ASSERT_TRUE(vdtest::waitUntil([&] { return neighbours->count("startUpdater") == 1; }));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().at(0).method, "GET");
    EXPECT_TRUE(server.requests().at(0).target.startsWith("/api/sys_configs?app_code="));
    EXPECT_EQ(neighbours->count("setCanPopWindow YES"), 1);
    EXPECT_EQ(neighbours->count("post recommendation"), 1);
}

TEST_F(AppDelegateTest, TheHomeWindowHidesInsteadOfClosingAndComesBackOnReopen)
{
    auto delegate = launch();
    MainWindow* window = delegate->window();
    ASSERT_TRUE(window->isVisible());

    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->isVisible());
    delegate->applicationShouldHandleReopen(false);
    EXPECT_TRUE(window->isVisible());

    // While a recorder runs, closing neither closes nor hides it, and a
    // reopen with other windows visible leaves it alone.
    delegate->viewController()->setRecodeType(ViewController::Screen);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    window->showMinimized();
    delegate->applicationShouldHandleReopen(true);
    EXPECT_TRUE(window->isMinimized());
    // With no window visible it comes back whatever runs.
    delegate->applicationShouldHandleReopen(false);
    EXPECT_FALSE(window->isMinimized());

    delegate->viewController()->setRecodeType(0);
    window->hide();
    delegate->applicationShouldHandleReopen(true);
    EXPECT_TRUE(window->isVisible());

    // A later start of the program reopens it too.
    window->hide();
    neighbours->handlers.reopen();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AppDelegateTest, ServicesOpenVideosInTheEditorAndAnyFileInTheConverter)
{
    auto delegate = launch();
    const struct
    {
        QString url;
        QString userData;
        bool converting;
        bool metal;
        QString expected; // the call, or empty for none
    } cases[] = {
        {"file:///v/Demo.MOV", "edit", false, true, "openInEditor /v/Demo.MOV"},
        {"file:///v/a%20b.mp4", "edit", false, true, "openInEditor /v/a b.mp4"},
        {"file:///v/song.mp3", "edit", false, true, ""},
        {"file:///v/song.mp3", "convert", false, true, "openInConverter /v/song.mp3"},
        {"file:///v/Demo.mov", "convert", false, true, "openInConverter /v/Demo.mov"},
        {"file:///v/noextension", "convert", false, true, "openInConverter /v/noextension"},
        {"file:///v/noextension", "edit", false, true, ""},
        {"file:///v/Demo.mov", "share", false, true, ""},
        // A running conversion blocks both, unless the compute path is there.
        {"file:///v/song.mp3", "convert", true, false, ""},
        {"file:///v/Demo.mov", "edit", true, false, ""},
        {"file:///v/Demo.mov", "edit", true, true, "openInEditor /v/Demo.mov"},
        // A document plays, sound or picture, converting or not.
        {"file:///v/a%20b.avi", "open", false, true, "openDocument /v/a b.avi"},
        {"file:///v/song.mp3", "open", true, false, "openDocument /v/song.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.url + " " + c.userData).toStdString());
        neighbours->converting = c.converting;
        neighbours->supportsMetal = c.metal;
        const qsizetype first = neighbours->calls().size();
        const int before = c.expected.isEmpty() ? 0 : neighbours->count(c.expected);
        neighbours->handlers.service(c.url, c.userData);
        if (c.expected.isEmpty())
            vdtest::spin(100); // an opening would come 0.01 s after the request
        else
            vdtest::waitUntil([&] { return neighbours->count(c.expected) > before; });
        QStringList made = neighbours->calls().mid(first);
        made.removeAll("finishedCurrentEditWithBlock");
        made.removeAll("hasVidlarkDriver");
        made.removeAll("startUpdater");
        made.removeAll("setCanPopWindow YES");
        made.removeAll("post recommendation");
        EXPECT_EQ(made, c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
    }

    // An edit that the user does not end opens nothing.
    neighbours->editFinished = false;
    neighbours->handlers.service("file:///v/Demo.mov", "edit");
    vdtest::spin(100); // an opening would come 0.01 s after the request
    EXPECT_EQ(neighbours->count("openInEditor /v/Demo.mov"), 1);
}

TEST_F(AppDelegateTest, UpdateNoticesOpenOnlyWebAddresses)
{
    auto delegate = launch();
    using Center = platform::UserNotificationCenter;
    const struct
    {
        QVariantMap userInfo;
        int type;
        QString opened; // empty: nothing opened
    } cases[] = {
        {{{"download_link", "https://dl.example.org/v2.zip"}},
         Center::ActionButtonClicked,
         "https://dl.example.org/v2.zip"},
        {{}, Center::ActionButtonClicked, AppDelegate::kDownloadAddress},
        {{{"detail_page", "http://example.org/news"}}, Center::ContentsClicked, "http://example.org/news"},
        {{}, Center::ContentsClicked, AppDelegate::kHomePageAddress},
        {{{"download_link", "file:///etc/passwd"}}, Center::ActionButtonClicked, ""},
        {{{"detail_page", "javascript:alert(1)"}}, Center::ContentsClicked, ""},
        {{{"detail_page", "smb://share/setup.exe"}}, Center::ContentsClicked, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            c.userInfo.value("download_link", c.userInfo.value("detail_page")).toString().toStdString());
        const qsizetype before = neighbours->calls().size();
        neighbours->notificationHandler({"update", "New version", {}, "Download", c.userInfo}, c.type);
        QStringList made = neighbours->calls().mid(before);
        made.removeAll("hasVidlarkDriver");
        QStringList expected;
        if (!c.opened.isEmpty())
            expected << "openURL " + c.opened;
        expected << "removeDeliveredNotification update";
        EXPECT_EQ(made, expected);
    }
}

TEST_F(AppDelegateTest, AnUpdateFoundBecomesANotice)
{
    auto delegate = launch();
    ASSERT_TRUE(vdtest::waitUntil([&] { return bool(neighbours->updateFound); }));
    platform::Updater::Result result;
    result.updateAvailable = true;
    result.version = "2.0.0";
    result.downloadLink = QUrl("https://dl.example.org/v2.zip");
    neighbours->updateFound(result);
    ASSERT_EQ(neighbours->delivered.size(), 1);
    const platform::UserNotification& notice = neighbours->delivered.at(0);
    EXPECT_EQ(notice.identifier, "update");
    EXPECT_TRUE(notice.informativeText.contains("2.0.0"));
    EXPECT_EQ(notice.userInfo.value("download_link").toString(), "https://dl.example.org/v2.zip");
    EXPECT_FALSE(notice.userInfo.contains("detail_page"));
}

TEST_F(AppDelegateTest, CheckForUpdatesTellsWhatTheFeedAnswers)
{
    struct Case
    {
        const char* name;
        int status; // 0: no feed configured
        QByteArray body;
        const char* alertTitle; // none: a notice instead
    };
    const Case cases[] = {
        {"no feed", 0, {}, "You're up to date"},
        {"same version", 200, R"({"version": "0.0.1"})", "You're up to date"},
        {"newer version", 200, R"({"version": "99.0", "download_link": "https://dl.example.org/v99.zip"})", nullptr},
        {"feed down", 503, "down", "Could not check for updates"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vdtest::LoopbackHttpServer server;
        server.setResponse(c.status, c.body);
        if (c.status)
            UserDefaults::standardUserDefaults().setObject(server.url().toString(), platform::Updater::kFeedURLKey);
        else
            UserDefaults::standardUserDefaults().removeObjectForKey(platform::Updater::kFeedURLKey);
        auto delegate = launch();
        const qsizetype delivered = neighbours->delivered.size();
        menuNeighbours->alertInfo.clear();
        QAction* item = delegate->menu()->action(QStringLiteral("updateApp"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), QStringLiteral("Check for Updates..."));
        item->trigger();
        ASSERT_TRUE(vdtest::waitUntil(
            [&] { return !menuNeighbours->alertInfo.isEmpty() || neighbours->delivered.size() > delivered; }));
        if (c.alertTitle) {
            EXPECT_EQ(menuNeighbours->alertInfo.value("AlertWindowTitleKey").toString(), c.alertTitle);
            EXPECT_EQ(neighbours->delivered.size(), delivered);
        } else {
            EXPECT_TRUE(menuNeighbours->alertInfo.isEmpty());
            ASSERT_EQ(neighbours->delivered.size(), delivered + 1);
            EXPECT_TRUE(neighbours->delivered.last().informativeText.contains("99.0"));
        }
    }
}

TEST_F(AppDelegateTest, StatusMenuItemsRunTheMainMenuActions)
{
    auto delegate = launch();
    const StatusMenuActions& status = menuNeighbours->statusActions;
    ASSERT_TRUE(status.openFile && status.openRecent && status.clearRecentFiles && status.clearRecentProjects &&
                status.convert);
    status.openFile();
    EXPECT_EQ(neighbours->count("choosePlayableFile"), 1);
    status.clearRecentFiles();
    EXPECT_EQ(neighbours->count("removeOpenRecentedList"), 1);
    // The converter item's check turns over as from the main menu.
    QAction* converter = delegate->menu()->convertMenuItem;
    ASSERT_NE(converter, nullptr);
    const bool checked = converter->isChecked();
    status.convert();
    EXPECT_EQ(converter->isEnabled() ? !checked : checked, converter->isChecked());

    // Once the delegate has gone, the status item's copies do nothing.
    delegate.reset();
    status.openFile();
    EXPECT_EQ(neighbours->count("choosePlayableFile"), 1);
}

// Quit ends the editors first and the event loop only once they have gone,
// from the menu item, its key and the status menu alike; nothing asks the
// other windows, which may refuse to close.
TEST_F(AppDelegateTest, QuitEndsTheEditorsAndThenTheEventLoop)
{
    auto delegate = launch();
    QAction* item = delegate->menu()->action(QStringLiteral("terminate"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(item->shortcutContext(), Qt::ApplicationShortcut) << "the key works in every window";
    const std::function<void()> statusQuit = menuNeighbours->statusActions.terminate;
    ASSERT_TRUE(statusQuit);

    const QStringList quitting{"finishedEditsForQuit", "endEventLoop"};
    const auto callsOf = [&](const std::function<void()>& quit) {
        const qsizetype before = neighbours->calls().size();
        quit();
        return neighbours->calls().mid(before);
    };
    EXPECT_EQ(callsOf([&] { item->trigger(); }), quitting);
    EXPECT_EQ(callsOf(statusQuit), quitting);
    // The user kept an edit (Cancel): the program runs on.
    neighbours->editFinished = false;
    EXPECT_EQ(callsOf([&] { item->trigger(); }), QStringList{"finishedEditsForQuit"});
    EXPECT_EQ(callsOf(statusQuit), QStringList{"finishedEditsForQuit"});
}

TEST_F(AppDelegateTest, PauseAndStopItemsCarryTheRecordingShortcuts)
{
    auto delegate = launch();
    QAction* pause = delegate->menu()->pauseMenuItem;
    QAction* stop = delegate->menu()->stopMenuItem;
    EXPECT_EQ(pause->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_EQ(stop->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_2));
    // The preferences change them through the menu's own items.
    RecordingMenuItems::setStopCuts({"⌥", "⌘", "a"});
    EXPECT_EQ(stop->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
}

// The File menu's pause and stop follow the screen recording as the recorder
// reports it to the status item: there only while it records, usable only
// while the status item's own controls are, the pause item saying what it
// will do.
TEST_F(AppDelegateTest, PauseAndStopItemsFollowTheScreenRecording)
{
    auto delegate = launch();
    SNStatusBar* bar = SNStatusBar::statusBar();
    QAction* sepline = delegate->menu()->pauseSeplineItem;
    QAction* pause = delegate->menu()->pauseMenuItem;
    QAction* stop = delegate->menu()->stopMenuItem;
    ASSERT_TRUE(sepline && pause && stop);
    struct State
    {
        bool shown;
        bool usable; // a hidden item never is
        const char* pauseTitle;
    };
    const auto expectItems = [&](const char* when, State state) {
        SCOPED_TRACE(when);
        for (QAction* item : {sepline, pause, stop})
            EXPECT_EQ(item->isVisible(), state.shown);
        EXPECT_EQ(pause->isEnabled(), state.usable);
        EXPECT_EQ(stop->isEnabled(), state.usable);
        EXPECT_EQ(pause->text(), QString::fromUtf8(state.pauseTitle));
    };

    expectItems("idle", {false, false, "Pause Dedudo Recording"});
    // The order in which the screen recorder reports a recording.
    bar->setRecordtype(1);
    expectItems("prepared", {false, false, "Pause Dedudo Recording"});
    bar->setEnabled(false);
    bar->setScreenRecording(true);
    bar->setScreenPausing(false);
    expectItems("starting", {true, false, "Pause Dedudo Recording"});
    bar->setEnabled(true);
    expectItems("recording", {true, true, "Pause Dedudo Recording"});
    bar->setScreenPausing(true);
    expectItems("paused", {true, true, "Resume Dedudo Recording"});
    bar->setScreenPausing(false);
    expectItems("resumed", {true, true, "Pause Dedudo Recording"});
    bar->setScreenPausing(true);
    bar->setEnabled(false);
    expectItems("finishing while paused", {true, false, "Resume Dedudo Recording"});
    bar->setRecordtype(0);
    bar->setEnabled(true);
    expectItems("finished", {false, false, "Pause Dedudo Recording"});
}

TEST_F(AppDelegateTest, TerminationPutsTheAudioRoutingBackAndDropsTheInstancesTemporaryFiles)
{
    // A folder that no running instance holds, as a crash leaves it: the
    // launch removes it.
    const QDir shared(platform::userFolder(platform::UserFolder::UserTemporary));
    ASSERT_TRUE(vdtest::writeFile(shared.filePath("4242-crashed/Cache Sources/Thumbs/a/1.00.jpg")));
    auto delegate = launch();
    EXPECT_FALSE(QFileInfo::exists(shared.filePath("4242-crashed")));

    QImage thumbnail(8, 8, QImage::Format_RGB32);
    thumbnail.fill(Qt::red);
    ASSERT_TRUE(ImageCache::writeImage(thumbnail, "Thumbs/clip/0.jpg"));
    ASSERT_TRUE(ImageCache::writeImage(thumbnail, "Remote/fetched.jpg"));
    const QString own = platform::userFolder(platform::UserFolder::Temporary);
    ASSERT_TRUE(QFileInfo::exists(QDir(own).filePath("Cache Sources/Thumbs/clip/0.jpg")));

    delegate->applicationWillTerminate();
    EXPECT_EQ(neighbours->count("resetAudioConfig"), 1);
    EXPECT_FALSE(QFileInfo::exists(own)) << "the thumbnails and everything else of this instance's";
    delegate.reset();
    EXPECT_EQ(neighbours->count("resetAudioConfig"), 2);
}

TEST_F(AppDelegateTest, LaunchFinishesARecordingACrashCutOffAndRegistersIt)
{
    // What a screen recording killed after about three seconds leaves.
    const QString movie = home.filePath("Movies/Recordings/9F0E-1700000000.mp4");
    QString log;
    ASSERT_TRUE(vdtest::makeCutOffMovie(movie, {4.0, 320, 240, 25.0, 440}, 0.8, &log)) << log.toStdString();
    const QDateTime endedAt(QDate(2024, 2, 3), QTime(10, 11, 12));
    {
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(endedAt, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(RecordingMarker::write({movie, {}}));

    auto delegate = launch();
    const QString recovered = home.filePath("Movies/Recordings/Vidlark 2024-02-03_101112.mp4");
    ASSERT_TRUE(vdtest::waitUntil([&] { return neighbours->count("registerRecording " + recovered) == 1; }, 30000))
        << neighbours->calls().join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(movie));
    const QStringList boxes = vdtest::topLevelBoxes(recovered);
    EXPECT_FALSE(boxes.contains("moof")) << boxes.join(' ').toStdString();
    EXPECT_LT(boxes.indexOf("moov"), boxes.indexOf("mdat")) << boxes.join(' ').toStdString();
    EXPECT_EQ(vdtest::decodeStream(recovered, vdtest::StreamKind::Picture).errors.toStdString(), "");
    EXPECT_TRUE(RecordingMarker::leftBehind().isEmpty()); // later launches find nothing to do
}

} // namespace

} // namespace app
