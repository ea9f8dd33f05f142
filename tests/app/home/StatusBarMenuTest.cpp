#include "app/home/StatusBarFixture.h"

#include "platform/media/CaptureDevice.h"

#include "support/QtPrinters.h"

#include <QMenu>
#include <QPushButton>

namespace app {

namespace {

using platform::media::CaptureDeviceRegistry;
using platform::media::MediaType;

// The titles of a menu's entries, separators as "-".
QStringList statusMenuTitles(const QMenu* menu)
{
    QStringList titles;
    for (const QAction* item : menu->actions())
        titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return titles;
}

using StatusBarMenu = StatusBarFixture;

TEST_F(StatusBarMenu, EveryCommandItemSendsItsKindActionAndObject)
{
    const auto camera = CaptureDeviceRegistry::makeTestDevice("status-cam-1", "Phone One", MediaType::Muxed);
    const auto second = CaptureDeviceRegistry::makeTestDevice("status-cam-2", "Phone Two", MediaType::Muxed);
    bar->setIOSDevices({camera, second});
    bar->setProjects({"/projects/First", "/projects/Second"});
    const QList<QAction*> devices = bar->irMenuItem()->menu()->actions();
    const QList<QAction*> projects = bar->editRecentItem()->menu()->actions();
    ASSERT_EQ(devices.size(), 2);
    ASSERT_GE(projects.size(), 2);

    struct Case
    {
        const char* name;
        std::function<void()> click;
        int kind;
        int action;
        QVariant object;
    };
    const Case cases[] = {
        {"Record Computer Dedudo", [&] { emit bar->srMenuItem()->triggered(); }, 1, 0, {}},
        {"Record by Camera", [&] { emit bar->crMenuItem()->triggered(); }, 2, 0, {}},
        {"New Audio Recording", [&] { emit bar->arMenuItem()->triggered(); }, 8, 0, {}},
        {"first cable device", [&] { emit devices[0]->triggered(); }, 4, 0, QVariant::fromValue(camera)},
        {"second cable device", [&] { emit devices[1]->triggered(); }, 4, 0, QVariant::fromValue(second)},
        {"Edit Video", [&] { emit bar->editItem()->triggered(); }, 0, 3, {}},
        {"second project", [&] { emit projects[1]->triggered(); }, 0, 3, QStringLiteral("/projects/Second")},
        {"camera recording item", [&] { emit bar->cameraRecordingItem()->triggered(); }, 2, 2, {}},
        {"device recording item", [&] { emit bar->iOSRecordingItem()->triggered(); }, 4, 2, {}},
        {"audio recording item", [&] { emit bar->audioRecordingItem()->triggered(); }, 8, 2, {}},
        {"pause button", [&] { bar->screenRecordPauseBtn()->click(); }, 1, 1, {}},
        {"stop button", [&] { bar->screenRecordStartBtn()->click(); }, 1, 2, {}},
        {"application's stop item", [&] { bar->stopRecordAction(bar->mainItemButton()); }, 1, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        commands.clear();
        bar->setEnabled(true);
        c.click();
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].kind, c.kind);
        EXPECT_EQ(commands[0].action, c.action);
        if (c.object.metaType() == QMetaType::fromType<CaptureDevices::Device>())
            EXPECT_EQ(commands[0].object.value<CaptureDevices::Device>(), c.object.value<CaptureDevices::Device>());
        else
            EXPECT_EQ(commands[0].object, c.object);
    }
}

TEST_F(StatusBarMenu, DeviceClicksNeverReachOutsideTheList)
{
    bar->setIOSDevices({CaptureDeviceRegistry::makeTestDevice("status-cam-3", "Phone", MediaType::Muxed)});
    QAction stale(QStringLiteral("[USB]Gone"));
    bar->iOSRecordAction(&stale);
    bar->iOSRecordAction(nullptr);
    EXPECT_TRUE(commands.empty());
    EXPECT_EQ(statusMenuTitles(bar->irMenuItem()->menu()), QStringList{"[USB]Phone"});
    // A device without a name is listed by its transport alone.
    bar->setIOSDevices({CaptureDeviceRegistry::makeTestDevice("status-cam-4", "", MediaType::Muxed)});
    EXPECT_EQ(statusMenuTitles(bar->irMenuItem()->menu()), QStringList{"[USB]"});
}

TEST_F(StatusBarMenu, RecentFilesCarryPositionAndPathAndAClearEntry)
{
    QStringList files;
    for (int i = 1; i <= 10; ++i)
        files << QStringLiteral("/videos/clip%1.mp4").arg(i);
    QList<QAction*> opened;
    int clears = 0;
    StatusMenuActions actions;
    actions.openRecent = [&](QAction* item) { opened << item; };
    actions.clearRecentFiles = [&] { ++clears; };
    bar->setMenuActions(actions);
    bar->setFiles(files);

    const QList<QAction*> items = bar->openRecentItem()->menu()->actions();
    ASSERT_EQ(items.size(), 12);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(items[i]->text(), QStringLiteral("clip%1.mp4").arg(i + 1));
        EXPECT_EQ(items[i]->property("tag").toInt(), i);
        EXPECT_EQ(items[i]->data().toString(), files[i]);
    }
    EXPECT_TRUE(items[10]->isSeparator());
    EXPECT_EQ(items[11]->text(), QStringLiteral("Clear Menu"));

    emit items[9]->triggered();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0]->data().toString(), QStringLiteral("/videos/clip10.mp4"));
    emit items[11]->triggered();
    EXPECT_EQ(clears, 1);
    EXPECT_TRUE(commands.empty());

    bar->setFiles({});
    EXPECT_TRUE(bar->openRecentItem()->menu()->actions().isEmpty());
}

TEST_F(StatusBarMenu, RecentProjectsListNamesAndClearGoesToTheSharedAction)
{
    int clears = 0;
    StatusMenuActions actions;
    actions.clearRecentProjects = [&] { ++clears; };
    bar->setMenuActions(actions);
    bar->setProjects({"/projects/Trip", "/"});
    const QList<QAction*> items = bar->editRecentItem()->menu()->actions();
    EXPECT_EQ(statusMenuTitles(bar->editRecentItem()->menu()), (QStringList{"Trip", "", "-", "Clear Menu"}));
    emit items[3]->triggered();
    EXPECT_EQ(clears, 1);
    bar->setProjects({});
    EXPECT_TRUE(bar->editRecentItem()->menu()->actions().isEmpty());
}

TEST_F(StatusBarMenu, UntargetedItemsRunTheInstalledActions)
{
    QStringList ran;
    StatusMenuActions actions;
    actions.openFile = [&] { ran << "open"; };
    actions.convert = [&] { ran << "convert"; };
    bar->setMenuActions(actions);
    bar->openItem()->trigger();
    emit bar->convertItem()->triggered();
    EXPECT_EQ(ran, (QStringList{"open", "convert"}));
    // Without them the items do nothing.
    bar->setMenuActions({});
    bar->openItem()->trigger();
    EXPECT_EQ(ran.size(), 2);
}

TEST_F(StatusBarMenu, ShowHideItemFollowsTheHomeWindow)
{
    std::vector<bool> requests;
    bar->setWindowHander([&](bool show) { requests.push_back(show); });

    bar->setMainWindowHide(true);
    EXPECT_EQ(bar->showMainItem()->text(), QStringLiteral("Open Vidlark Dedudo"));
    EXPECT_FALSE(bar->showMainItem()->isChecked());
    EXPECT_TRUE(bar->mainWindowHide());
    emit bar->showMainItem()->triggered();

    bar->setMainWindowHide(false);
    EXPECT_EQ(bar->showMainItem()->text(), QStringLiteral("Hide Vidlark Dedudo"));
    EXPECT_TRUE(bar->showMainItem()->isChecked());
    EXPECT_FALSE(bar->mainWindowHide());
    emit bar->showMainItem()->triggered();

    EXPECT_EQ(requests, (std::vector<bool>{true, false}));
    EXPECT_TRUE(commands.empty());
}

TEST_F(StatusBarMenu, MenuLayoutAndQuitTitle)
{
    const QStringList titles = statusMenuTitles(bar->menu());
    EXPECT_EQ(titles, (QStringList{"New Dedudo Recording", "New Audio Recording", "-", "Open File", "Open Recent",
                                   "-", "Edit Video", "Recently Edited Files", "-", "Convert Videos", "-",
                                   bar->showMainItem()->text(), "Preferences...", "-", "Quit Vidlark Dedudo"}));
    EXPECT_EQ(statusMenuTitles(bar->menu()->actions()[0]->menu()),
              (QStringList{"Record Computer Dedudo", "Record by Camera", "Record iOS Dedudo"}));
}

TEST_F(StatusBarMenu, EnabledStatesFollowTheRunningRecordings)
{
    const auto device = CaptureDeviceRegistry::makeTestDevice("status-cam-5", "Phone", MediaType::Muxed);
    for (const int type : {0, 1, 2, 4, 8, 10, 15}) {
        for (const bool devices : {false, true}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " devices " << devices);
            bar->setIOSDevices(devices ? QList<CaptureDevices::Device>{device} : QList<CaptureDevices::Device>{});
            bar->setRecordtype(type);
            EXPECT_EQ(bar->quitItem()->isEnabled(), type == 0);
            EXPECT_EQ(bar->srMenuItem()->isEnabled(), !(type & 1));
            EXPECT_EQ(bar->crMenuItem()->isEnabled(), !(type & 2));
            // A device recording wants a device on the cable.
            EXPECT_EQ(bar->irMenuItem()->isEnabled(), !(type & 4) && devices);
            EXPECT_EQ(bar->arMenuItem()->isEnabled(), !(type & 8));
            // Files open in the players, the editor and the converter whatever records.
            for (QAction* item :
                 {bar->openItem(), bar->openRecentItem(), bar->editItem(), bar->convertItem()})
                EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
        }
    }
}

TEST_F(StatusBarMenu, ScreenRecordingIsAvailableOnlyWithoutOne)
{
    EXPECT_TRUE(bar->canRecordScreen());
    bar->setRecordtype(9);
    EXPECT_FALSE(bar->canRecordScreen());
    bar->setRecordtype(8);
    EXPECT_TRUE(bar->canRecordScreen());
}

} // namespace

} // namespace app
