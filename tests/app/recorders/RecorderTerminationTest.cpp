#include "app/audio/AutoAudioCenter.h"
#include "app/audio/VirtualAudioDriver.h"
#include "app/capture/ScreenRecorder.h"
#include "app/recorders/ScreenRecorderWindow.h"
#include "app/recorders/SelectRectView.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/BasePopView.h"
#include "platform/foundation/TerminationSignals.h"

#include "support/ChildTestRun.h"
#include "support/MovieChecks.h"
#include "support/QtApp.h"
#include "support/SoundServerFixture.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace app {

namespace {

// The child's order: "display" or "window", the capture it records.
constexpr const char* kTerminationOrderVariable = "VD_RECORDER_TERMINATION_CHILD";
// How much the child records before it tells its parent to end it.
constexpr float kSecondsBeforeTheEnd = 3.0f;

QString terminationReportField(const QString& name, const QString& value)
{
    return name + QLatin1Char('=') + value;
}

// The program as the system ends it: a recording of the screen recorder
// window, through the computer's sound and the microphone together, runs
// until a SIGTERM comes. At the end the program restores the sound server,
// as its delegate does when it quits.
TEST(RecorderTerminationChild, RecordsUntilTerminated)
{
    const QString capture = qEnvironmentVariable(kTerminationOrderVariable);
    if (capture.isEmpty())
        GTEST_SKIP() << "runs only as the child process of the termination tests";
    platform::quitOnTerminationSignals(*qApp);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit,
                     [] { AutoAudioCenter::defaultCenter().resetAudioConfig(); });
    ASSERT_TRUE(VirtualAudioDriver::createDevice());
    GeneralSettings::defaults().setShowTimerAnimated(false);
    GeneralSettings::defaults().setRecordAudioType(3);

    std::unique_ptr<ScreenRecorderWindow> window(ScreenRecorderWindow::window());
    window->setIsHaveAudioPrivity(true);
    window->setComplention(
        [](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error) {
            vdtest::ChildTestRun::reportToParent(
                QStringLiteral("finished"),
                {terminationReportField(QStringLiteral("video"), video.toLocalFile()),
                 terminationReportField(QStringLiteral("audio"), audio.toLocalFile()),
                 terminationReportField(QStringLiteral("error"), error ? error->message() : QString())});
        });
    window->start();
    ASSERT_EQ(window->recordType(), 3);

    vdtest::HostWindow recorded(QPoint(100, 100), QSize(320, 240));
    ASSERT_TRUE(vdtest::showPassive(&recorded));
    window->selectView()->selectCropRect(QRectF(100, window->height() - 340, 320, 240));
    if (capture == QLatin1String("window")) {
        window->selectView()->setSelectWindow(quint32(recorded.winId()));
        window->recordTypePop()->setIndexOfSelected(0);
    }
    window->recordAction();
    ASSERT_TRUE(vdtest::waitUntil(
        [&] { return window->recorder() && window->recorder()->duration() >= kSecondsBeforeTheEnd; }, 15000));
    vdtest::ChildTestRun::reportToParent(
        QStringLiteral("recording"),
        {terminationReportField(QStringLiteral("seconds"), QString::number(window->recorder()->duration()))});
    QApplication::exec();
}

class RecorderTerminationTest : public vdtest::SoundServerTest,
                                public testing::WithParamInterface<const char*>
{
};

// Ended by the system in the middle of a recording, the program finishes
// the files before it goes: they play to their full length, and the sound
// server has its own defaults back.
TEST_P(RecorderTerminationTest, SigtermLeavesWholeFilesAndTheSoundServersDefaults)
{
    if (!vdtest::hasDisplay())
        GTEST_SKIP() << "needs the X display";
    const QString sinkBefore = server().defaultSinkName();
    const QString sourceBefore = server().defaultSourceName();

    vdtest::ChildTestRun child(QStringLiteral("RecorderTerminationChild.RecordsUntilTerminated"),
                               kTerminationOrderVariable, QString::fromLatin1(GetParam()));
    const auto recording = child.waitForReport(QStringLiteral("recording"), 60000);
    ASSERT_TRUE(recording) << child.output();
    const double recorded = recording->value(QStringLiteral("seconds")).toDouble();
    child.terminate();
    const auto finished = child.waitForReport(QStringLiteral("finished"), 20000);
    ASSERT_TRUE(finished) << child.output();
    EXPECT_TRUE(child.waitForExit(20000)) << child.output();
    EXPECT_TRUE(finished->value(QStringLiteral("error")).isEmpty()) << child.output();

    const QString video = finished->value(QStringLiteral("video"));
    ASSERT_TRUE(QFileInfo::exists(video)) << child.output();
    const vdtest::DecodedStream picture = vdtest::decodeStream(video, vdtest::StreamKind::Picture);
    EXPECT_TRUE(picture.errors.isEmpty()) << picture.errors.toStdString();
    EXPECT_GE(picture.seconds, recorded - 0.3);
    // A window recording keeps its sound in a file of its own.
    const QString audio = finished->value(QStringLiteral("audio"));
    const QString soundFile = audio.isEmpty() ? video : audio;
    const vdtest::DecodedStream sound = vdtest::decodeStream(soundFile, vdtest::StreamKind::Sound);
    EXPECT_TRUE(sound.errors.isEmpty()) << sound.errors.toStdString();
    EXPECT_GE(sound.seconds, recorded - 0.5);

    EXPECT_EQ(server().defaultSinkName(), sinkBefore);
    EXPECT_EQ(server().defaultSourceName(), sourceBefore);
}

INSTANTIATE_TEST_SUITE_P(Captures, RecorderTerminationTest, testing::Values("display", "window"));

} // namespace

} // namespace app
