#include "ProjectEditViewFixture.h"

#include "engine/annotation/LyricView.h"
#include "engine/annotation/QVAnnotationView.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/model/QVProjectSubtitle.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVVideoSource.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/model/ZTSubtitleSRT.h"
#include "engine/views/QVVideoView.h"

#include "support/ForcedOpenGLPath.h"
#include "support/LogLines.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"

#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <thread>

using namespace engine;
using projectedittest::ProjectEditViewFixture;

namespace {

using ProjectEditPlayTest = ProjectEditViewFixture;

// A player that only keeps its volume.
class ProjectEditVolumeItem : public SourcePlayerItem
{
public:
    float originalDuration() const override { return 0; }
    float duration() const override { return 0; }
    QSizeF videoSize() const override { return {}; }
    float fps() const override { return 0; }
    QStringList subtitleTracks() const override { return {"eng"}; }
    void fetchFrameImageWithTime(float, FrameHandler handler) override { handler(QImage()); }
    float volume() const override { return m_volume; }
    void setVolume(float volume) override { m_volume = volume; }

private:
    float m_volume = 1;
};
using ProjectEditGeometryTest = ProjectEditViewFixture;
using ProjectEditReloadTest = ProjectEditViewFixture;

// A new empty project of `fps` and `duration` bound to the canvas.
QVProjectPtr bindProject(QVProjectEditView& canvas, double fps, double duration)
{
    const QVProjectPtr project = QVProject::create();
    project->setFps(fps);
    project->setDuration(duration);
    canvas.setProject(project);
    return project;
}

// --- Play ticks ---

TEST(ProjectEditTickTest, EachTickAdvancesTwoFramesAndTheEndComesOnceWithTheTimerParked)
{
    struct Case
    {
        double fps;
        double duration;
    };
    // Three ticks land exactly on the duration; the fourth passes it.
    for (const Case& c : {Case{30, 0.2}, Case{25, 0.24}}) {
        SCOPED_TRACE(c.fps);
        QVProjectEditView canvas{QRectF(0, 0, 320, 180)};
        projectedittest::RecordingEditDelegate delegate{&canvas};
        const QVProjectPtr project = bindProject(canvas, c.fps, c.duration);
        canvas.setDelegate(&delegate);
        canvas.play();
        ASSERT_NE(canvas.timer(), nullptr);
        EXPECT_TRUE(canvas.timer()->isActive());
        EXPECT_EQ(canvas.timer()->interval(), std::lround(2000 / c.fps));
        EXPECT_TRUE(canvas.isPlaying());
        EXPECT_TRUE(project->viewState().isPlaying);
        // The decode rate may change during play; the tick keeps its length.
        project->setFps(c.fps / 3);

        const double tick = 2 / c.fps;
        for (int i = 1; i <= 4; ++i)
            canvas.runPlay();

        ASSERT_EQ(delegate.methods(),
                  QStringList({"playAtTime", "playAtTime", "playAtTime", "playFinishedWithEditView"}));
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(delegate.calls[i].time, (i + 1) * tick);
            EXPECT_NEAR(delegate.calls[i].remainingTime, c.duration - (i + 1) * tick, 1e-12);
        }
        EXPECT_DOUBLE_EQ(canvas.currentTime(), c.duration);
        EXPECT_FLOAT_EQ(project->viewState().currentTime, float(c.duration));
        EXPECT_FALSE(canvas.isPlaying());
        EXPECT_FALSE(project->viewState().isPlaying);
        EXPECT_FALSE(canvas.videoView()->isPlaying());
        EXPECT_FALSE(canvas.annotationView()->isPlaying());
        ASSERT_NE(canvas.timer(), nullptr);
        EXPECT_FALSE(canvas.timer()->isActive());
        QVProjectManager::defaultManager().setCurrentProject(nullptr);
    }
}

TEST(ProjectEditTickTest, PlayEndsWithoutADelegateToo)
{
    QVProjectEditView canvas{QRectF(0, 0, 320, 180)};
    const QVProjectPtr project = bindProject(canvas, 30, 0.1);
    canvas.play();
    canvas.runPlay();
    canvas.runPlay();
    EXPECT_DOUBLE_EQ(canvas.currentTime(), 0.1);
    EXPECT_FALSE(canvas.isPlaying());
    EXPECT_FALSE(project->viewState().isPlaying);
    EXPECT_FALSE(canvas.videoView()->isPlaying());
    ASSERT_NE(canvas.timer(), nullptr);
    EXPECT_FALSE(canvas.timer()->isActive());
    QVProjectManager::defaultManager().setCurrentProject(nullptr);
}

// Play's time lands on clip boundaries exactly: a clip starting at 10 s
// shows at the 150th tick, not one tick later; a seek while playing counts
// on from where it moved the time.
TEST(ProjectEditTickTest, TicksCountFromWherePlayStartedOrWasMoved)
{
    QVProjectEditView canvas{QRectF(0, 0, 320, 180)};
    bindProject(canvas, 30, 40);
    canvas.play();
    for (int i = 0; i < 150; ++i)
        canvas.runPlay();
    EXPECT_EQ(canvas.currentTime(), 10.0);
    canvas.seekToTime(3.0);
    for (int i = 0; i < 225; ++i)
        canvas.runPlay();
    EXPECT_DOUBLE_EQ(canvas.currentTime(), 18.0);
    canvas.pause();
    canvas.play();
    canvas.runPlay();
    EXPECT_DOUBLE_EQ(canvas.currentTime(), 18.0 + 2.0 / 30);
    QVProjectManager::defaultManager().setCurrentProject(nullptr);
}

TEST_F(ProjectEditPlayTest, TheTimerDrivesPlayToTheEndAndAResumedPlayReusesIt)
{
    project->setFps(30);
    project->setDuration(0.3);
    canvas->setProject(project);
    canvas->setDelegate(&delegate);
    canvas->pause();
    EXPECT_EQ(canvas->timer(), nullptr);

    canvas->play();
    QTimer* timer = canvas->timer();
    ASSERT_TRUE(vdtest::waitUntil([&] { return delegate.methods().contains("playFinishedWithEditView"); }));
    vdtest::spin(200);
    EXPECT_EQ(delegate.methods().count("playFinishedWithEditView"), 1);
    // Four ticks fit in the duration; a tick that came late took the one
    // it missed with it.
    const double tick = 2.0 / 30;
    const qsizetype played = delegate.methods().count("playAtTime");
    EXPECT_GE(played, 1);
    EXPECT_LE(played, 4);
    double last = 0;
    for (qsizetype i = 0; i < played; ++i) {
        const double ticks = delegate.calls[size_t(i)].time / tick;
        EXPECT_NEAR(ticks, std::round(ticks), 1e-9);
        EXPECT_GT(delegate.calls[size_t(i)].time, last);
        EXPECT_LE(delegate.calls[size_t(i)].time, 0.3);
        last = delegate.calls[size_t(i)].time;
    }
    EXPECT_FALSE(timer->isActive());

    // A play from the end resumes at once with the same timer and ends on its first tick.
    delegate.calls.clear();
    canvas->play();
    EXPECT_EQ(canvas->timer(), timer);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !delegate.calls.empty(); }));
    EXPECT_EQ(delegate.methods(), QStringList({"playFinishedWithEditView"}));
    EXPECT_EQ(timer->interval(), 67);
    EXPECT_FALSE(timer->isActive());
}

// A player keeps time: a main thread kept busy for half a second does not
// hold the preview's time back, whose first tick after it takes the ticks
// it missed; a resumed play counts from its resumption.
TEST_F(ProjectEditPlayTest, TheTimerKeepsTimeThroughABusyMainThread)
{
    project->setFps(30);
    project->setDuration(10);
    canvas->setProject(project);
    canvas->setDelegate(&delegate);
    const double tick = 2.0 / 30;
    for (const bool resumed : {false, true}) {
        SCOPED_TRACE(resumed);
        delegate.calls.clear();
        const double from = canvas->currentTime();
        canvas->play();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_TRUE(vdtest::waitUntil([&] { return !delegate.calls.empty(); }));
        canvas->pause();
        // The resumed play's immediate tick is one interval; its timer's
        // first tick after the wait is the one that catches up.
        const double caughtUp = delegate.calls.back().time - from;
        EXPECT_GE(caughtUp, 0.5 - tick);
        EXPECT_LE(caughtUp, 10.0);
    }
}

TEST_F(ProjectEditPlayTest, PauseParksTheTimerAndKeepsTheTime)
{
    project->setFps(25);
    project->setDuration(10);
    canvas->setProject(project);
    canvas->play();
    canvas->runPlay();
    canvas->pause();
    EXPECT_FALSE(canvas->isPlaying());
    EXPECT_FALSE(project->viewState().isPlaying);
    ASSERT_NE(canvas->timer(), nullptr);
    EXPECT_FALSE(canvas->timer()->isActive());
    EXPECT_DOUBLE_EQ(canvas->currentTime(), 0.08);
}

TEST_F(ProjectEditPlayTest, PlayWithoutAProjectOrAtZeroFpsOnlyLogs)
{
    vdtest::LogLines log;
    canvas->play();
    EXPECT_EQ(canvas->timer(), nullptr);
    EXPECT_FALSE(canvas->isPlaying());
    EXPECT_EQ(log.containing("play without a project").size(), 1);

    for (double fps : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        project->setFps(fps);
        canvas->setProject(project);
        canvas->play();
        EXPECT_EQ(canvas->timer(), nullptr);
        EXPECT_FALSE(canvas->isPlaying());
        EXPECT_FALSE(project->viewState().isPlaying);
        EXPECT_FALSE(canvas->videoView()->isPlaying());
        EXPECT_FALSE(canvas->annotationView()->isPlaying());
    }
    EXPECT_EQ(log.containing("play at").size(), 3);
}

TEST_F(ProjectEditPlayTest, PlayClearsTheSelectionAndSetsClipVolumes)
{
    project->setFps(25);
    const auto overlay = QVSource::create();
    overlay->setProject(project);
    EXPECT_TRUE(project->appendSource(overlay));
    project->setCurrentSource(overlay);
    ASSERT_TRUE(overlay->selected());
    canvas->setProject(project);
    // A clip the tracks do not show yet, with a player of its own.
    const auto clip = std::make_shared<QVVideoSource>();
    auto player = std::make_shared<ProjectEditVolumeItem>();
    clip->setPlayerItem(player);
    clip->parameter()->setVolume(0.5f);
    EXPECT_TRUE(project->appendSource(clip));
    project->setVolume(0.5f);

    canvas->play();
    EXPECT_EQ(project->currentSource(), nullptr);
    EXPECT_FALSE(overlay->selected());
    EXPECT_FLOAT_EQ(player->volume(), 0.25f);
}

TEST_F(ProjectEditPlayTest, AnFpsChangeReachesTheVideoClipsAtOnce)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("clip.mp4");
    ASSERT_TRUE(vdtest::makeMedia(path, {.seconds = 0.5, .width = 64, .height = 48}));
    canvas->setProject(project);
    // Clips the tracks have not been given: only the canvas reaches them.
    const auto video = std::make_shared<QVVideoSource>();
    const QVPlayerItemPtr videoItem = QVPlayerItem::create(path);
    ASSERT_NE(videoItem, nullptr);
    video->setPlayerItem(videoItem);
    const auto picture = QVSource::create();
    const QVPlayerItemPtr pictureItem = QVPlayerItem::create(path);
    picture->setPlayerItem(pictureItem);
    EXPECT_TRUE(project->appendSource(video));
    EXPECT_TRUE(project->appendSource(picture));
    const float pictureRate = pictureItem->playFPS();

    project->setFps(12);
    EXPECT_FLOAT_EQ(videoItem->playFPS(), 12);
    EXPECT_FLOAT_EQ(pictureItem->playFPS(), pictureRate);
}

TEST_F(ProjectEditPlayTest, SeeksClampAtZeroOnlyAndMoveTheLayers)
{
    project->setDuration(5);
    canvas->setProject(project);
    struct Case
    {
        double time;
        double expected;
    };
    for (const Case& c : {Case{-1, 0}, Case{2.5, 2.5}, Case{99, 99}, Case{std::nan(""), 0}}) {
        SCOPED_TRACE(c.time);
        canvas->seekToTime(c.time);
        EXPECT_DOUBLE_EQ(canvas->currentTime(), c.expected);
        EXPECT_FLOAT_EQ(project->viewState().currentTime, float(c.expected));
        EXPECT_DOUBLE_EQ(canvas->videoView()->currentTime(), c.expected);
        EXPECT_DOUBLE_EQ(canvas->annotationView()->currentTime(), c.expected);
    }
    // Setting the time alone leaves the layers where they are.
    canvas->setCurrentTime(1);
    EXPECT_DOUBLE_EQ(canvas->videoView()->currentTime(), 0);
    canvas->updateFrame();
    EXPECT_DOUBLE_EQ(canvas->videoView()->currentTime(), 1);
}

TEST_F(ProjectEditPlayTest, BindingShowsTimeZeroAndMakesTheProjectCurrent)
{
    canvas->setCurrentTime(4);
    canvas->setProject(project);
    EXPECT_EQ(canvas->annotationView()->project(), project);
    EXPECT_EQ(canvas->videoView()->project(), project);
    EXPECT_DOUBLE_EQ(canvas->currentTime(), 0);
    EXPECT_DOUBLE_EQ(canvas->videoView()->currentTime(), 0);
    EXPECT_EQ(QVProjectManager::defaultManager().currentProject(), project);

    // Unbinding keeps what the layers show.
    canvas->setProject(nullptr);
    EXPECT_EQ(canvas->project(), nullptr);
    EXPECT_EQ(canvas->videoView()->project(), project);
}

// --- Reload kinds ---

TEST_F(ProjectEditReloadTest, EachKindReloadsItsLayers)
{
    auto settings = std::make_shared<QVProjectSubtitle>();
    settings->setModel(std::make_shared<ZTSubtitleSRT>());
    project->setSubtitle(settings);
    canvas->setProject(project);
    struct Case
    {
        int kind;
        bool handsTracksTheirClips; // which stops the playing video layer
        bool movesLayers;
        bool showsSubtitle;
    };
    const Case cases[] = {
        {0, true, true, false}, {1, false, true, false}, {2, true, true, false},
        {3, false, false, true}, {4, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        canvas->seekToTime(0);
        canvas->subtitleView()->setHidden(true);
        canvas->videoView()->play();
        ASSERT_TRUE(canvas->videoView()->isPlaying());
        canvas->setCurrentTime(3);

        canvas->reloadData(c.kind);

        EXPECT_EQ(!canvas->videoView()->isPlaying(), c.handsTracksTheirClips);
        EXPECT_DOUBLE_EQ(canvas->videoView()->currentTime(), c.movesLayers ? 3 : 0);
        EXPECT_DOUBLE_EQ(canvas->annotationView()->currentTime(), c.movesLayers ? 3 : 0);
        EXPECT_EQ(!canvas->subtitleView()->isHidden(), c.showsSubtitle);
    }
}

TEST_F(ProjectEditReloadTest, TheStripFollowsTheProjectSubtitle)
{
    canvas->setProject(project);
    EXPECT_TRUE(canvas->subtitleView()->isHidden());
    EXPECT_DOUBLE_EQ(canvas->subtitleView()->frame().width(), 640);
    EXPECT_DOUBLE_EQ(canvas->subtitleView()->frame().height(), 80);

    auto settings = std::make_shared<QVProjectSubtitle>();
    auto document = std::make_shared<ZTSubtitleSRT>();
    settings->setModel(document);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(20);
    settings->setFont(font);
    settings->setColor(Qt::red);
    settings->setAlpha(0.5f);
    settings->setAlignmentType(QVProjectSubtitle::Top);
    project->setSubtitle(settings);

    LyricView* strip = canvas->subtitleView();
    EXPECT_FALSE(strip->isHidden());
    EXPECT_EQ(strip->subtitle(), document);
    EXPECT_EQ(canvas->subtitle(), document);
    EXPECT_DOUBLE_EQ(strip->font().pointSizeF(), 20);
    EXPECT_DOUBLE_EQ(strip->subFont().pointSizeF(), 13);
    EXPECT_EQ(strip->color().rgb(), QColor(Qt::red).rgb());
    EXPECT_NEAR(strip->color().alphaF(), 0.5, 0.01);
    EXPECT_EQ(strip->alignmentType(), LyricView::Top);
    EXPECT_DOUBLE_EQ(strip->frame().y(), 360 - 80);

    project->setSubtitle(nullptr);
    EXPECT_TRUE(strip->isHidden());
    canvas->setSubtitle(document);
    EXPECT_FALSE(strip->isHidden());
    canvas->setSubtitle(nullptr);
    EXPECT_TRUE(strip->isHidden());
}

// --- Geometry ---

TEST_F(ProjectEditGeometryTest, BadFramesAreIgnored)
{
    const QRectF before = canvas->frame();
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    for (const QRectF& bad : {QRectF(0, 0, 1, 100), QRectF(0, 0, 100, 0.5), QRectF(nan, 0, 100, 100),
                              QRectF(0, 0, 100, inf)}) {
        canvas->setFrame(bad);
        EXPECT_EQ(canvas->frame(), before);
    }
    canvas->setFrame(QRectF(10.5, 20.25, 300.5, 200));
    EXPECT_EQ(canvas->frame(), QRectF(10.5, 20.25, 300.5, 200));
    EXPECT_EQ(canvas->geometry(), QRect(11, 20, 301, 200));
    EXPECT_DOUBLE_EQ(canvas->subtitleView()->widthConstr(), 300.5 - 20);
}

TEST_F(ProjectEditGeometryTest, CalibrationKeepsTheCanvasReachable)
{
    area.resize(400, 300);
    struct Case
    {
        QRectF rect;
        QPointF origin;
    };
    const Case cases[] = {
        // 1.5 times the area both ways: covers it, no gap at any edge.
        {{50, 20, 600, 450}, {0, 0}},
        {{-500, -400, 600, 450}, {-200, -150}},
        {{-100, -50, 600, 450}, {-100, -50}},
        // Exactly 1.3 times wide: a quarter stays inside instead.
        {{-450, -400, 520, 450}, {-390, 112.5 - 450}},
        {{350, 250, 520, 450}, {270, 187.5}},
        {{100, 50, 520, 450}, {100, 50}},
        // Small canvases keep a quarter inside too.
        {{-390, 290, 100, 40}, {25 - 100, 290}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect.x());
        EXPECT_EQ(canvas->calibrationRect(c.rect), QRectF(c.origin, c.rect.size()));
    }
}

TEST_F(ProjectEditGeometryTest, ResetScaleCentresTheScaledPictureAndHandsOnTheScale)
{
    canvas->setProject(project);
    canvas->setViewScale(0.5, 2);
    EXPECT_EQ(canvas->frame(), QRectF(80, 120, 640, 360));
    canvas->setViewScale(0.5, 1.5);
    EXPECT_EQ(canvas->frame(), QRectF(160, 165, 480, 270));
    EXPECT_FLOAT_EQ(project->viewState().scale, 0.75f);
    EXPECT_EQ(canvas->originalSuperSize(), QSizeF(800, 600));

    // Later resets move the centre with the area's change of size.
    area.resize(1600, 1200);
    canvas->setScale(2);
    EXPECT_DOUBLE_EQ(canvas->scale(), 2);
    EXPECT_EQ(canvas->frame(), QRectF(800 - 320, 600 - 180, 640, 360));
    EXPECT_FLOAT_EQ(project->viewState().scale, 1.0f);
}

TEST_F(ProjectEditGeometryTest, ZoomAboutAPointKeepsThatPointOfThePicture)
{
    canvas->setFrame(QRectF(200, 187.5, 400, 225));
    canvas->setProject(project);
    struct Case
    {
        QPointF anchor;
        double zoom;
        QRectF frame;
    };
    const Case cases[] = {
        {{300, 200}, 1.0, {140, 180, 640, 360}},
        {{500, 400}, 1.2, {68, 136, 768, 432}},
        {{400, 300}, 0.5, {261.66666, 231.66666, 320, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        const QRectF before = canvas->frame();
        const QPointF fraction((c.anchor.x() - before.x()) / before.width(),
                               (c.anchor.y() - before.y()) / before.height());
        canvas->setScaleAtAnchorPoint(c.zoom, c.anchor);
        const QRectF after = canvas->frame();
        EXPECT_NEAR(after.x(), c.frame.x(), 1e-4);
        EXPECT_NEAR(after.y(), c.frame.y(), 1e-4);
        EXPECT_EQ(after.size(), c.frame.size());
        EXPECT_NEAR((c.anchor.x() - after.x()) / after.width(), fraction.x(), 1e-5);
        EXPECT_NEAR((c.anchor.y() - after.y()) / after.height(), fraction.y(), 1e-5);
        EXPECT_FLOAT_EQ(project->viewState().scale, float(c.zoom));
        EXPECT_DOUBLE_EQ(canvas->scale(), 1);
        EXPECT_DOUBLE_EQ(canvas->viewScale(), 1);
    }
}

TEST_F(ProjectEditGeometryTest, ZoomNearAnEdgeStaysReachable)
{
    canvas->setFrame(QRectF(200, 187.5, 400, 225));
    // 2.5 times the picture is more than 1.3 times the area both ways: the
    // zoomed canvas must cover it.
    canvas->setScaleAtAnchorPoint(2.5, QPointF(10, 10));
    const QRectF after = canvas->frame();
    EXPECT_EQ(after.size(), QSizeF(1600, 900));
    EXPECT_LE(after.left(), 0);
    EXPECT_LE(after.top(), 0);
    EXPECT_GE(after.right(), 800);
    EXPECT_GE(after.bottom(), 600);
}

TEST_F(ProjectEditGeometryTest, TheAreaSizeIsFollowedUntilAProjectIsBound)
{
    ASSERT_TRUE(vdtest::showPassive(&area));
    canvas->setViewScale(1, 1);
    EXPECT_EQ(canvas->frame(), QRectF(80, 120, 640, 360));
    area.resize(1000, 800);
    ASSERT_TRUE(vdtest::waitUntil([&] { return canvas->frame() == QRectF(180, 220, 640, 360); }));
    EXPECT_EQ(canvas->originalSuperSize(), QSizeF(1000, 800));

    canvas->setProject(project);
    area.resize(800, 600);
    vdtest::spin(100);
    EXPECT_EQ(canvas->frame(), QRectF(180, 220, 640, 360));
}

TEST_F(ProjectEditGeometryTest, LeavingTheAreaDropsTheTimerAndFollowsNoAreaAgain)
{
    project->setFps(25);
    project->setDuration(10);
    canvas->setProject(project);
    canvas->play();
    canvas->removeFromSuperview();
    EXPECT_TRUE(canvas->isRemove());
    EXPECT_EQ(canvas->timer(), nullptr);
    EXPECT_FALSE(canvas->isPlaying());
    EXPECT_EQ(canvas->parentWidget(), nullptr);

    ASSERT_TRUE(vdtest::showPassive(&area));
    canvas->setParent(&area);
    const QRectF frame = canvas->frame();
    area.resize(1200, 900);
    vdtest::spin(100);
    EXPECT_EQ(canvas->frame(), frame);
}

TEST(ProjectEditZeroSizeTest, AZeroSizeCanvasWorksOnBothPaths)
{
    for (const bool openGL : {false, true}) {
        SCOPED_TRACE(openGL);
        std::optional<vdtest::ForcedOpenGLPath> forced;
        if (openGL)
            forced.emplace();
        const QVProjectPtr project = QVProject::create();
        project->setFps(25);
        project->setDuration(0.1);
        QVProjectEditView empty{QRectF()};
        empty.setProject(project);
        empty.setViewScale(0.5, 2);
        EXPECT_TRUE(empty.frame().isEmpty());
        empty.seekToTime(0.05);
        empty.play();
        empty.runPlay();
        empty.runPlay();
        EXPECT_DOUBLE_EQ(empty.currentTime(), 0.1);
        EXPECT_FALSE(empty.timer()->isActive());
        empty.show();
        vdtest::spin(50);
        empty.imageOfCurrentVideo();
        QVProjectManager::defaultManager().setCurrentProject(nullptr);
    }
}

} // namespace
