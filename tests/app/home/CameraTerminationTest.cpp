// Ended by the system in the middle of a camera recording, the program
// finishes the movie before it goes: it plays to its full length and the
// home controller registers it under its final name.

#include "HomeControllerFixture.h"

#include "app/capture/ScreenRecorder.h"
#include "app/recorders/CameraRecorderWindow.h"
#include "platform/foundation/TerminationSignals.h"

#include "support/ChildTestRun.h"
#include "support/MovieChecks.h"
#include "support/SoundServerFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>

namespace app {

namespace {

constexpr const char* kCameraTerminationVariable = "VD_CAMERA_TERMINATION_CHILD";
constexpr float kSecondsBeforeTheEnd = 3.0f;
const QString kTerminationCameraID = QStringLiteral("termination-camera");

} // namespace

// The program as the system ends it: a camera recording, started from the
// home controller, runs until a SIGTERM comes.
TEST(CameraTerminationChild, RecordsUntilTerminated)
{
    if (qEnvironmentVariable(kCameraTerminationVariable).isEmpty())
        GTEST_SKIP() << "runs only as the child process of the termination test";
    using platform::media::CaptureDeviceRegistry;
    platform::quitOnTerminationSignals(*qApp);
    vdtest::answerHomePrompts();
    CaptureDeviceRegistry::addDevice(
        CaptureDeviceRegistry::makeTestDevice(kTerminationCameraID, QStringLiteral("Camera"),
                                              platform::media::MediaType::Video, QSize(1280, 720), 30));

    ViewController controller;
    QObject::connect(&controller, &ViewController::recordingFinished, [](const QString& path) {
        vdtest::ChildTestRun::reportToParent(QStringLiteral("finished"), {QStringLiteral("path=") + path});
    });
    controller.cameraRecod();
    CameraRecorderWindow* window = controller.cameraRecorder();
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }, 15000));
    window->recordAction();
    ASSERT_TRUE(
        vdtest::waitUntil([&] { return window->recorder()->duration() >= kSecondsBeforeTheEnd; }, 15000));
    vdtest::ChildTestRun::reportToParent(
        QStringLiteral("recording"),
        {QStringLiteral("seconds=") + QString::number(window->recorder()->duration())});
    QApplication::exec();
}

class CameraTerminationTest : public vdtest::SoundServerTest
{
};

TEST_F(CameraTerminationTest, SigtermLeavesAWholeRegisteredMovie)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    vdtest::ChildTestRun child(QStringLiteral("CameraTerminationChild.RecordsUntilTerminated"),
                               kCameraTerminationVariable, QStringLiteral("camera"));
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
