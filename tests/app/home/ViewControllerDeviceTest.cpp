// The device recorder as the home controller runs it, with a test phone on
// the cable: opened by real clicks on its card, its main-menu entry and its
// status-menu entry, stopped by the status item's command, its movie named
// and registered.

#include "HomeControllerFixture.h"

#include "app/capture/ScreenRecorder.h"
#include "app/recorders/DeviceRecorderWindow.h"

#include "support/SyntheticInput.h"
#include "support/Widgets.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace app {

namespace {

using platform::media::CaptureDeviceRegistry;
using platform::media::MediaType;
using vdtest::SyntheticInput::click;

const QString kPhoneID = QStringLiteral("home-phone");

void plugPhone()
{
    CaptureDeviceRegistry::addDevice(CaptureDeviceRegistry::makeTestDevice(
        kPhoneID, QStringLiteral("Home iPhone"), MediaType::Muxed, QSize(360, 780), 30));
}

class ViewControllerDeviceTest : public HomeWindowTest
{
protected:
    void SetUp() override
    {
        HomeWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(vdtest::waitUntil([&] { return controller->iOSDevice() != nullptr; }));
    }

    void prepare() override { plugPhone(); }

    void TearDown() override
    {
        if (DeviceRecorderWindow* open = controller ? controller->deviceRecorder() : nullptr)
            open->finishWithComplention(nullptr);
        vdtest::spin(200);
        CaptureDeviceRegistry::removeDevice(kPhoneID);
        HomeControllerTest::TearDown();
    }

    // Waits for the window and for its device's picture.
    DeviceRecorderWindow* waitForDeviceWindow()
    {
        if (!vdtest::waitUntil([&] { return controller->deviceRecorder() != nullptr; }, 5000))
            return nullptr;
        DeviceRecorderWindow* window = controller->deviceRecorder();
        if (!vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }, 15000))
            return nullptr;
        return window;
    }

    // The status item's stop while idle closes the window with no result.
    void stopIdle(DeviceRecorderWindow* window)
    {
        QPointer<DeviceRecorderWindow> open(window);
        command(ViewController::IOSDevice, ViewController::StopAction);
        EXPECT_TRUE(vdtest::waitUntil([&] { return open.isNull(); }, 5000));
        EXPECT_EQ(controller->recodeType(), 0);
        EXPECT_EQ(controller->deviceRecorder(), nullptr);
        EXPECT_TRUE(finished->isEmpty());
    }
};

} // namespace

// The card's record button opens the window for the chosen phone; the home
// window steps aside; the status item's stop records nothing when idle.
TEST_F(ViewControllerDeviceTest, TheCardOpensTheDeviceWindow)
{
    auto* card = controller->view()->findChild<QAbstractButton*>(QStringLiteral("iOSRecordBtn"));
    ASSERT_TRUE(card);
    ASSERT_TRUE(vdtest::waitUntil([&] { return card->isEnabled(); }));
    EXPECT_EQ(controller->view()->findChild<QWidget*>(QStringLiteral("iOSRecodCV"))->toolTip(),
              QStringLiteral("Capture your iPhone and iPad screen with high quality"));
    click(vdtest::screenPixel(card, card->rect()));
    DeviceRecorderWindow* window = waitForDeviceWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->videoDevice()->uniqueID(), kPhoneID);
    EXPECT_EQ(controller->recodeType(), int(ViewController::IOSDevice));
    EXPECT_EQ(SNStatusBar::statusBar()->iOSDeviceName(), QStringLiteral("Home iPhone"));
    EXPECT_TRUE(vdtest::waitUntil([&] { return home.isMinimized(); }, 10000));
    controller->iOSRecod(); // a second start while one runs
    EXPECT_EQ(controller->deviceRecorder(), window);
    stopIdle(window);
}

// The main menu's iOS item lists the phone; its entry opens the window.
TEST_F(ViewControllerDeviceTest, TheMainMenuEntryOpensTheDeviceWindow)
{
    QMenu* file = home.menuBar()->addMenu(QStringLiteral("File"));
    QAction* item = file->addAction(QStringLiteral("New iOS Recording"));
    item->setData(3);
    controller->setMainMenuBar(home.menuBar());
    ASSERT_EQ(controller->nIOSRMenuItem(), item);
    QMenu* devices = item->menu();
    ASSERT_TRUE(devices);
    ASSERT_TRUE(vdtest::waitUntil([&] { return item->isEnabled() && !devices->actions().isEmpty(); }));

    QMenuBar* bar = home.menuBar();
    click(vdtest::screenPixel(bar, bar->actionGeometry(file->menuAction())));
    ASSERT_TRUE(vdtest::waitUntil([&] { return file->isVisible(); }, 5000));
    click(vdtest::screenPixel(file, file->actionGeometry(item)));
    ASSERT_TRUE(vdtest::waitUntil([&] { return devices->isVisible(); }, 5000));
    click(vdtest::screenPixel(devices, devices->actionGeometry(devices->actions().first())));
    DeviceRecorderWindow* window = waitForDeviceWindow();
    ASSERT_TRUE(window);
    EXPECT_FALSE(item->isEnabled()) << "no second device recording";
    stopIdle(window);
}

// The status menu's iOS entry lists the phone and opens the window; while
// it records, the status item's stop ends the recording and the movie is
// registered under its final name.
TEST_F(ViewControllerDeviceTest, TheStatusMenuEntryOpensItAndTheStatusStopKeepsTheRecording)
{
    QDir videos(SnapwellModel::shareModel().defaultRecordFilePath());
    for (const QString& name : videos.entryList(QDir::Files))
        videos.remove(name);
    QMenu* menu = SNStatusBar::statusBar()->menu();
    QAction* recordings = menu->actions().value(0);
    ASSERT_TRUE(recordings && recordings->menu());
    QAction* iOS = SNStatusBar::statusBar()->irMenuItem();
    ASSERT_TRUE(vdtest::waitUntil([&] { return iOS->isEnabled() && iOS->menu(); }, 5000));
    menu->popup(QPoint(600, 300));
    ASSERT_TRUE(vdtest::waitUntil([&] { return menu->isVisible(); }, 5000));
    click(vdtest::screenPixel(menu, menu->actionGeometry(recordings)));
    QMenu* submenu = recordings->menu();
    ASSERT_TRUE(vdtest::waitUntil([&] { return submenu->isVisible(); }, 5000));
    click(vdtest::screenPixel(submenu, submenu->actionGeometry(iOS)));
    QMenu* devices = iOS->menu();
    ASSERT_TRUE(vdtest::waitUntil([&] { return devices->isVisible(); }, 5000));
    ASSERT_FALSE(devices->actions().isEmpty());
    click(vdtest::screenPixel(devices, devices->actionGeometry(devices->actions().first())));

    DeviceRecorderWindow* window = waitForDeviceWindow();
    ASSERT_TRUE(window);
    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->duration() >= 1.5f; }, 15000));
    command(ViewController::IOSDevice, ViewController::StopAction);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !finished->isEmpty(); }, 15000));

    const QFileInfo file(finished->first().first().toString());
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.fileName(), kFixedName + QStringLiteral(".mp4"));
    EXPECT_EQ(file.dir().entryList(QDir::Files), QStringList{file.fileName()});
    EXPECT_EQ(controller->recodeType(), 0);
    EXPECT_EQ(controller->deviceRecorder(), nullptr);
    EXPECT_EQ(shownFolders.size(), 1);
}

} // namespace app
