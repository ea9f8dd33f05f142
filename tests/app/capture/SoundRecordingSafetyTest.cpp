#include "app/base/SnapwellModel.h"
#include "app/capture/QVAudioRecorder.h"

#include "RecoveryRun.h"
#include "support/ChildTestRun.h"
#include "support/MovieChecks.h"
#include "support/QtApp.h"
#include "support/SoundServerFixture.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace app {

namespace {

// The moments a sound-recording child is killed at.
const QString kSoundThreeSecondsIn = QStringLiteral("three-seconds-in");
const QString kSoundWhilePaused = QStringLiteral("while-paused");

constexpr const char* kSoundOrderVariable = "VD_SOUND_RECORDING_CHILD";

// The speakers of the test sound server, recorded through their monitor:
// their sound comes every 20 ms, as a microphone's does, where the test
// microphone hands its sound on in blocks of two seconds.
const QString kToneSpeakers = QStringLiteral("vd_test_speakers");

class KilledSoundRecordingTest : public vdtest::TempHomeTest
{
};

} // namespace

// The child of the test below: records a tone as the home window's audio
// recorder does, and reports to its parent when it may be killed.
TEST(SoundRecordingChild, RecordsAsItsParentAsks)
{
    const QString moment = qEnvironmentVariable(kSoundOrderVariable);
    if (moment.isEmpty())
        GTEST_SKIP() << "runs only as the child process of the killed-sound-recording test";
    vdtest::TonePlayer tone(kToneSpeakers);
    ASSERT_TRUE(tone.start()) << "the test sound server is not running";
    const QString monitor = kToneSpeakers + QStringLiteral(".monitor");
    QVAudioRecorder recorder;
    ASSERT_TRUE(recorder.startSessionWithAudio(
        AudioCaptureDevice{monitor, QStringLiteral("Speakers"), 0, monitor}, [](bool) {}));
    recorder.setRecoverable(true);
    recorder.startRecordWithComplention({});
    ASSERT_TRUE(recorder.isRecording());
    ASSERT_TRUE(vdtest::waitUntil([&] { return recorder.duration() >= 3; }, 30000));
    if (moment == kSoundWhilePaused) {
        recorder.pauseRecording();
        vdtest::spin(1000);
    }
    vdtest::ChildTestRun::reportToParent(QStringLiteral("kill"),
                                         {QStringLiteral("recorded=%1").arg(recorder.duration()),
                                          QStringLiteral("file=") + recorder.outputURL().toLocalFile()});
    vdtest::spin(600000); // until the parent ends it
}

// A sound recording killed at any moment leaves a file that plays, and the
// next start finishes it as the home window would have: a regular M4A in the
// audio folder, named after the time it ended, holding all but the last
// moments, with its marker gone.
TEST_F(KilledSoundRecordingTest, PlaysAndTheNextStartFinishesItIntoTheAudioFolder)
{
    const QString audioFolder = home.filePath("Music/Kept Recordings");
    ASSERT_TRUE(QDir().mkpath(audioFolder));
    SnapwellModel::shareModel().setDefaultRecordAudioFilePath(audioFolder);
    for (const QString& moment : {kSoundThreeSecondsIn, kSoundWhilePaused}) {
        SCOPED_TRACE(moment.toStdString());
        vdtest::ChildTestRun child(QStringLiteral("SoundRecordingChild.RecordsAsItsParentAsks"),
                                   kSoundOrderVariable, moment);
        const auto killed = child.waitForReport(QStringLiteral("kill"), 60000);
        ASSERT_TRUE(killed) << child.output();
        child.kill();
        const double recorded = killed->value(QStringLiteral("recorded")).toDouble();
        const QString left = killed->value(QStringLiteral("file"));
        ASSERT_EQ(vdtest::markerFiles().size(), 1);

        const vdtest::DecodedStream asLeft = vdtest::decodeStream(left, vdtest::StreamKind::Sound);
        EXPECT_EQ(asLeft.errors, QString());
        EXPECT_GE(asLeft.seconds, recorded - 1.0) << "killed at " << recorded << " s";

        const QStringList recovered = vdtest::recoverUnfinishedRecordings();
        ASSERT_EQ(recovered.size(), 1) << child.output();
        EXPECT_EQ(vdtest::markerFiles(), QStringList());
        EXPECT_FALSE(QFileInfo::exists(left));
        const QFileInfo kept(recovered.first());
        EXPECT_EQ(kept.absolutePath(), audioFolder);
        EXPECT_TRUE(kept.fileName().contains(QRegularExpression(QStringLiteral("^Vidlark \\d{14}\\.m4a$"))))
            << kept.fileName().toStdString();
        const QStringList boxes = vdtest::topLevelBoxes(kept.filePath());
        EXPECT_FALSE(boxes.contains("moof")) << boxes.join(' ').toStdString();
        EXPECT_LT(boxes.indexOf("moov"), boxes.indexOf("mdat")) << boxes.join(' ').toStdString();
        const vdtest::DecodedStream sound = vdtest::decodeStream(kept.filePath(), vdtest::StreamKind::Sound);
        EXPECT_EQ(sound.errors, QString());
        EXPECT_GE(sound.seconds, recorded - 1.0) << "killed at " << recorded << " s";
        QFile::remove(kept.filePath());
    }
}

} // namespace app
