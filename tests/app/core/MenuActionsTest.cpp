#include "app/core/AppDelegate.h"

#include "RecordingMenuNeighbours.h"
#include "RecordingNeighbours.h"
#include "app/core/MenuActions.h"
#include "app/home/MainWindow.h"
#include "app/library/PlayWindow.h"
#include "app/library/PlayerHandOffs.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/Files.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/TempHome.h"

#include <QDir>
#include <QMenu>
#include <QWindow>

#include <gtest/gtest.h>

#include <thread>

namespace app {

namespace {

const LaunchTimings kMenuLaunchTimings{0.05, 0.005, 1, 0.02};

QStringList titles(const QMenu* menu)
{
    QStringList result;
    for (const QAction* item : menu->actions())
        result << (item->isSeparator() ? QStringLiteral("---") : item->text());
    return result;
}

QAction* itemTitled(const QMenu* menu, const QString& title)
{
    for (QAction* item : menu->actions()) {
        if (item->text() == title)
            return item;
    }
    return nullptr;
}

class MenuActionsTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        updateObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
            MenuActions::kProjectUpdateNotification, nullptr,
            [this](const platform::Notification&) { log->record("post projectUpdate"); });
    }

    void launch()
    {
        delegate = std::make_unique<AppDelegate>(log, menus, kMenuLaunchTimings);
        delegate->applicationDidFinishLaunching();
        ASSERT_TRUE(vdtest::waitUntil([&] { return menus->menuRebuilds > 0; }))
            << "the menus were never filled";
    }

    // Waits for the menus to be rebuilt after the given count of rebuilds.
    ::testing::AssertionResult rebuiltSince(int rebuilds) const
    {
        if (vdtest::waitUntil([&] { return menus->menuRebuilds > rebuilds; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the menus were not rebuilt";
    }

    // The calls since the mark, without the launch's background work.
    QStringList callsSince(qsizetype mark) const
    {
        QStringList calls = log->calls().mid(mark);
        for (const char* background : {"hasVidlarkDriver", "setCanPopWindow YES", "startUpdater",
                                       "configAudioFromPreferences", "configAudioForVidlarkDriver"})
            calls.removeAll(background);
        return calls;
    }
    qsizetype mark() const { return log->calls().size(); }

    QString makeFile(const QString& relative)
    {
        const QString path = home.filePath(relative);
        EXPECT_TRUE(vdtest::writeFile(path));
        return path;
    }

    MainMenu& menu() const { return *delegate->menu(); }
    MainWindow& homeWindow() const { return *delegate->window(); }
    // Once the window manager shows the home window again, the news of any
    // earlier miniaturising has come back from it too.
    bool homeWindowShown() const
    {
        return vdtest::waitUntil([&] {
            return !homeWindow().isMinimized() && homeWindow().windowHandle() &&
                   homeWindow().windowHandle()->isExposed();
        });
    }
    void reload()
    {
        const int rebuilds = menus->menuRebuilds;
        platform::NotificationCenter::defaultCenter().postNotificationName(
            MenuActions::kProjectUpdateNotification);
        ASSERT_TRUE(rebuiltSince(rebuilds));
    }

    std::shared_ptr<RecordingNeighbours> log = std::make_shared<RecordingNeighbours>();
    std::shared_ptr<RecordingMenuNeighbours> menus = std::make_shared<RecordingMenuNeighbours>(log);
    std::unique_ptr<AppDelegate> delegate;
    platform::ObserverToken updateObserver;
};

TEST_F(MenuActionsTest, RecentListsShowTenEntriesAndMirrorThemIntoTheStatusItem)
{
    for (int i = 0; i < 12; ++i)
        menus->projects << QStringLiteral("/projects/Project %1").arg(i);
    menus->files = {"/v/a.mp4", "/v/b.mov"};
    launch();

    QStringList expected;
    for (int i = 0; i < 10; ++i)
        expected << QStringLiteral("Project %1").arg(i);
    expected << "---"
             << "Clear Menu";
    EXPECT_EQ(titles(menu().editMenu), expected);
    EXPECT_EQ(menus->listedProjects, menus->projects.mid(0, 10));
    EXPECT_EQ(titles(menu().openMenu), QStringList({"a.mp4", "b.mov", "---", "Clear Menu"}));
    EXPECT_EQ(menus->listedFiles, menus->files);

    // Emptied lists leave empty submenus; a change posted from another
    // thread rebuilds them.
    menus->projects.clear();
    menus->files.clear();
    const int rebuilds = menus->menuRebuilds;
    std::thread([] {
        platform::NotificationCenter::defaultCenter().postNotificationName(
            MenuActions::kProjectUpdateNotification);
    }).join();
    ASSERT_TRUE(rebuiltSince(rebuilds));
    EXPECT_TRUE(menu().editMenu->actions().isEmpty());
    EXPECT_TRUE(menu().openMenu->actions().isEmpty());
    EXPECT_TRUE(menus->listedProjects.isEmpty());
}

TEST_F(MenuActionsTest, TheGuideEntryComesFirstAndWarnsWhileAPermissionIsMissing)
{
    launch();
    QMenu* help = menu().itemWithTag(MainMenu::kGuideMenuTag)->menu();
    ASSERT_GE(help->actions().size(), 2);
    EXPECT_EQ(MainMenu::tag(help->actions().at(0)), MainMenu::kGuideItemTag);
    EXPECT_TRUE(help->actions().at(1)->isSeparator());
    EXPECT_EQ(help->actions().at(0)->text(), "Dedudo Recording Guide");

    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        menus->granted[kind] = false;
        reload();
        EXPECT_EQ(help->actions().at(0)->text(), "Dedudo Recording Guide⚠️");
        menus->granted[kind] = true;
    }
    reload();
    EXPECT_EQ(help->actions().at(0)->text(), "Dedudo Recording Guide");

    const qsizetype before = mark();
    help->actions().at(0)->trigger();
    EXPECT_EQ(callsSince(before), QStringList({"showRecordingGuide"}));
}

TEST_F(MenuActionsTest, ARecentProjectOpensByItsOwnPathWhateverTheListSaysNow)
{
    const QString clip = makeFile("Videos/clip.mp4");
    menus->projects = {"/projects/A", "/projects/B"};
    menus->mediaFiles["/projects/A"] = {clip};
    launch();
    QAction* entryA = itemTitled(menu().editMenu, "A");
    ASSERT_NE(entryA, nullptr);

    // The list changed order since the menu was built.
    menus->projects = {"/projects/B", "/projects/A"};
    qsizetype before = mark();
    entryA->trigger();
    EXPECT_EQ(callsSince(before),
              QStringList({"activateApplication", "finishedCurrentEditForProject /projects/A",
                           "openProjectInEditor /projects/A"}));
    EXPECT_TRUE(homeWindow().isMinimized());

    // An entry whose project is gone opens nothing and refreshes the menu.
    QAction* entryB = itemTitled(menu().editMenu, "B");
    menus->projects = {"/projects/A"};
    before = mark();
    int rebuilds = menus->menuRebuilds;
    entryB->trigger();
    EXPECT_EQ(callsSince(before), QStringList({"activateApplication", "post projectUpdate"}));
    ASSERT_TRUE(rebuiltSince(rebuilds));

    // The user keeps the current edit: nothing opens.
    menus->editFinishes = false;
    before = mark();
    itemTitled(menu().editMenu, "A")->trigger();
    EXPECT_EQ(callsSince(before),
              QStringList({"activateApplication", "finishedCurrentEditForProject /projects/A"}));
}

TEST_F(MenuActionsTest, OnlyAProjectWhoseMediaAreAllGoneCountsAsLost)
{
    const QString clip = makeFile("Videos/clip.mp4");
    const QString sticker = makeFile("Videos/sticker.png");
    const struct
    {
        const char* name;
        QStringList media;
        bool lost;
    } cases[] = {
        {"no clip at all", {}, false},
        {"clip present", {clip}, false},
        {"clip gone, annotation present", {home.filePath("gone.mp4"), sticker}, false},
        {"clip gone", {home.filePath("gone.mp4")}, true},
        {"clip and annotation gone", {home.filePath("gone.mp4"), home.filePath("gone.png")}, true},
    };
    menus->projects = {"/projects/P"};
    launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        menus->mediaFiles["/projects/P"] = c.media;
        const qsizetype before = mark();
        itemTitled(menu().editMenu, "P")->trigger();
        vdtest::waitUntil([&] {
            const QStringList calls = callsSince(before);
            return calls.contains("openProjectInEditor /projects/P") || calls.filter("showAlert").size() == 1;
        });
        const QStringList calls = callsSince(before);
        EXPECT_EQ(calls.contains("openProjectInEditor /projects/P"), !c.lost);
        EXPECT_EQ(calls.contains("showAlert Video file lost, delete this file?"), c.lost);
        menus->answerAlert(0);
    }
}

TEST_F(MenuActionsTest, ALostProjectIsDeletedOnlyWhenTheUserSaysYes)
{
    menus->projects = {"/projects/P"};
    menus->mediaFiles["/projects/P"] = {home.filePath("gone.mp4")};
    launch();
    for (const qint64 answer : {0, 1}) {
        SCOPED_TRACE(answer);
        homeWindow().showNormal();
        ASSERT_TRUE(homeWindowShown());
        const qsizetype before = mark();
        itemTitled(menu().editMenu, "P")->trigger();
        ASSERT_TRUE(vdtest::waitUntil([&] { return bool(menus->pendingAlert); }));
        EXPECT_EQ(menus->alertInfo.value("AlertWindowTitleKey"), "Note");
        EXPECT_EQ(menus->alertInfo.value("AlertWindowCancelBtnKey"), "NO");
        EXPECT_EQ(menus->alertInfo.value("AlertWindowConfirmBtnKey"), "YES");
        menus->answerAlert(answer);
        QStringList expected{"activateApplication", "finishedCurrentEditForProject /projects/P",
                             "showAlert Video file lost, delete this file?"};
        if (answer == 1)
            expected << "deleteProjectWithPath /projects/P"
                     << "post projectUpdate";
        expected << "closeEditorProject";
        EXPECT_EQ(callsSince(before).mid(0, expected.size()), expected);
        // The home window comes back as it was.
        EXPECT_TRUE(homeWindowShown());
    }
}

TEST_F(MenuActionsTest, ClearingRecentProjectsAsksFirstAndKeepsTheOpenProject)
{
    const QString a = home.filePath("Projects/A");
    const QString b = home.filePath("Projects/B");
    QDir().mkpath(a);
    QDir().mkpath(b);
    menus->projects = {a, b};
    launch();

    // Cancelling deletes nothing.
    qsizetype before = mark();
    itemTitled(menu().editMenu, "Clear Menu")->trigger();
    ASSERT_TRUE(bool(menus->pendingAlert));
    menus->answerAlert(0);
    EXPECT_EQ(callsSince(before).filter("deleteProjectWithPath").size(), 0);

    // The editor shows B, reached through another spelling of its folder.
    menus->editorOpen = true;
    menus->currentProject = home.filePath("Projects/./B/");
    before = mark();
    const int rebuilds = menus->menuRebuilds;
    itemTitled(menu().editMenu, "Clear Menu")->trigger();
    menus->answerAlert(1);
    const QStringList calls = callsSince(before);
    EXPECT_EQ(calls.filter("deleteProjectWithPath"), QStringList({"deleteProjectWithPath " + a}));
    EXPECT_TRUE(calls.contains("post projectUpdate"));
    ASSERT_TRUE(rebuiltSince(rebuilds));

    // Without an editor every project goes.
    menus->projects = {a, b};
    menus->editorOpen = false;
    reload();
    before = mark();
    itemTitled(menu().editMenu, "Clear Menu")->trigger();
    menus->answerAlert(1);
    EXPECT_EQ(callsSince(before).filter("deleteProjectWithPath"),
              QStringList({"deleteProjectWithPath " + a, "deleteProjectWithPath " + b}));
}

TEST_F(MenuActionsTest, RecentFilesPlayByTheirOwnPath)
{
    const QString a = makeFile("Videos/a.mp4");
    const QString b = makeFile("Videos/b.mp4");
    menus->files = {a, b};
    launch();
    QAction* entryB = itemTitled(menu().openMenu, "b.mp4");
    ASSERT_NE(entryB, nullptr);

    menus->files = {b, a};
    qsizetype before = mark();
    const int rebuilds = menus->menuRebuilds;
    entryB->trigger();
    EXPECT_EQ(callsSince(before), QStringList({"activateApplication", "openPlayer " + b, "saveCacheFile " + b,
                                               "post projectUpdate"}));
    EXPECT_TRUE(homeWindow().isMinimized());
    ASSERT_TRUE(rebuiltSince(rebuilds));

    // The menu was rebuilt; its entry for b is no longer in the list when
    // chosen: only the menu is refreshed.
    entryB = itemTitled(menu().openMenu, "b.mp4");
    ASSERT_NE(entryB, nullptr);
    menus->files = {a};
    before = mark();
    entryB->trigger();
    EXPECT_EQ(callsSince(before), QStringList({"activateApplication", "post projectUpdate"}));

    // A picture the players cannot show opens and records nothing.
    menus->playerVisible = std::nullopt;
    before = mark();
    itemTitled(menu().openMenu, "a.mp4")->trigger();
    EXPECT_EQ(callsSince(before), QStringList({"activateApplication", "openPlayer " + a}));

    before = mark();
    itemTitled(menu().openMenu, "Clear Menu")->trigger();
    EXPECT_EQ(callsSince(before), QStringList({"removeOpenRecentedList", "post projectUpdate"}));
}

TEST_F(MenuActionsTest, OpeningAChosenFile)
{
    launch();
    const struct
    {
        QString chosen;
        std::optional<bool> visible;
        QStringList expected;
    } cases[] = {
        {"", true, {"activateApplication", "choosePlayableFile"}},
        {"/v/a.mp4", std::nullopt, {"activateApplication", "choosePlayableFile", "openPlayer /v/a.mp4"}},
        {"/v/a.mp4",
         false,
         {"activateApplication", "choosePlayableFile", "openPlayer /v/a.mp4", "post projectUpdate"}},
        {"/v/a.mp4",
         true,
         {"activateApplication", "choosePlayableFile", "openPlayer /v/a.mp4", "saveCacheFile /v/a.mp4",
          "post projectUpdate"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        menus->chosenFile = c.chosen;
        menus->playerVisible = c.visible;
        const qsizetype before = mark();
        menu().action("file_Open")->trigger();
        EXPECT_EQ(callsSince(before), c.expected);
    }
}

TEST_F(MenuActionsTest, ConvertingAChosenFile)
{
    launch();
    menus->chosenFile = "/v/a.avi";
    auto* convertTo = qobject_cast<QMenu*>(menu().action("file_converter")->parent());
    ASSERT_NE(convertTo, nullptr);
    const struct
    {
        int tag;
        QStringList expected;
    } cases[] = {
        {MainMenu::ConvertToGIF, {"activateApplication", "runQuickGifConversion"}},
        {MainMenu::ConvertToMOV,
         {"activateApplication", "chooseVideoFile sheet", "addConvertTask /v/a.avi MOV", "showConverter"}},
        {MainMenu::ConvertToMKV,
         {"activateApplication", "chooseVideoFile sheet", "showConverter", "addConvertTask /v/a.avi MKV"}},
        {MainMenu::ConvertToMP4,
         {"activateApplication", "chooseVideoFile sheet", "showConverter", "addConvertTask /v/a.avi MP4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const bool checked = menu().convertMenuItem->isChecked();
        const qsizetype before = mark();
        convertTo->actions().at(c.tag)->trigger();
        vdtest::waitUntil([&] { return callsSince(before) == c.expected; });
        EXPECT_EQ(callsSince(before), c.expected);
        EXPECT_EQ(menu().convertMenuItem->isChecked(), c.tag == 0 ? checked : !checked);
    }

    // With the home window miniaturised the chooser stands alone and the job
    // is added at once.
    homeWindow().showMinimized();
    const qsizetype before = mark();
    convertTo->actions().at(MainMenu::ConvertToMOV)->trigger();
    EXPECT_EQ(callsSince(before), QStringList({"activateApplication", "chooseVideoFile",
                                               "addConvertTask /v/a.avi MOV", "showConverter"}));
}

TEST_F(MenuActionsTest, TheConverterItemShowsAndHidesTheConverter)
{
    launch();
    ASSERT_FALSE(menu().convertMenuItem->isChecked());
    qsizetype before = mark();
    menu().convertMenuItem->trigger();
    const QStringList opened{"activateApplication", "openConvertWindow"};
    vdtest::waitUntil([&] { return callsSince(before) == opened; });
    EXPECT_TRUE(menu().convertMenuItem->isChecked());
    EXPECT_EQ(callsSince(before), opened);
    EXPECT_TRUE(homeWindow().isMinimized());

    before = mark();
    menu().convertMenuItem->trigger();
    const QStringList hidden{"activateApplication", "hideConverter"};
    vdtest::waitUntil([&] { return callsSince(before) == hidden; });
    EXPECT_FALSE(menu().convertMenuItem->isChecked());
    EXPECT_EQ(callsSince(before), hidden);
}

TEST_F(MenuActionsTest, SimpleItemsReachTheirWindows)
{
    launch();
    const struct
    {
        const char* action;
        QStringList expected;
    } cases[] = {
        {"m_ScreenRecord", {"activateApplication", "screenRecord"}},
        {"m_CameraRecord", {"activateApplication", "cameraRecord"}},
        {"m_AudioRecord", {"activateApplication", "audioRecord"}},
        {"m_iOSRecord", {"activateApplication", "iOSRecord"}},
        {"file_openFileList", {"activateApplication", "openFilelistWindowWithRecodeType 0"}},
        {"editAction", {"activateApplication", "openEditWindow"}},
        {"prefrenceAction", {"showPreferences"}},
        {"helpAction", {"activateApplication", "showHelp"}},
        {"restoreAction", {"activateApplication"}},
        {"faqAction", {"openURL https://www.vidlark.com/vidlarkscreen/help"}},
        {"visitHomeAction", {"openURL https://www.vidlark.com/vidlarkscreen"}},
        {"moreAction", {"openURL https://www.vidlark.com/"}},
        {"rate", {"openURL https://www.vidlark.com/vidlarkscreen/review", "rateDidTap"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const qsizetype before = mark();
        menu().action(c.action)->trigger();
        vdtest::waitUntil([&] { return callsSince(before) == c.expected; });
        EXPECT_EQ(callsSince(before), c.expected);
    }

    menus->editorOpen = true;
    qsizetype before = mark();
    menu().action("editAction")->trigger();
    EXPECT_EQ(callsSince(before), QStringList({"activateApplication", "showEditor"}));

    // Save is there while an editor enables it, and saves that editor's project.
    EXPECT_FALSE(menu().saveMenuItem->isEnabled());
    menu().saveMenuItem->setEnabled(true);
    before = mark();
    menu().saveMenuItem->trigger();
    EXPECT_EQ(callsSince(before), QStringList({"saveEditorProject"}));

    // So is Export, which runs that editor's Export command.
    EXPECT_FALSE(menu().exportMenuItem->isEnabled());
    menu().exportMenuItem->setEnabled(true);
    before = mark();
    menu().exportMenuItem->trigger();
    EXPECT_EQ(callsSince(before), QStringList({"exportEditorProject"}));
}

TEST_F(MenuActionsTest, SupportMailCarriesTheProgramAndSystem)
{
    launch();
    const QString subject = MenuActions::supportMailSubject("Report a Bug");
    EXPECT_TRUE(subject.startsWith("Vidlark Dedudo(DMG) - 1.0.0("));
    EXPECT_TRUE(subject.contains(");Report a Bug;"));
    EXPECT_FALSE(subject.contains(QChar(0)));

    for (const char* action : {"reportABug", "proposeANewFeature", "generalQuestions"}) {
        SCOPED_TRACE(action);
        const qsizetype before = mark();
        menu().action(action)->trigger();
        const QStringList calls = callsSince(before);
        ASSERT_EQ(calls.size(), 2);
        EXPECT_TRUE(
            calls.at(0).startsWith("openURL mailto:support@vidlark.com?subject=Vidlark%20Dedudo%28DMG%29"));
        EXPECT_EQ(calls.at(1), "rateCancel");
    }
}

TEST_F(MenuActionsTest, TheScreenRecordingMenuExistsOnlyWhileAScreenRecordingRuns)
{
    launch();
    menus->recordType = 2; // a camera recording
    EXPECT_EQ(delegate->applicationDockMenu(), nullptr);

    menus->recordType = 1 | 8;
    menus->pausing = true;
    menus->pauseEnabled = false;
    std::unique_ptr<QMenu> dock = delegate->applicationDockMenu();
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(titles(dock.get()), QStringList({"Resume Dedudo Recording", "Stop Dedudo Recording"}));
    EXPECT_FALSE(dock->actions().at(0)->isEnabled());

    menus->pausing = false;
    menus->pauseEnabled = true;
    dock = delegate->applicationDockMenu();
    EXPECT_EQ(titles(dock.get()), QStringList({"Pause Dedudo Recording", "Stop Dedudo Recording"}));
    const qsizetype before = mark();
    dock->actions().at(0)->trigger();
    dock->actions().at(1)->trigger();
    EXPECT_EQ(callsSince(before), QStringList({"pauseScreenRecording", "stopScreenRecording"}));
}

} // namespace

TEST_F(MenuActionsTest, TheSaveAsItemsWorkOnTheFrontPlayerWhileOneIsOpen)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    launch();
    ASSERT_TRUE(menu().saveAsMenu);
    const QList<QAction*> items = menu().saveAsMenu->actions();
    ASSERT_EQ(items.size(), 3);
    QList<int> tags;
    for (const QAction* item : items) {
        tags << MainMenu::tag(item);
        EXPECT_FALSE(item->isEnabled()) << "no player yet";
    }
    EXPECT_EQ(tags, QList<int>({MainMenu::SaveAsGIF, MainMenu::SaveAsMP4, MainMenu::SaveAsConvertedMP4}));

    QStringList handedOn;
    PlayerHandOffs::shared().openInConverter = [&](const QString& path, const QString& type) {
        handedOn << QFileInfo(path).fileName() + " " + type;
    };
    const QString movie = home.filePath("Clip.mp4");
    ASSERT_TRUE(vdtest::makeMedia(movie, {.seconds = 2}));
    QPointer<PlayWindow> player = PlayWindow::windowWithFile(QUrl::fromLocalFile(movie));
    ASSERT_TRUE(player);
    for (const QAction* item : items)
        EXPECT_TRUE(item->isEnabled());
    items[1]->trigger();
    items[2]->trigger();
    EXPECT_EQ(handedOn, QStringList({"Clip.mp4 MP4", "Clip.mp4 MP4"})) << "a kept file without a sound track";
    PlayerHandOffs::shared() = PlayerHandOffs::defaults();

    player->close();
    EXPECT_TRUE(vdtest::waitDeleted(player, 5000));
    EXPECT_FALSE(items[0]->isEnabled());
}

} // namespace app
