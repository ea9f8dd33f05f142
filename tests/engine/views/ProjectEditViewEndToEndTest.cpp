// The editor canvas in a real window, as a user watches it: a two-track
// project (see TwoTrackProjectFixture.h) played, seeked and shown on each
// render path, read back from the screen.

#include "TwoTrackProjectFixture.h"

#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/views/QVProjectEditView.h"
#include "engine/views/QVProjectEditViewDelegate.h"
#include "platform/gl/GLThread.h"

#include "support/ForcedOpenGLPath.h"
#include "support/Images.h"
#include "support/OpenGLTests.h"
#include "support/QtApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using namespace viewstest;

namespace {

// The pictures go through YUV 4:2:0 and the GPU's filtering.
constexpr int kCanvasColourTolerance = 32;
// A fresh picture takes a decode and a render on a software GPU.
constexpr int kCanvasPictureWait = 15000;

struct CanvasPlayRecord : engine::QVProjectEditViewDelegate
{
    void playAtTime(double time, double remainingTime, engine::QVProjectEditView*) override
    {
        ticks << time;
        remaining << remainingTime;
        if (onTick)
            onTick(time);
    }
    void playFinishedWithEditView(engine::QVProjectEditView* editView) override
    {
        ++finished;
        playingAtFinish = editView->isPlaying();
    }

    std::function<void(double time)> onTick;
    QList<double> ticks;
    QList<double> remaining;
    int finished = 0;
    bool playingAtFinish = true;
};

// Pixels of a rectangle whose every channel is near white: nothing of the
// pattern is (each of its colours has a channel at 0, its grey is half
// way), only text is.
int whitePixels(const QImage& shot, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += vdtest::closeColour(shot.pixelColor(x, y), Qt::white, 40) ? 1 : 0;
    }
    return count;
}

// Black all over (every fourth pixel each way).
bool isBlack(const QImage& shot)
{
    for (int y = 0; y < shot.height(); y += 4) {
        for (int x = 0; x < shot.width(); x += 4) {
            if (!vdtest::closeColour(shot.pixelColor(x, y), Qt::black, 8))
                return false;
        }
    }
    return true;
}

class CanvasEndToEndTest : public ::testing::TestWithParam<bool>
{
protected:
    static void SetUpTestSuite()
    {
        suite = std::make_unique<TwoTrackSuiteMedia>();
        media = suite->media;
        made = suite->made;
    }
    static void TearDownTestSuite() { suite.reset(); }

    void SetUp() override
    {
        REQUIRE_OPENGL();
        ASSERT_TRUE(made);
        if (GetParam())
            openGLPath.emplace();
        preview.resize(media.spec.size);
        preview.move(100, 100);
        canvas = new engine::QVProjectEditView(QRectF(QPointF(0, 0), QSizeF(media.spec.size)), &preview);
        canvas->setDelegate(&record);
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    }

    void TearDown() override
    {
        if (canvas)
            canvas->setDelegate(nullptr);
        delete canvas;
        engine::QVProjectManager::defaultManager().setCurrentProject(nullptr);
        vdtest::waitForMainQueue(); // the projects' queued saves
    }

    void bind(const engine::QVProjectPtr& project)
    {
        canvas->setProject(project);
        canvas->setViewScale(1, 1);
    }

    // The canvas as the screen shows it.
    QImage screenshot() const
    {
        const QPoint at = canvas->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), canvas->width(), canvas->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // Waits until the screen shows `expected` at every point; the last
    // screenshot taken.
    QImage waitForColours(const QList<BarPoint>& expected)
    {
        QImage shot;
        vdtest::waitUntil(
            [&] {
                shot = screenshot();
                return std::all_of(expected.begin(), expected.end(), [&](const BarPoint& point) {
                    return vdtest::closeColour(shot.pixelColor(point.at), point.colour, kCanvasColourTolerance);
                });
            },
            kCanvasPictureWait);
        return shot;
    }

    // Where clip `clip` shows a plain bar at project time `time`, with the
    // colour the canvas should show there (the colour clip laid over while
    // it lasts); the overlay's and the subtitle's areas left out.
    QList<BarPoint> expectedBars(int clip, double time) const
    {
        const QImage reference = ffmpegFrame(media.clips[clip], time - media.clipStart(clip));
        QList<BarPoint> points = plainBarPoints(reference, clip, {media.textArea(), media.subtitleArea()});
        for (BarPoint& point : points) {
            if (time < media.colourEnd())
                point.colour = blended(point.colour, kTwoTrackColour, kTwoTrackColourCover);
        }
        return points;
    }

    void expectColours(const QImage& shot, const QList<BarPoint>& expected, const char* what) const
    {
        for (const BarPoint& point : expected) {
            const QColor got = shot.pixelColor(point.at);
            EXPECT_TRUE(vdtest::closeColour(got, point.colour, kCanvasColourTolerance))
                << what << " at (" << point.at.x() << ", " << point.at.y() << "): " << got.name().toStdString()
                << " for " << point.colour.name().toStdString();
        }
    }

    static inline std::unique_ptr<TwoTrackSuiteMedia> suite;
    static inline TwoTrackMedia media;
    static inline bool made = false;

    std::optional<vdtest::ForcedOpenGLPath> openGLPath;
    QTemporaryDir projectFolder;
    QWidget preview;
    engine::QVProjectEditView* canvas = nullptr;
    CanvasPlayRecord record;
};

std::string canvasPathName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "OpenGLPath" : "ComputePath";
}

} // namespace

INSTANTIATE_TEST_SUITE_P(BothPaths, CanvasEndToEndTest, ::testing::Bool(), canvasPathName);

TEST_P(CanvasEndToEndTest, ShowsEachClipAndTheTextAndTheSubtitleAtTheirTimes)
{
    bind(makeTwoTrackProject(media, projectFolder.path()));
    struct Moment
    {
        double time;
        int clip;
        bool overlays; // the text and the subtitle line show
    };
    // Away from the transitions and from the colour clip: the second clip
    // alone, the third under the text and the subtitle, then the second
    // again (seeking back).
    const Moment moments[] = {{3.2, 1, false}, {5.0, 2, true}, {3.4, 1, false}};
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.time);
        const QList<BarPoint> expected = expectedBars(moment.clip, moment.time);
        ASSERT_GE(expected.size(), 4);
        canvas->seekToTime(moment.time, true);
        const QImage shot = waitForColours(expected);
        expectColours(shot, expected, "bar");
        if (moment.overlays) {
            EXPECT_GT(whitePixels(shot, media.textArea()), 100);
            EXPECT_GT(whitePixels(shot, media.subtitleArea()), 100);
        } else {
            EXPECT_EQ(whitePixels(shot, media.textArea()), 0);
            EXPECT_EQ(whitePixels(shot, media.subtitleArea()), 0);
        }
    }
}

TEST_P(CanvasEndToEndTest, ShowsTheHalfOpaqueColourClipOverTheFirstClip)
{
    bind(makeTwoTrackProject(media, projectFolder.path()));
    const QList<BarPoint> expected = expectedBars(0, 1.0);
    ASSERT_GE(expected.size(), 4);
    canvas->seekToTime(1.0, true);
    expectColours(waitForColours(expected), expected, "bar under the colour clip");
}

TEST_P(CanvasEndToEndTest, AnAccurateSeekShowsTheFrameFfmpegDecodesThere)
{
    bind(makeTwoTrackProject(media, projectFolder.path()));
    // Half way through the second clip, far from its only key frame, with
    // nothing over it. A frame off by one differs by about 5 on average.
    const double time = 3.5;
    const QImage reference = ffmpegFrame(media.clips[1], time - media.clipStart(1));
    ASSERT_FALSE(reference.isNull());
    canvas->seekToTime(0.5, true);
    canvas->seekToTime(time, true);
    QImage shot;
    vdtest::waitUntil(
        [&] {
            shot = screenshot();
            return vdtest::meanChannelDifference(shot, reference) < 3;
        },
        kCanvasPictureWait);
    EXPECT_LT(vdtest::meanChannelDifference(shot, reference), 3);
}

TEST_P(CanvasEndToEndTest, PlaysInTicksOfTwoFramesAndFinishesOnceWithTheTimerParked)
{
    bind(makeTwoTrackProject(media, projectFolder.path()));
    const double duration = media.duration();
    const double start = duration - 3;
    // What the screen shows in play: the second clip alone, then the third
    // under the text.
    QImage second;
    QImage third;
    record.onTick = [&](double time) {
        if (second.isNull() && time >= 3.4)
            second = screenshot();
        // A loaded machine draws behind the clock: the text is looked for
        // in each tick's picture until play ends.
        if (time >= 5.2 && (third.isNull() || whitePixels(third, media.textArea()) == 0))
            third = screenshot();
    };
    canvas->seekToTime(start, true);
    canvas->play();
    ASSERT_TRUE(canvas->isPlaying());
    ASSERT_TRUE(vdtest::waitUntil([&] { return record.finished > 0; }, 30000));

    // Every tick adds whole ticks of two frame durations: one, or as many
    // as came due while the busy main thread kept it waiting.
    const double tick = 2 / media.spec.fps;
    // 3 s in ticks of 1/15 s: the 45th lands on the end itself, or a hair
    // past it as the sum of the ticks rounds, and then finishes.
    ASSERT_GE(record.ticks.size(), 1);
    ASSERT_LE(record.ticks.size(), 45);
    double taken = 0;
    for (qsizetype i = 0; i < record.ticks.size(); ++i) {
        const double ticks = (record.ticks[i] - start) / tick;
        EXPECT_NEAR(ticks, std::round(ticks), 1e-6) << i;
        EXPECT_GT(std::round(ticks), taken) << i;
        taken = std::round(ticks);
        EXPECT_NEAR(record.remaining[i], duration - record.ticks[i], 1e-9) << i;
    }
    EXPECT_GE(taken, 44);
    EXPECT_EQ(record.finished, 1);
    EXPECT_FALSE(record.playingAtFinish);
    EXPECT_DOUBLE_EQ(canvas->currentTime(), duration);
    ASSERT_TRUE(canvas->timer());
    EXPECT_FALSE(canvas->timer()->isActive());

    // The pictures moved on with the time.
    ASSERT_FALSE(second.isNull() || third.isNull());
    EXPECT_GT(vdtest::meanChannelDifference(second, third), 40);
    EXPECT_EQ(whitePixels(second, media.textArea()), 0);
    EXPECT_GT(whitePixels(third, media.textArea()), 100);

    // Parked: nothing more comes.
    const qsizetype ticks = record.ticks.size();
    vdtest::spin(int(4 * tick * 1000));
    EXPECT_EQ(record.ticks.size(), ticks);
    EXPECT_EQ(record.finished, 1);
}

TEST_P(CanvasEndToEndTest, AnEmptyProjectShowsBlack)
{
    // After a project with pictures, so that black is something shown.
    bind(makeTwoTrackProject(media, projectFolder.path()));
    const QList<BarPoint> shown = expectedBars(1, 3.2);
    canvas->seekToTime(3.2, true);
    expectColours(waitForColours(shown), shown, "before");

    auto project = engine::QVProject::create();
    project->setVideoSize(media.spec.size.width(), media.spec.size.height());
    bind(project);
    canvas->seekToTime(1, true);
    QImage shot;
    EXPECT_TRUE(vdtest::waitUntil([&] { return isBlack(shot = screenshot()); }, kCanvasPictureWait))
        << "the middle shows " << shot.pixelColor(shot.rect().center()).name().toStdString();
}

TEST_P(CanvasEndToEndTest, AMissingClipFileShowsAnEmptyPictureWhereThatClipWas)
{
    // The project saved with its own copies of the clips, one of which is
    // then lost, and opened again.
    TwoTrackMedia copied = media;
    for (QString& clip : copied.clips) {
        const QString copy = QDir(projectFolder.path()).filePath("copy-" + QFileInfo(clip).fileName());
        ASSERT_TRUE(QFile::copy(clip, copy));
        clip = copy;
    }
    const QString folder = QDir(projectFolder.path()).filePath("project");
    ASSERT_TRUE(makeTwoTrackProject(copied, folder)->save());
    ASSERT_TRUE(QFile::remove(copied.clips[1]));
    const auto reopened = engine::QVProject::projectWithFilePath(folder);
    ASSERT_TRUE(reopened);
    bind(reopened);

    // Where the lost clip lies alone: nothing.
    canvas->seekToTime(3.2, true);
    QImage shot;
    EXPECT_TRUE(vdtest::waitUntil([&] { return isBlack(shot = screenshot()); }, kCanvasPictureWait))
        << "the middle shows " << shot.pixelColor(shot.rect().center()).name().toStdString();

    // The clip after it and the overlays still show.
    canvas->seekToTime(5.0, true);
    EXPECT_TRUE(vdtest::waitUntil([&] { return !isBlack(shot = screenshot()); }, kCanvasPictureWait));
    EXPECT_GT(whitePixels(shot, media.textArea()), 100);
    EXPECT_GT(whitePixels(shot, media.subtitleArea()), 100);
}



