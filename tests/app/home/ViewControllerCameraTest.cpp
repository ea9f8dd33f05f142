// The camera recorder as the home controller runs it: opened by real
// clicks on its card, its main-menu item and its status-menu entry, stopped
// by the status item's command, and its movie named and registered.

#include "HomeControllerFixture.h"

#include "app/capture/ScreenRecorder.h"
#include "app/recorders/CameraRecorderWindow.h"

#include "support/SyntheticInput.h"
#include "support/Widgets.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

namespace app {

namespace {

using platform::media::CaptureDeviceRegistry;
using platform::media::MediaType;
using vdtest::SyntheticInput::click;

const QString kCameraID = QStringLiteral("home-camera");

QPoint rootPixel(const QWidget* widget, const QRect& local)
{
    return (QPointF(widget->mapToGlobal(local.center())) * widget->devicePixelRatioF()).toPoint();
}

class ViewControllerCameraTest : public HomeControllerTest
{
protected:
    void SetUp() override
    {
        HomeControllerTest::SetUp();
        if (IsSkipped())
            return;
        if (!vdtest::SyntheticInput::available())
            GTEST_SKIP() << "needs XTEST";
        CaptureDeviceRegistry::addDevice(CaptureDeviceRegistry::makeTestDevice(
            kCameraID, QStringLiteral("Home Camera"), MediaType::Video));
        controller->setRecodeType(0);
        home.setCentralWidget(controller->view());
        home.resize(controller->view()->size());
        home.move(100, 100);
        controller->setHomeWindow(&home);
        ASSERT_TRUE(vdtest::showPassive(&home));
    }

    void TearDown() override
    {
        if (CameraRecorderWindow* open = controller ? controller->cameraRecorder() : nullptr)
            open->finishWithComplention(nullptr);
        vdtest::spin(200);
        CaptureDeviceRegistry::removeDevice(kCameraID);
        HomeControllerTest::TearDown();
    }

    static void command(int kind, int action) { SNStatusBar::statusBar()->hander()(kind, action, {}); }

    // Waits for the window and for its camera session.
    CameraRecorderWindow* waitForCameraWindow()
    {
        if (!vdtest::waitUntil([&] { return controller->cameraRecorder() != nullptr; }, 5000))
            return nullptr;
        CameraRecorderWindow* window = controller->cameraRecorder();
        if (!vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }, 15000))
            return nullptr;
        return window;
    }

    // The status item's stop while idle closes the window with no result.
    void stopIdle(CameraRecorderWindow* window)
    {
        QPointer<CameraRecorderWindow> open(window);
        command(ViewController::Camera, ViewController::StopAction);
        EXPECT_TRUE(vdtest::waitUntil([&] { return open.isNull(); }, 5000));
        EXPECT_EQ(controller->recodeType(), 0);
        EXPECT_EQ(controller->cameraRecorder(), nullptr);
        EXPECT_TRUE(finished->isEmpty());
    }

    QMainWindow home;
};

} // namespace

// The card opens the window (the home window steps aside, the card is off
// while it runs); the status item's stop records nothing when idle.
TEST_F(ViewControllerCameraTest, TheCardOpensTheCameraWindow)
{
    auto* card = controller->view()->findChild<QPushButton*>(QStringLiteral("cameraRecodBtn"));
    ASSERT_TRUE(card);
    ASSERT_TRUE(vdtest::waitUntil([&] { return card->isEnabled(); }));
    EXPECT_EQ(controller->view()->findChild<QWidget*>(QStringLiteral("cameraRecodCV"))->toolTip(),
              QStringLiteral(
                  "Easily use the camera to record yourself for recording online classes or various demo "
                  "videos"));
    click(rootPixel(card, card->rect()));
    CameraRecorderWindow* window = waitForCameraWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(controller->recodeType(), int(ViewController::Camera));
    EXPECT_FALSE(card->isEnabled());
    EXPECT_TRUE(vdtest::waitUntil([&] { return home.isMinimized(); }, 10000));
    controller->cameraRecod(); // a second start while one runs
    EXPECT_EQ(controller->cameraRecorder(), window);
    stopIdle(window);
    EXPECT_TRUE(card->isEnabled());
}

// The main menu's camera item, wired as the application's menu actions wire
// it, opens the window when clicked.
TEST_F(ViewControllerCameraTest, TheMainMenuItemOpensTheCameraWindow)
{
    QMenu* file = home.menuBar()->addMenu(QStringLiteral("File"));
    QAction* item = file->addAction(QStringLiteral("New Camera Recording"));
    item->setObjectName(QStringLiteral("m_CameraRecord"));
    item->setData(2);
    QObject::connect(item, &QAction::triggered, controller.get(), [this] { controller->cameraRecod(); });
    controller->setMainMenuBar(home.menuBar());
    ASSERT_EQ(controller->nCRMenuItem(), item);
    ASSERT_TRUE(vdtest::waitUntil([&] { return item->isEnabled(); }));

    QMenuBar* bar = home.menuBar();
    click(rootPixel(bar, bar->actionGeometry(file->menuAction())));
    ASSERT_TRUE(vdtest::waitUntil([&] { return file->isVisible(); }, 5000));
    click(rootPixel(file, file->actionGeometry(item)));
    CameraRecorderWindow* window = waitForCameraWindow();
    ASSERT_TRUE(window);
    EXPECT_FALSE(item->isEnabled()) << "no second camera recording";
    stopIdle(window);
}

// The status menu's "Record by Camera" opens the window; while it records,
// the status item's stop ends the recording and the movie is registered
// under its final name.
TEST_F(ViewControllerCameraTest, TheStatusMenuEntryOpensItAndTheStatusStopKeepsTheRecording)
{
    QDir videos(SnapwellModel::shareModel().defaultRecordFilePath());
    for (const QString& name : videos.entryList(QDir::Files))
        videos.remove(name);
    QMenu* menu = SNStatusBar::statusBar()->menu();
    QAction* recordings = menu->actions().value(0);
    ASSERT_TRUE(recordings && recordings->menu());
    QAction* camera = SNStatusBar::statusBar()->crMenuItem();
    ASSERT_TRUE(camera->isEnabled());
    menu->popup(QPoint(600, 300));
    ASSERT_TRUE(vdtest::waitUntil([&] { return menu->isVisible(); }, 5000));
    click(rootPixel(menu, menu->actionGeometry(recordings)));
    QMenu* submenu = recordings->menu();
    ASSERT_TRUE(vdtest::waitUntil([&] { return submenu->isVisible(); }, 5000));
    click(rootPixel(submenu, submenu->actionGeometry(camera)));

    CameraRecorderWindow* window = waitForCameraWindow();
    ASSERT_TRUE(window);
    EXPECT_FALSE(camera->isEnabled());
    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->recorder()->duration() >= 1.5f; }, 15000));
    command(ViewController::Camera, ViewController::StopAction);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !finished->isEmpty(); }, 15000));

    const QFileInfo file(finished->first().first().toString());
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.fileName(), kFixedName + QStringLiteral(".mp4"));
    EXPECT_EQ(file.dir().entryList(QDir::Files), QStringList{file.fileName()});
    EXPECT_EQ(controller->recodeType(), 0);
    EXPECT_EQ(controller->cameraRecorder(), nullptr);
    EXPECT_EQ(shownFolders.size(), 1);
    EXPECT_TRUE(camera->isEnabled());
}

} // namespace app
