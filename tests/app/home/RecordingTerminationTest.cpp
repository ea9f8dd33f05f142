// Ended by the system in the middle of a sound, camera or cabled-device
// recording, the program finishes the file before it goes: it plays to its
// full length and the home controller registers it under its final name.

#include "HomeControllerFixture.h"

#include "app/capture/QVAudioRecorder.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/AudioRecorderWindow.h"
#include "app/recorders/CameraRecorderWindow.h"
#include "app/recorders/DeviceRecorderWindow.h"
#include "platform/foundation/TerminationSignals.h"

#include "support/ChildTestRun.h"
#include "support/MovieChecks.h"
#include "support/SoundServerFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>

#include <functional>

namespace app {

namespace {

using platform::media::CaptureDeviceRegistry;
using platform::media::MediaType;

constexpr const char* kTerminationVariable = "VD_RECORDING_TERMINATION_CHILD";
constexpr float kSecondsBeforeTheEnd = 3.0f;

// The recorder's clock of a recording the child started.
using RecordingClock = std::function<float()>;

// Opens the kind's window from the home controller and starts recording.
RecordingClock startSound(ViewController& controller)
{
    controller.audioRecord();
    AudioRecorderWindow* window = controller.audioRecorder();
    if (!window || !vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }, 15000))
        return {};
    window->audioRecord();
    return [window] {
        return float(window->audioRecorder()->duration());
    };
}

void plugCamera()
{
    CaptureDeviceRegistry::addDevice(
        CaptureDeviceRegistry::makeTestDevice(QStringLiteral("termination-camera"), QStringLiteral("Camera"),
                                              MediaType::Video, QSize(1280, 720), 30));
}

RecordingClock startCamera(ViewController& controller)
{
    controller.cameraRecod();
    CameraRecorderWindow* window = controller.cameraRecorder();
    if (!window || !vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }, 15000))
        return {};
    window->recordAction();
    return [window] {
        return window->recorder()->duration();
    };
}

const QString kPhoneID = QStringLiteral("termination-phone");

// The home controller finds the phones that are on the cable when it starts.
void plugPhone()
{
    CaptureDeviceRegistry::addDevice(CaptureDeviceRegistry::makeTestDevice(
        kPhoneID, QStringLiteral("Home iPhone"), MediaType::Muxed, QSize(360, 780), 30));
}

RecordingClock startDevice(ViewController& controller)
{
    controller.setIOSDevice(CaptureDeviceRegistry::deviceWithUniqueID(kPhoneID));
    controller.iOSRecod();
    DeviceRecorderWindow* window = controller.deviceRecorder();
    if (!window || !vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }, 15000))
        return {};
    window->recordAction();
    return [window] {
        return window->recorder()->duration();
    };
}

struct TerminationCase
{
    const char* name;
    void (*plug)(); // the kind's test device, if any
    RecordingClock (*start)(ViewController&);
    const char* suffix; // of the registered file
    bool hasPicture;
};

const TerminationCase kCases[] = {
    {"Sound", nullptr, startSound, "m4a", false},
    {"Camera", plugCamera, startCamera, "mp4", true},
    {"Device", plugPhone, startDevice, "mp4", true},
};

class RecordingTerminationTest : public vdtest::SoundServerTest,
                                 public testing::WithParamInterface<TerminationCase>
{
};

} // namespace

// The program as the system ends it: a recording of the kind the parent
// names, started from the home controller, runs until a SIGTERM comes.
TEST(RecordingTerminationChild, RecordsUntilTerminated)
{
    const QString kind = qEnvironmentVariable(kTerminationVariable);
    if (kind.isEmpty())
        GTEST_SKIP() << "runs only as the child process of the termination test";
    const auto chosen = std::find_if(std::begin(kCases), std::end(kCases),
                                     [&](const TerminationCase& c) { return kind == QLatin1String(c.name); });
    ASSERT_NE(chosen, std::end(kCases)) << kind.toStdString();
    platform::quitOnTerminationSignals(*qApp);
    vdtest::answerHomePrompts();
    if (chosen->plug)
        chosen->plug();

    ViewController controller;
    QObject::connect(&controller, &ViewController::recordingFinished, [](const QString& path) {
        vdtest::ChildTestRun::reportToParent(QStringLiteral("finished"), {QStringLiteral("path=") + path});
    });
    const RecordingClock recorded = chosen->start(controller);
    ASSERT_TRUE(recorded) << "the recording did not start";
    ASSERT_TRUE(vdtest::waitUntil([&] { return recorded() >= kSecondsBeforeTheEnd; }, 15000));
    vdtest::ChildTestRun::reportToParent(QStringLiteral("recording"),
                                         {QStringLiteral("seconds=") + QString::number(recorded())});
    QApplication::exec();
}

TEST_P(RecordingTerminationTest, SigtermLeavesAWholeRegisteredFile)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    const TerminationCase& c = GetParam();
    vdtest::ChildTestRun child(QStringLiteral("RecordingTerminationChild.RecordsUntilTerminated"),
                               kTerminationVariable, QString::fromLatin1(c.name));
    const auto recording = child.waitForReport(QStringLiteral("recording"), 60000);
    ASSERT_TRUE(recording) << child.output();
    const double recorded = recording->value(QStringLiteral("seconds")).toDouble();
    child.terminate();
    const auto finished = child.waitForReport(QStringLiteral("finished"), 20000);
    ASSERT_TRUE(finished) << child.output();
    EXPECT_TRUE(child.waitForExit(20000)) << child.output();

    const QString path = finished->value(QStringLiteral("path"));
    ASSERT_TRUE(QFileInfo::exists(path)) << child.output();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QLatin1String("Vidlark "))) << path.toStdString();
    EXPECT_EQ(QFileInfo(path).suffix(), QString::fromLatin1(c.suffix));
    if (c.hasPicture) {
        const vdtest::DecodedStream picture = vdtest::decodeStream(path, vdtest::StreamKind::Picture);
        EXPECT_TRUE(picture.errors.isEmpty()) << picture.errors.toStdString();
        EXPECT_GE(picture.seconds, recorded - 0.3);
    }
    const vdtest::DecodedStream sound = vdtest::decodeStream(path, vdtest::StreamKind::Sound);
    EXPECT_TRUE(sound.errors.isEmpty()) << sound.errors.toStdString();
    EXPECT_GE(sound.seconds, recorded - (c.hasPicture ? 0.5 : 0.3));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecordingTerminationTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TerminationCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace app
