// The screen recorder's camera picture-in-picture on the test display: the
// switch, the camera window over the area, the camera menu, the activation
// policy and the one-time tip.

#include "TestCameras.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/PIPOperateAlertWindow.h"
#include "app/recorders/ScreenRecorderWindow.h"
#include "app/recorders/SelectRectView.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/ZTMoveWindow.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivationPolicy.h"

#include "support/ChildTestRun.h"
#include "support/Images.h"
#include "support/QtApp.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace app {

namespace {

using platform::ActivationPolicy;
using test_cameras::TwoColourCamera;

// The child's order for the run at Qt scale factor 2.
constexpr const char* kScaledPipSwitchOrderVariable = "VD_RECORDER_CAMERA_SCALED_CHILD";

const QString kPipNoCameraTip = QStringLiteral(
    "The picture-in-picture recording is unable to be opened since it failed to detect camera device.");

// Frames of windows the window manager places: equal within the pixel the
// y flip may round away.
bool sameCameraFrame(const QRectF& a, const QRectF& b)
{
    return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 &&
           std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
}

class RecorderCameraTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
        // The tip has a case of its own; the audio advice after the first
        // pick is not part of these cases.
        platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setBool(true, PIPOperateAlertWindow::kShowPIPOperateAlertKey);
        defaults.setBool(true, QStringLiteral("kScreenRecordAudioCheckAlertKey"));
        window.reset(ScreenRecorderWindow::window());
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override { window.reset(); }

    // A pick in the window's points, y up; the window covers the primary
    // screen, so these are screen terms as well.
    void pick(const QRectF& area) { window->selectView()->selectCropRect(area); }

    // Adds a camera and waits until the window lists it.
    std::unique_ptr<TwoColourCamera> addCamera(const QString& id, const QColor& left, const QColor& right)
    {
        auto camera = std::make_unique<TwoColourCamera>(id, QStringLiteral("Camera ") + id, left, right);
        EXPECT_TRUE(vdtest::waitUntil([&] {
            const QList<ScreenRecorderWindow::CameraDevice> listed = window->cameraDevices();
            return std::any_of(listed.begin(), listed.end(),
                               [&](const auto& device) { return device->uniqueID() == id; });
        }));
        return camera;
    }

    // The camera window as it shows on screen, once it draws `left` and `right`.
    bool cameraWindowShows(const QColor& left, const QColor& right)
    {
        ZTMoveWindow* camera = window->preWindow();
        return vdtest::waitUntil(
            [&] {
                return camera->isVisible() && test_cameras::showsCameraPicture(
                                                  camera->grab().toImage(), camera->rect(), left, right, 8);
            },
            5000);
    }

    std::unique_ptr<ScreenRecorderWindow> window;
};

TEST_F(RecorderCameraTest, SwitchWantsACameraAndAnAreaOfThreeHundredPoints)
{
    QPushButton* pipSwitch = window->pipOpenBtn();
    pick(QRectF(100, 100, 600, 450));
    if (!ScreenRecorder::videoDevices().isEmpty())
        GTEST_SKIP() << "this machine has a camera of its own";
    EXPECT_FALSE(pipSwitch->isEnabled());
    EXPECT_EQ(pipSwitch->toolTip(), kPipNoCameraTip);
    EXPECT_FALSE(window->cameraSelectBtn()->isEnabled());
    EXPECT_EQ(window->cameraDevice(), nullptr);

    const auto camera =
        addCamera(QStringLiteral("pip-switch"), TwoColourCamera::kMagenta, TwoColourCamera::kYellow);
    EXPECT_TRUE(pipSwitch->isEnabled());
    EXPECT_EQ(pipSwitch->toolTip(), QStringLiteral("Picture in Picture Mode"));
    EXPECT_TRUE(window->cameraSelectBtn()->isEnabled());
    ASSERT_NE(window->cameraDevice(), nullptr);
    EXPECT_EQ(window->cameraDevice()->uniqueID(), QStringLiteral("pip-switch"));
    EXPECT_EQ(window->cameraSelectBtn()->toolTip(), QStringLiteral("Camera pip-switch"));
    EXPECT_TRUE(window->cameraSelectBtn()->text().startsWith(QStringLiteral("Camera")));

    // One point too narrow on this display of scale 1.
    pick(QRectF(100, 100, 299, 400));
    EXPECT_FALSE(pipSwitch->isEnabled());
    EXPECT_EQ(pipSwitch->toolTip(),
              QStringLiteral("The picture-in-picture recording cannot be opened since your "
                             "target recording area is less than 300x300."));
}

// The child of the run at Qt scale factor 2: the switch's tooltip for an
// area too narrow by one point.
TEST_F(RecorderCameraTest, ScaledChildReportsTheSwitchForATooSmallArea)
{
    if (qEnvironmentVariableIsEmpty(kScaledPipSwitchOrderVariable))
        GTEST_SKIP() << "runs only as the child process of the scaled switch test";
    ASSERT_EQ(window->devicePixelRatioF(), 2.0);
    const auto camera =
        addCamera(QStringLiteral("pip-scaled"), TwoColourCamera::kMagenta, TwoColourCamera::kYellow);
    pick(QRectF(100, 100, 299, 400));
    vdtest::ChildTestRun::reportToParent(QStringLiteral("switch"),
                                         {QStringLiteral("enabled=%1").arg(window->pipOpenBtn()->isEnabled()),
                                          QStringLiteral("tip=") + window->pipOpenBtn()->toolTip()});
}

// On a display of scale 2 the smallest area is named in its pixels.
TEST_F(RecorderCameraTest, OnADisplayOfScaleTwoTheTooltipNamesPixels)
{
    vdtest::ChildTestRun child(
        QStringLiteral("RecorderCameraTest.ScaledChildReportsTheSwitchForATooSmallArea"),
        kScaledPipSwitchOrderVariable, QStringLiteral("report"),
        {{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}});
    const auto report = child.waitForReport(QStringLiteral("switch"), 30000);
    ASSERT_TRUE(report) << child.output();
    EXPECT_EQ(report->value(QStringLiteral("enabled")), QStringLiteral("0"));
    EXPECT_EQ(report->value(QStringLiteral("tip")),
              QStringLiteral("The picture-in-picture recording cannot be opened since your target recording "
                             "area is less than 600x600."));
}

TEST_F(RecorderCameraTest, CameraWindowFloatsInTheAreaAndWaitsWhileTheAreaIsTooSmall)
{
    const auto camera =
        addCamera(QStringLiteral("pip-window"), TwoColourCamera::kMagenta, TwoColourCamera::kYellow);
    pick(QRectF(100, 100, 1200, 900));
    vdtest::click(window->pipOpenBtn());
    ASSERT_TRUE(window->isPipOpen());
    EXPECT_TRUE(window->recorder()->isPreviewRunning());
    ZTMoveWindow* cameraWindow = window->preWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cameraWindow));
    // Three times the base box, 20 points in from the area's lower left corner.
    EXPECT_TRUE(vdtest::waitUntil([&] { return windowFrame(cameraWindow) == QRectF(120, 120, 300, 225); }))
        << windowFrame(cameraWindow).x() << "," << windowFrame(cameraWindow).y();
    EXPECT_EQ(cameraWindow->visableRect(), QRectF(100, 100, 1200, 900));

    // The camera's picture, then mirrored by its button.
    EXPECT_TRUE(cameraWindowShows(TwoColourCamera::kMagenta, TwoColourCamera::kYellow));
    ASSERT_TRUE(cameraWindow->transformBtn()->isEnabled());
    EXPECT_DOUBLE_EQ(alphaValue(cameraWindow->transformBtn()), 1.0);
    vdtest::click(cameraWindow->transformBtn());
    EXPECT_TRUE(window->transformState());
    EXPECT_TRUE(window->recorder()->isVideoMirrored());
    EXPECT_TRUE(cameraWindowShows(TwoColourCamera::kYellow, TwoColourCamera::kMagenta));

    // Too small an area: the switch and the window wait, the choice stays.
    pick(QRectF(100, 100, 299, 400));
    EXPECT_FALSE(cameraWindow->isVisible());
    EXPECT_FALSE(window->pipOpenBtn()->isEnabled());
    EXPECT_TRUE(window->isPipOpen());

    // Large enough again: back, scaled by half, still 20 from the left edge
    // and inside the area.
    const QRectF area(100, 100, 600, 450);
    pick(area);
    EXPECT_TRUE(window->pipOpenBtn()->isEnabled());
    ASSERT_TRUE(vdtest::waitUntil([&] { return cameraWindow->isVisible(); }));
    EXPECT_TRUE(vdtest::waitUntil([&] {
        return sameCameraFrame(windowFrame(cameraWindow), QRectF(120, 110, 150, 112.5));
    })) << windowFrame(cameraWindow).x()
        << "," << windowFrame(cameraWindow).y() << " " << windowFrame(cameraWindow).width() << "x"
        << windowFrame(cameraWindow).height();
    EXPECT_EQ(cameraWindow->visableRect(), area);
    EXPECT_TRUE(cameraWindowShows(TwoColourCamera::kYellow, TwoColourCamera::kMagenta));

    // Off: the preview stops and the window goes.
    vdtest::click(window->pipOpenBtn());
    EXPECT_FALSE(window->isPipOpen());
    EXPECT_FALSE(window->recorder()->isPreviewRunning());
    EXPECT_FALSE(cameraWindow->isVisible());
}

TEST_F(RecorderCameraTest, ActivationPolicyFollowsTheSwitch)
{
    const auto camera =
        addCamera(QStringLiteral("pip-policy"), TwoColourCamera::kMagenta, TwoColourCamera::kYellow);
    pick(QRectF(100, 100, 600, 450));
    // Already an accessory when the switch goes on: it stays one.
    ActivationPolicy::setActivationPolicy(ActivationPolicy::Accessory);
    struct Step
    {
        bool pipOpen;
        ActivationPolicy::Policy policy;
        bool canHide;
    };
    const Step steps[] = {{true, ActivationPolicy::Accessory, false},
                          {false, ActivationPolicy::Regular, true},
                          {true, ActivationPolicy::Accessory, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pipOpen);
        vdtest::click(window->pipOpenBtn());
        EXPECT_EQ(window->isPipOpen(), step.pipOpen);
        EXPECT_EQ(ActivationPolicy::activationPolicy(), step.policy);
        EXPECT_EQ(ActivationPolicy::canHide(), step.canHide);
    }
    // Closing the window makes the program a regular one again.
    window.reset();
    EXPECT_EQ(ActivationPolicy::activationPolicy(), ActivationPolicy::Regular);
    EXPECT_TRUE(ActivationPolicy::canHide());
}

TEST_F(RecorderCameraTest, CameraMenuSwitchesThePreviewAndALostCameraFallsBack)
{
    const auto first =
        addCamera(QStringLiteral("pip-first"), TwoColourCamera::kMagenta, TwoColourCamera::kYellow);
    auto second = addCamera(QStringLiteral("pip-second"), QColor(0, 255, 0), QColor(0, 0, 255));
    pick(QRectF(100, 100, 600, 450));
    window->setCameraDevice(first->device);
    vdtest::click(window->pipOpenBtn());
    ASSERT_TRUE(cameraWindowShows(TwoColourCamera::kMagenta, TwoColourCamera::kYellow));

    // The camera menu takes the size menu's place.
    window->sizeSelectAction();
    ASSERT_TRUE(window->sizeSelectPop()->isVisible());
    window->cameraSelectAction();
    PopMenu* menu = window->cameraSelectPop();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_FALSE(window->sizeSelectPop()->isVisible());
    EXPECT_DOUBLE_EQ(alphaValue(window->cameraSelectBtn()), 0.5);
    const qsizetype secondRow = window->cameraDevices().indexOf(second->device);
    ASSERT_GE(secondRow, 0);
    ASSERT_NE(menu->rowView(int(secondRow)), nullptr);
    vdtest::click(menu->rowView(int(secondRow)));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_DOUBLE_EQ(alphaValue(window->cameraSelectBtn()), 1.0);
    ASSERT_NE(window->cameraDevice(), nullptr);
    EXPECT_EQ(window->cameraDevice()->uniqueID(), QStringLiteral("pip-second"));
    EXPECT_TRUE(cameraWindowShows(QColor(0, 255, 0), QColor(0, 0, 255)));

    // The chosen camera leaves: the preview goes on with the default camera.
    second.reset();
    ASSERT_TRUE(vdtest::waitUntil([&] {
        const QList<ScreenRecorderWindow::CameraDevice> listed = window->cameraDevices();
        return std::none_of(listed.begin(), listed.end(), [](const auto& device) {
            return device->uniqueID() == QLatin1String("pip-second");
        });
    }));
    ASSERT_NE(window->cameraDevice(), nullptr);
    EXPECT_EQ(window->cameraDevice()->uniqueID(), ScreenRecorder::defaultVideoDevice()->uniqueID());
    EXPECT_TRUE(window->isPipOpen());
    EXPECT_TRUE(window->recorder()->isPreviewRunning());
}

TEST_F(RecorderCameraTest, TipIsOfferedOnceAtTheCameraWindowAndGoesWithTheSwitch)
{
    platform::UserDefaults::standardUserDefaults().setBool(false,
                                                           PIPOperateAlertWindow::kShowPIPOperateAlertKey);
    PIPOperateAlertWindow::setDisplayCountSource([] { return 1; });
    const auto camera =
        addCamera(QStringLiteral("pip-tip"), TwoColourCamera::kMagenta, TwoColourCamera::kYellow);
    pick(QRectF(100, 100, 1200, 900));
    vdtest::click(window->pipOpenBtn());
    QPointer<PIPOperateAlertWindow> tip = PIPOperateAlertWindow::sharedWindow();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->isVisible());
    // Its bottom edge centred on the camera window's centre.
    const QPointF centre = QRectF(120, 120, 300, 225).center();
    EXPECT_TRUE(vdtest::waitUntil([&] {
        const QRectF frame = windowFrame(tip);
        return std::abs(frame.center().x() - centre.x()) <= 1 && std::abs(frame.y() - centre.y()) <= 1;
    }));
    // On the screen its OK button stands above the camera window's picture.
    const QPoint okButton = tip->closeBtn()->mapToGlobal(QPoint(3, tip->closeBtn()->height() / 2));
    ASSERT_TRUE(window->preWindow()->geometry().contains(okButton));
    EXPECT_TRUE(vdtest::waitUntil([&] {
        const QColor shown = QGuiApplication::primaryScreen()
                                 ->grabWindow(0, okButton.x(), okButton.y(), 1, 1)
                                 .toImage()
                                 .pixelColor(0, 0);
        return vdtest::closeColour(shown, Qt::white, 8);
    }));

    // Off by the switch's action: a click would close the tip by itself.
    window->swichPIPAction();
    EXPECT_TRUE(vdtest::waitDeleted(tip));
    vdtest::click(window->pipOpenBtn());
    EXPECT_TRUE(window->isPipOpen());
    EXPECT_EQ(PIPOperateAlertWindow::sharedWindow(), nullptr);
    PIPOperateAlertWindow::setDisplayCountSource(nullptr);
}

} // namespace

} // namespace app
