#include "app/capture/RecordingMarker.h"
#include "app/capture/ScreenRecorder.h"
#include "platform/media/MediaAsset.h"

#include "MainQueue.h"
#include "RecoveryRun.h"
#include "support/ChildTestRun.h"
#include "support/MovieChecks.h"
#include "support/QtApp.h"
#include "support/QtPrinters.h"
#include "support/SoundServerFixture.h"
#include "support/TempHome.h"
#include "support/TestPattern.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <iostream>

namespace app {

using namespace platform::media;

namespace {

// The window a window recording records, and the area a display recording
// takes.
const QRect kRecordedArea(200, 150, 640, 480);

// The moments a recording child is killed at, and the order to run into a
// file size limit instead.
const QString kThreeSecondsIn = QStringLiteral("three-seconds-in");
const QString kRightAfterAPause = QStringLiteral("right-after-a-pause");
const QString kDuringAResume = QStringLiteral("during-a-resume");
const QString kEightSecondsIn = QStringLiteral("eight-seconds-in");
const QString kUntilTheFileIsFull = QStringLiteral("until-the-file-is-full");
// What the recorded window shows: the test pattern, or noise that makes the
// movie grow faster than its sound.
const QString kPattern = QStringLiteral("pattern");
const QString kNoise = QStringLiteral("noise");

QString safetyTestRecordings()
{
    return QDir::home().filePath(QStringLiteral("Movies/Recordings"));
}

// The child's order, "<display|window> <extention> <moment> [<file size
// limit> [<what the window shows>]]".
constexpr const char* kOrderVariable = "VD_RECORDING_CHILD";

vdtest::ChildTestRun recordingChild(const QString& order)
{
    return vdtest::ChildTestRun(QStringLiteral("RecordingChild.RecordsAsItsParentAsks"), kOrderVariable,
                                order);
}

void reportToParent(const QString& report, const QStringList& fields)
{
    vdtest::ChildTestRun::reportToParent(report, fields);
}

// What a recording is made of: the capture and the movie's extension.
struct RecordingKind
{
    const char* capture;
    const char* extention;
};

void PrintTo(const RecordingKind& kind, std::ostream* out)
{
    *out << kind.capture << " " << kind.extention;
}

std::string recordingKindName(const testing::TestParamInfo<RecordingKind>& info)
{
    return std::string(info.param.capture) + "_" + info.param.extention;
}

// A window of coloured squares that all change with each frame, so that its
// movie grows as fast as the encoder lets it (noise in every pixel would make
// a first picture larger than a small file limit).
class NoiseWindow : public QWidget
{
public:
    explicit NoiseWindow(QRect geometry) : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(geometry);
        m_timer.setInterval(33);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
        m_timer.start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QImage squares(size() / 8, QImage::Format_RGB32);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(squares.bits()),
                                              qsizetype(squares.sizeInBytes() / 4));
        QPainter(this).drawImage(rect(), squares);
    }

private:
    QTimer m_timer;
};

// The sound the recordings of these tests take: a tone played into the test
// speakers, recorded from their monitor. It comes on every 20 ms, as a
// microphone's does; the test microphone hands its sound on in blocks of two
// seconds, which no recording killed at some moment could have held.
class SpeakerTone
{
public:
    // The device to record; null when the sound server is not running.
    ScreenRecorder::Device start()
    {
        return m_player.start() ? CaptureDeviceRegistry::deviceWithUniqueID(kSpeakers + ".monitor") : nullptr;
    }

private:
    const QString kSpeakers = QStringLiteral("vd_test_speakers");
    vdtest::TonePlayer m_player{kSpeakers};
};

class RecordingSafetyTest : public vdtest::TempHomeTest
{
protected:
    void SetUp() override
    {
        if (!vdtest::hasDisplay())
            GTEST_SKIP() << "needs the X display";
    }
};

class KilledRecordingTest : public RecordingSafetyTest, public testing::WithParamInterface<RecordingKind>
{
};

} // namespace

// The child of the tests below: records an area of the display or a window,
// with a tone from the test speakers, as its order says, and reports to its
// parent.
TEST(RecordingChild, RecordsAsItsParentAsks)
{
    const QStringList order =
        qEnvironmentVariable(kOrderVariable).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (order.size() < 3)
        GTEST_SKIP() << "runs only as the child process of the recording-safety tests";
    const bool window = order[0] == QLatin1String("window");
    const QString moment = order[2];
    if (moment == kUntilTheFileIsFull) {
        // A folder that runs full: no file grows beyond the limit, and a write
        // past it fails (EFBIG) instead of ending the program.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t limit = order.value(3).toULongLong();
        const rlimit fileSize{limit, limit};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &fileSize), 0);
    }
    SpeakerTone tone;
    const auto sound = tone.start();
    ASSERT_TRUE(sound) << "the test sound server is not running";
    std::unique_ptr<QWidget> shown;
    if (order.value(4, kPattern) == kNoise) {
        shown = std::make_unique<NoiseWindow>(kRecordedArea);
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
    } else {
        auto pattern = std::make_unique<vdtest::TestPatternWindow>(kRecordedArea);
        pattern->show();
        ASSERT_TRUE(vdtest::waitUntil([&] { return pattern->isShownOnScreen(); }));
        shown = std::move(pattern);
    }

    ScreenRecorder recorder;
    recorder.setDefaultSavePath(safetyTestRecordings());
    recorder.setVideoPathExtention(order[1]);
    std::optional<bool> started;
    const auto sessionStarted = [&](bool ok) {
        started = ok;
    };
    if (window)
        recorder.startSessionWithWindow(platform::WindowNumber(shown->winId()), sound, {}, sessionStarted);
    else
        recorder.startSessionWithDisplayID(0, sound, QRectF(kRecordedArea), false, sessionStarted);
    ASSERT_EQ(started, true);
    std::optional<QStringList> completion;
    recorder.startRecordScreenWithComplention(
        [&](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& error) {
            completion = QStringList{"video=" + video.toLocalFile(), "audio=" + audio.toLocalFile(),
                                     "error=" + (error ? error->message() : QString()),
                                     "code=" + (error ? QString::number(error->code) : QString())};
        });
    const auto recordUntil = [&](double seconds) {
        return vdtest::waitUntil([&] { return recorder.duration() >= seconds; }, 30000);
    };
    if (moment == kThreeSecondsIn) {
        ASSERT_TRUE(recordUntil(3));
    } else if (moment == kRightAfterAPause) {
        ASSERT_TRUE(recordUntil(4));
        recorder.pauseRecording();
        vdtest::spin(200);
    } else if (moment == kDuringAResume) {
        ASSERT_TRUE(recordUntil(3));
        recorder.pauseRecording();
        vdtest::spin(1000);
        const float pausedAt = recorder.duration();
        recorder.resumeRecording();
        ASSERT_TRUE(recordUntil(pausedAt + 0.3));
    } else if (moment == kEightSecondsIn) {
        ASSERT_TRUE(recordUntil(8));
    } else {
        ASSERT_TRUE(vdtest::waitUntil([&] { return completion.has_value(); }, 120000));
        const QString video = completion->first().section(QLatin1Char('='), 1);
        const qint64 size = QFileInfo(video).size();
        vdtest::spin(1500); // time for any write that should not come
        reportToParent(QStringLiteral("completed"),
                       *completion + QStringList{QStringLiteral("recording=%1").arg(recorder.isRecording()),
                                                 QStringLiteral("size=%1").arg(size),
                                                 QStringLiteral("later=%1").arg(QFileInfo(video).size())});
        return;
    }
    reportToParent(QStringLiteral("kill"), {QStringLiteral("recorded=%1").arg(recorder.duration())});
    vdtest::spin(600000); // until the parent ends it
}

// A recording killed at any moment leaves a file that the next start
// recovers whole but for its last moments: picture and sound decode without
// error to at least two seconds before the kill.
TEST_P(KilledRecordingTest, NextStartRecoversAllButTheLastMoments)
{
    for (const QString& moment : {kThreeSecondsIn, kRightAfterAPause, kDuringAResume, kEightSecondsIn}) {
        SCOPED_TRACE(moment.toStdString());
        vdtest::ChildTestRun child =
            recordingChild(QStringList{GetParam().capture, GetParam().extention, moment}.join(' '));
        const auto killed = child.waitForReport(QStringLiteral("kill"), 90000);
        ASSERT_TRUE(killed) << child.output();
        child.kill();
        const double recorded = killed->value(QStringLiteral("recorded")).toDouble();

        const QStringList recovered = vdtest::recoverUnfinishedRecordings();
        ASSERT_EQ(recovered.size(), 1) << child.output();
        for (const auto kind : {vdtest::StreamKind::Picture, vdtest::StreamKind::Sound}) {
            SCOPED_TRACE(kind == vdtest::StreamKind::Picture ? "picture" : "sound");
            const vdtest::DecodedStream decoded = vdtest::decodeStream(recovered.first(), kind);
            EXPECT_EQ(decoded.errors, QString());
            EXPECT_GE(decoded.seconds, recorded - 2.0) << "killed at " << recorded << " s";
        }
        EXPECT_EQ(QFileInfo(recovered.first()).suffix(), GetParam().extention);
        QFile::remove(recovered.first());
    }
}

INSTANTIATE_TEST_SUITE_P(Recordings, KilledRecordingTest,
                         testing::Values(RecordingKind{"display", "mp4"}, RecordingKind{"display", "mov"},
                                         RecordingKind{"window", "mp4"}),
                         recordingKindName);

// A recording that ends normally is one regular movie (its index before its
// media, so that it plays while it loads) exactly as long as the recorder
// said, and leaves no marker behind.
TEST_F(RecordingSafetyTest, CleanStopGivesAFastStartMovieAsLongAsTheRecorderSays)
{
    SpeakerTone tone;
    const auto sound = tone.start();
    ASSERT_TRUE(sound) << "the test sound server is not running";
    vdtest::TestPatternWindow pattern(kRecordedArea);
    pattern.show();
    ASSERT_TRUE(vdtest::waitUntil([&] { return pattern.isShownOnScreen(); }));
    for (const RecordingKind kind :
         {RecordingKind{"display", "mp4"}, RecordingKind{"display", "mov"}, RecordingKind{"window", "mp4"}}) {
        SCOPED_TRACE(std::string(kind.capture) + " " + kind.extention);
        const bool window = kind.capture == std::string("window");
        ScreenRecorder recorder;
        recorder.setDefaultSavePath(safetyTestRecordings());
        recorder.setVideoPathExtention(kind.extention);
        if (window)
            recorder.startSessionWithWindow(platform::WindowNumber(pattern.winId()), sound, {}, {});
        else
            recorder.startSessionWithDisplayID(0, sound, QRectF(kRecordedArea), false, {});
        ASSERT_TRUE(recorder.isRunning());
        std::optional<std::pair<QUrl, QUrl>> files;
        std::optional<platform::Error> error;
        recorder.startRecordScreenWithComplention(
            [&](const QUrl& video, const QUrl& audio, const std::optional<platform::Error>& e) {
                files = std::make_pair(video, audio);
                error = e;
            });
        ASSERT_TRUE(vdtest::waitUntil([&] { return recorder.duration() >= 2; }, 10000));
        const QList<RecordingMarker> markers = RecordingMarker::leftBehind();
        ASSERT_EQ(markers.size(), 1);
        recorder.stopRecording();
        ASSERT_TRUE(vdtest::waitUntil([&] { return files.has_value(); }, 20000));
        ASSERT_TRUE(vdtest::drainMainQueue());
        EXPECT_FALSE(error) << error->message().toStdString();
        EXPECT_EQ(vdtest::markerFiles(), QStringList());
        EXPECT_EQ(markers.first().files().movie, files->first.toLocalFile());
        EXPECT_EQ(markers.first().files().sound, files->second.toLocalFile());

        QStringList delivered{files->first.toLocalFile()};
        if (window)
            delivered << files->second.toLocalFile();
        for (const QString& path : delivered) {
            const QStringList boxes = vdtest::topLevelBoxes(path);
            EXPECT_FALSE(boxes.contains("moof")) << boxes.join(' ').toStdString();
            EXPECT_GE(boxes.indexOf("moov"), 0) << boxes.join(' ').toStdString();
            EXPECT_LT(boxes.indexOf("moov"), boxes.indexOf("mdat")) << boxes.join(' ').toStdString();
        }
        const auto movie = MediaAsset::open(files->first.toLocalFile());
        ASSERT_TRUE(movie);
        // The recorder counts pictures. The sound in a display's movie runs
        // to the stop, past the last picture by the time the next one would
        // have taken, more when a busy machine captured it late.
        ASSERT_EQ(movie->tracksWithMediaType(MediaType::Video).size(), 1);
        const double picture = 1.0 / double(recorder.fps());
        for (const MediaTrackInfo& track : movie->tracks())
            EXPECT_NEAR(track.duration, recorder.duration(),
                        track.mediaType == MediaType::Video ? picture : 0.1)
                << track.codecName.toStdString();
    }
}

// A file that cannot grow any more (a full disk) ends the recording at once:
// the completion reports the error with the files as far as they were
// written, which play, and nothing is written after it. A window
// recording's movie and its sound file each may be the one that fills up.
TEST_F(RecordingSafetyTest, AFileThatRunsFullEndsTheRecordingWithTheError)
{
    struct Case
    {
        RecordingKind kind;
        QString picture;
        qint64 limit;
    };
    for (const Case& c :
         {Case{{"display", "mp4"}, kNoise, 2048 * 1024}, Case{{"window", "mov"}, kNoise, 600 * 1024},
          Case{{"window", "mov"}, kPattern, 150 * 1024}}) {
        SCOPED_TRACE(std::string(c.kind.capture) + " showing " + c.picture.toStdString());
        vdtest::ChildTestRun child = recordingChild(QStringList{
            c.kind.capture, c.kind.extention, kUntilTheFileIsFull, QString::number(c.limit), c.picture}
                                                        .join(' '));
        const auto completed = child.waitForReport(QStringLiteral("completed"), 150000);
        ASSERT_TRUE(completed) << child.output();
        EXPECT_TRUE(completed->value("error").contains("disk full", Qt::CaseInsensitive))
            << completed->value("error").toStdString();
        // The recorder window tells a full disk by the capture layer's code.
        EXPECT_EQ(completed->value("code"), QString::number(platform::media::MovieWriter::kErrorDiskFull));
        EXPECT_EQ(completed->value("recording"), "0");
        const QString video = completed->value("video");
        const qint64 size = completed->value("size").toLongLong();
        EXPECT_GT(size, 0);
        EXPECT_LE(size, c.limit);
        EXPECT_EQ(completed->value("later").toLongLong(), size);
        const vdtest::DecodedStream picture = vdtest::decodeStream(video, vdtest::StreamKind::Picture);
        EXPECT_EQ(picture.errors, QString());
        EXPECT_GT(picture.seconds, 0.5);
        if (c.kind.capture == std::string("window")) {
            const vdtest::DecodedStream sound =
                vdtest::decodeStream(completed->value("audio"), vdtest::StreamKind::Sound);
            EXPECT_EQ(sound.errors, QString());
            EXPECT_GT(sound.seconds, 0.5);
        }
        EXPECT_EQ(vdtest::markerFiles(), QStringList()); // handed on: nothing to recover
    }
}

} // namespace app
