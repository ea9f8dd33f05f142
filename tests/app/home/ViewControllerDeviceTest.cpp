// The device recorder as the home controller runs it, with a test phone on
// the cable: opened by real clicks on its card, its main-menu entry and its
// status-menu entry, stopped by the status item's command, its movie named
// and registered; and, ended by the system mid-recording, the movie whole.

#include "HomeControllerFixture.h"

#include "app/capture/ScreenRecorder.h"
#include "app/recorders/DeviceRecorderWindow.h"
#include "platform/foundation/TerminationSignals.h"

#include "support/ChildTestRun.h"
#include "support/MovieChecks.h"
#include "support/SyntheticInput.h"
#include "support/Widgets.h"

#include <QApplication>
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

constexpr const char* kDeviceTerminationVariable = "VD_DEVICE_TERMINATION_CHILD";
const QString kPhoneID = QStringLiteral("home-phone");

void plugPhone()
{
    CaptureDeviceRegistry::addDevice(CaptureDeviceRegistry::makeTestDevice(
        kPhoneID, QStringLiteral("Home iPhone"), MediaType::Muxed, QSize(360, 780), 30));
}

class ViewControllerDeviceTest : public HomeControllerTest
{
protected:
    void SetUp() override
    {
        HomeControllerTest::SetUp();
        if (IsSkipped())
            return;
        if (!vdtest::SyntheticInput::available())
            GTEST_SKIP() << "needs XTEST";
        plugPhone();
        controller->setRecodeType(0);
        home.setCentralWidget(controller->view());
        home.resize(controller->view()->size());
        home.move(100, 100);
        controller->setHomeWindow(&home);
        ASSERT_TRUE(vdtest::showPassive(&home));
        ASSERT_TRUE(vdtest::waitUntil([&] { return controller->iOSDevice() != nullptr; }));
    }

    void TearDown() override
    {
        if (DeviceRecorderWindow* open = controller ? controller->deviceRecorder() : nullptr)
            open->finishWithComplention(nullptr);
        vdtest::spin(200);
        CaptureDeviceRegistry::removeDevice(kPhoneID);
        HomeControllerTest::TearDown();
    }

    static void command(int kind, int action) { SNStatusBar::statusBar()->hander()(kind, action, {}); }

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

    QMainWindow home;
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
    EXPECT_TRUE(iOS->toolTip().isEmpty() ||
                iOS->toolTip() != QStringLiteral("Not available in this version"));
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

// The program as the system ends it: a device recording, started from the
// home controller, runs until a SIGTERM comes.
TEST(DeviceTerminationChild, RecordsUntilTerminated)
{
    if (qEnvironmentVariable(kDeviceTerminationVariable).isEmpty())
        GTEST_SKIP() << "runs only as the child process of the termination test";
    platform::quitOnTerminationSignals(*qApp);
    vdtest::answerHomePrompts();
    plugPhone();

    ViewController controller;
    QObject::connect(&controller, &ViewController::recordingFinished, [](const QString& path) {
        vdtest::ChildTestRun::reportToParent(QStringLiteral("finished"), {QStringLiteral("path=") + path});
    });
    controller.setIOSDevice(CaptureDeviceRegistry::deviceWithUniqueID(kPhoneID));
    controller.iOSRecod();
    DeviceRecorderWindow* window = controller.deviceRecorder();
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }, 15000));
    window->recordAction();
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->duration() >= 3.0f; }, 15000));
    vdtest::ChildTestRun::reportToParent(
        QStringLiteral("recording"),
        {QStringLiteral("seconds=") + QString::number(window->recorder()->duration())});
    QApplication::exec();
}

TEST(DeviceTermination, SigtermLeavesAWholeRegisteredMovie)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    vdtest::ChildTestRun child(QStringLiteral("DeviceTerminationChild.RecordsUntilTerminated"),
                               kDeviceTerminationVariable, QStringLiteral("device"));
    const auto recording = child.waitForReport(QStringLiteral("recording"), 60000);
    ASSERT_TRUE(recording) << child.output();
    const double recorded = recording->value(QStringLiteral("seconds")).toDouble();
    child.terminate();
    const auto finished = child.waitForReport(QStringLiteral("finished"), 20000);
    ASSERT_TRUE(finished) << child.output();
    EXPECT_TRUE(child.waitForExit(20000)) << child.output();

    const QString movie = finished->value(QStringLiteral("path"));
    ASSERT_TRUE(QFileInfo::exists(movie)) << child.output();
    EXPECT_TRUE(QFileInfo(movie).fileName().startsWith(QLatin1String("Vidlark "))) << movie.toStdString();
    const vdtest::DecodedStream picture = vdtest::decodeStream(movie, vdtest::StreamKind::Picture);
    EXPECT_TRUE(picture.errors.isEmpty()) << picture.errors.toStdString();
    EXPECT_GE(picture.seconds, recorded - 0.3);
    const vdtest::DecodedStream sound = vdtest::decodeStream(movie, vdtest::StreamKind::Sound);
    EXPECT_TRUE(sound.errors.isEmpty()) << sound.errors.toStdString();
    EXPECT_GE(sound.seconds, recorded - 0.5);
}

} // namespace app
