// Recordings with the camera picture, made through the recorder window's
// own controls: a window recording draws the camera at the camera window's
// place, mirrored when asked; a display recording shows the camera window
// where it stands on the screen.

#include "RecorderEndToEndFixture.h"
#include "TestCameras.h"
#include "app/base/SNAnalytics.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/CameraPlacementRules.h"
#include "app/recorders/PIPOperateAlertWindow.h"
#include "app/recorders/ScreenRecorderWindow.h"
#include "app/recorders/SelectRectView.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/ZTMoveWindow.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaAsset.h"

#include "support/PointerClicks.h"
#include "support/QtApp.h"
#include "support/QtPrinters.h"
#include "support/SyntheticInput.h"
#include "support/TestPattern.h"
#include "support/Widgets.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace app {

namespace {

using test_cameras::TwoColourCamera;

struct CameraTrackedEvent
{
    QString name;
    QVariantMap properties;
};

class RecorderCameraEndToEndTest : public RecorderEndToEndFixture
{
protected:
    void SetUp() override
    {
        RecorderEndToEndFixture::SetUp();
        if (IsSkipped())
            return;
        // The tip would stand over the camera window's mirror button.
        platform::UserDefaults::standardUserDefaults().setBool(
            true, PIPOperateAlertWindow::kShowPIPOperateAlertKey);
        GeneralSettings::defaults().setShowTimerAnimated(false);
        GeneralSettings::defaults().setRecordAudioType(0);
        SNAnalytics::setTracker([this](const QString& name, const QVariantMap& properties) {
            events.append({name, properties});
        });
        camera =
            std::make_unique<TwoColourCamera>(QStringLiteral("e2e-camera"), QStringLiteral("Test Camera"),
                                              TwoColourCamera::kMagenta, TwoColourCamera::kYellow);
    }
    void TearDown() override
    {
        SNAnalytics::setTracker(nullptr);
        RecorderEndToEndFixture::TearDown();
        camera.reset();
    }

    // Clicks the switch on, with the test camera chosen, and waits until the
    // camera window shows its picture.
    void turnOnTheCamera()
    {
        ASSERT_TRUE(vdtest::waitUntil([&] { return window->cameraDevices().contains(camera->device); }));
        window->setCameraDevice(camera->device);
        ASSERT_TRUE(vdtest::clickOnce(window->pipOpenBtn()));
        ASSERT_TRUE(vdtest::waitUntil([&] { return window->isPipOpen(); }));
        ZTMoveWindow* cameraWindow = window->preWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(cameraWindow));
        ASSERT_TRUE(vdtest::waitUntil(
            [&] {
                return test_cameras::showsCameraPicture(cameraWindow->grab().toImage(), cameraWindow->rect(),
                                                        TwoColourCamera::kMagenta, TwoColourCamera::kYellow,
                                                        8);
            },
            5000));
    }

    // Record; `whileRecording` once the control bar works, a second and a
    // half, stop on the control bar; the movie.
    QString recordAMoment(const std::function<void()>& whileRecording)
    {
        EXPECT_TRUE(clickRecordButton());
        EXPECT_TRUE(vdtest::waitUntil([&] { return window->recorder()->isRecording(); }, 8000));
        EXPECT_TRUE(vdtest::waitUntil([&] { return window->enableControl(); }, 5000));
        whileRecording();
        vdtest::spin(1500);
        EXPECT_TRUE(vdtest::clickOnce(window->rcStartBtn()));
        if (!waitForCompletion() || completions.last().error)
            return QString();
        return completions.last().video;
    }

    // The recorded window, picked for a window recording with the camera on.
    void prepareWindowRecording(const vdtest::TestPatternWindow& recorded)
    {
        openRecorder();
        pickWindowToRecord(recorded.geometry(), quint32(recorded.winId()));
        turnOnTheCamera();
    }

    QList<QVariantMap> mirrorReports() const
    {
        QList<QVariantMap> reports;
        for (const CameraTrackedEvent& event : events) {
            if (event.name == QLatin1String("PMirror"))
                reports.append(event.properties);
        }
        return reports;
    }

    // Where the camera is drawn in a frame of the recorded window, for a
    // render rectangle (fractions, y up).
    static QRect cameraBoxInFrame(const QRectF& renderRect, const QSize& frame)
    {
        return QRectF(renderRect.x() * frame.width(),
                      frame.height() * (1 - renderRect.y() - renderRect.height()),
                      renderRect.width() * frame.width(), renderRect.height() * frame.height())
            .toRect();
    }

    std::unique_ptr<TwoColourCamera> camera;
    QList<CameraTrackedEvent> events;
};

// The place of the recorded window, whose left half is red and right half blue.
const QRect kCameraRecordedPlace(300, 200, 480, 360);

// A window recording: the camera's picture lies in the movie where the
// camera window lies over the window, also after the user moved it during
// the recording; the rest is the window's own picture.
TEST_F(RecorderCameraEndToEndTest, WindowRecordingDrawsTheCameraWhereItsWindowLies)
{
    vdtest::TestPatternWindow recorded(kCameraRecordedPlace);
    ASSERT_TRUE(vdtest::showPassive(&recorded));
    ASSERT_TRUE(vdtest::waitUntil([&] { return recorded.isShownOnScreen(); }));
    prepareWindowRecording(recorded);
    ZTMoveWindow* cameraWindow = window->preWindow();
    // 1.2 times the base box, 20 points in from the window's lower left corner.
    const QRectF first(20.0 / 480, 20.0 / 360, 120.0 / 480, 90.0 / 360);
    QRectF moved;

    const QString movie = recordAMoment([&] {
        EXPECT_EQ(window->recorder()->renderRect(), first);
        EXPECT_TRUE(cameraWindow->transformBtn()->isHidden());
        // Dragged 200 right and 60 up by its middle; dragged again only when
        // the busy display lost the whole drag and the camera stayed put.
        const auto cameraMoved = [&] {
            return window->recorder()->renderRect() != first;
        };
        for (int attempt = 0; attempt < 3 && !cameraMoved(); ++attempt) {
            const QPoint grip = rootPixelOfCentre(cameraWindow);
            vdtest::SyntheticInput::drag(grip, grip + QPoint(200, -60));
            vdtest::waitUntil(cameraMoved, 3000);
        }
        EXPECT_TRUE(cameraMoved());
        moved = window->recorder()->renderRect();
    });
    ASSERT_FALSE(movie.isEmpty());
    EXPECT_EQ(mirrorReports(), (QList<QVariantMap>{{{"Status", "off"}}}));
    EXPECT_EQ(moved, CameraPlacementRules::renderRect(
                         windowFrame(cameraWindow).translated(-windowFrame(window.get()).topLeft()),
                         window->selectView()->selectRect()));
    EXPECT_NEAR(moved.x() * 480, 220, 2);
    EXPECT_NEAR(moved.y() * 360, 80, 2);

    const auto asset = platform::media::MediaAsset::open(movie);
    ASSERT_TRUE(asset.has_value());
    const QSize size = kCameraRecordedPlace.size();
    const QImage early = platform::media::MediaAsset::imageAt(movie, 0.5);
    ASSERT_EQ(early.size(), size);
    const QRect box = cameraBoxInFrame(first, size);
    EXPECT_EQ(box, QRect(20, 250, 120, 90));
    EXPECT_TRUE(
        test_cameras::showsCameraPicture(early, box, TwoColourCamera::kMagenta, TwoColourCamera::kYellow));
    // Above the camera and in the right half, the window's own colours.
    EXPECT_TRUE(vdtest::closeColour(early.pixelColor(80, box.top() - 12), vdtest::TestPatternWindow::kLeft));
    EXPECT_TRUE(vdtest::closeColour(early.pixelColor(400, 100), vdtest::TestPatternWindow::kRight));

    const QImage late = platform::media::MediaAsset::imageAt(movie, asset->duration() - 0.3);
    EXPECT_TRUE(test_cameras::showsCameraPicture(late, cameraBoxInFrame(moved, size),
                                                 TwoColourCamera::kMagenta, TwoColourCamera::kYellow));
    EXPECT_TRUE(vdtest::closeColour(late.pixelColor(80, box.top() - 12), vdtest::TestPatternWindow::kLeft));
}

// Mirrored by the camera window's button, the camera's picture is mirrored
// in the movie too.
TEST_F(RecorderCameraEndToEndTest, WindowRecordingMirrorsTheCameraWhenAsked)
{
    vdtest::TestPatternWindow recorded(kCameraRecordedPlace);
    ASSERT_TRUE(vdtest::showPassive(&recorded));
    ASSERT_TRUE(vdtest::waitUntil([&] { return recorded.isShownOnScreen(); }));
    prepareWindowRecording(recorded);
    // A busy machine may still be laying out the camera window: click the
    // button once it is up and takes clicks.
    QPushButton* mirror = window->preWindow()->transformBtn();
    ASSERT_TRUE(vdtest::waitUntil([&] { return mirror->isVisible() && mirror->isEnabled(); }));
    ASSERT_TRUE(vdtest::clickOnce(mirror));
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->transformState(); }));

    const QString movie = recordAMoment([] {});
    ASSERT_FALSE(movie.isEmpty());
    EXPECT_EQ(mirrorReports(), (QList<QVariantMap>{{{"Status", "on"}}}));
    const QImage frame = platform::media::MediaAsset::imageAt(movie, 1.0);
    ASSERT_EQ(frame.size(), kCameraRecordedPlace.size());
    EXPECT_TRUE(test_cameras::showsCameraPicture(frame, QRect(20, 250, 120, 90), TwoColourCamera::kYellow,
                                                 TwoColourCamera::kMagenta));
}

// A display recording: the camera window is part of the screen, so the
// movie shows it where it stands over the area.
TEST_F(RecorderCameraEndToEndTest, DisplayRecordingShowsTheCameraWindowWhereItStands)
{
    const QRect area(400, 200, 640, 480);
    openRecorder();
    drawArea(area);
    turnOnTheCamera();
    ZTMoveWindow* cameraWindow = window->preWindow();
    // 1.6 times the base box, 20 points in from the area's lower left corner.
    const QRect onScreen(area.left() + 20, area.bottom() - 20 - 120 + 1, 160, 120);
    ASSERT_TRUE(vdtest::waitUntil([&] { return cameraWindow->geometry() == onScreen; }))
        << cameraWindow->x() << "," << cameraWindow->y();

    const QString movie = recordAMoment([] {});
    ASSERT_FALSE(movie.isEmpty());
    const QImage frame = platform::media::MediaAsset::imageAt(movie, 1.0);
    ASSERT_EQ(frame.size(), area.size());
    EXPECT_TRUE(test_cameras::showsCameraPicture(frame, onScreen.translated(-area.topLeft()),
                                                 TwoColourCamera::kMagenta, TwoColourCamera::kYellow));
}

} // namespace

} // namespace app
