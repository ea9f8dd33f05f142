// Ended by the system in the middle of a sound recording, the program
// finishes the file before it goes: it plays to its full length and the
// home controller registers it under its final name.

#include "HomeControllerFixture.h"

#include "app/capture/QVAudioRecorder.h"
#include "app/recorders/AudioRecorderWindow.h"
#include "platform/foundation/TerminationSignals.h"
#include "platform/media/AudioFileReader.h"

#include "support/ChildTestRun.h"
#include "support/SoundServerFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>

namespace app {

namespace {

constexpr const char* kAudioTerminationVariable = "VD_AUDIO_TERMINATION_CHILD";
constexpr double kSoundSecondsBeforeTheEnd = 3.0;

} // namespace

// The program as the system ends it: a sound recording, started from the
// home controller, runs until a SIGTERM comes.
TEST(AudioTerminationChild, RecordsUntilTerminated)
{
    if (qEnvironmentVariable(kAudioTerminationVariable).isEmpty())
        GTEST_SKIP() << "runs only as the child process of the termination test";
    platform::quitOnTerminationSignals(*qApp);
    vdtest::answerHomePrompts();

    ViewController controller;
    QObject::connect(&controller, &ViewController::recordingFinished, [](const QString& path) {
        vdtest::ChildTestRun::reportToParent(QStringLiteral("finished"), {QStringLiteral("path=") + path});
    });
    controller.audioRecord();
    AudioRecorderWindow* window = controller.audioRecorder();
    ASSERT_TRUE(window);
    ASSERT_TRUE(vdtest::waitUntil([&] { return window->audioRecordBtn()->isEnabled(); }, 15000));
    window->audioRecord();
    ASSERT_TRUE(window->isRecording());
    ASSERT_TRUE(vdtest::waitUntil(
        [&] { return window->audioRecorder()->duration() >= kSoundSecondsBeforeTheEnd; }, 15000));
    vdtest::ChildTestRun::reportToParent(
        QStringLiteral("recording"),
        {QStringLiteral("seconds=") + QString::number(window->audioRecorder()->duration())});
    QApplication::exec();
}

class AudioTerminationTest : public vdtest::SoundServerTest
{
};

TEST_F(AudioTerminationTest, SigtermLeavesAWholeRegisteredRecording)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    vdtest::ChildTestRun child(QStringLiteral("AudioTerminationChild.RecordsUntilTerminated"),
                               kAudioTerminationVariable, QStringLiteral("audio"));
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
    EXPECT_EQ(QFileInfo(path).suffix(), QStringLiteral("m4a"));
    std::vector<float> samples;
    platform::media::AudioTrackInfo info;
    platform::Error error;
    ASSERT_TRUE(platform::media::AudioFileReader::readAll(path, 0, 0, samples, &info, &error))
        << error.message().toStdString();
    EXPECT_GE(double(samples.size()) / info.channels / info.sampleRate, recorded - 0.3);
}

} // namespace app
