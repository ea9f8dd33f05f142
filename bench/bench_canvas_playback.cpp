// The editor canvas plays a 30 s 30 fps two-track project in a window, at
// 1280 x 720 and at 1920 x 1080, on each render path, from start to end, and
// counts the pictures its output view draws. The project is the canvas
// tests' (see tests/engine/views/TwoTrackProjectFixture.h) at 10 s a clip:
//   track 0: three 10 s clips of the pattern, joined by a sliding (blending)
//            transition and a crossing fade of 1 s each,
//   track 1: a half-opaque colour clip over the first 15 s,
//   a text overlay and a subtitle line over the last 7.5 s.
// Reported per size and path: the pictures of track 0 that reached the
// composition per second of play, from the first of them to the last, over
// the project's 30 fps (ratio; target at least 1.0: real time; a picture
// rendered again, after a seek or a refresh, counts again; play is paced, so
// the ratio tops out at 1.0, and the start of play and the report of its end
// are left out, being no part of its rate), the repaints of the output view, and how long the
// 30 s took on the wall clock (pace: the canvas's time advances by its ticks,
// so a busy main thread stretches the play rather than skipping). Beside
// them, in the same run: `ffmpeg -i clip -f null -` decoding one 10 s clip of
// the size, as frames per second over 30.
//
// A second case plays a 30 s project of three 1080p video tracks on each path
// (BM_CanvasPlaysThreeTracksVersusFfmpegDecoding), built from 5 s clips of the
// same pattern:
//   track 0: six clips end to end, each joined to the next by a 1 s sliding
//            (blending) transition, one every 5 s,
//   tracks 1 and 2: six clips end to end each, cut plainly, over the whole
//            play at part opacity, track 1's cuts half a clip after track 0's
//            so that a clip boundary comes every 2.5 s,
//   a white text overlay over the whole play.
// Reported as above (the pictures of track 0); targets: at least 0.99 of real
// time on both paths, the 99th percentile of the gaps at most two frames.
//
// The clips of each size are made once with ffmpeg and kept beside this
// program ("bench-media", see BenchSupport.h). Run by hand under an X display
// with OpenGL 4.3 (Xvfb gives Mesa's llvmpipe); one size alone with
// --benchmark_filter=height:1080 (or 720; ThreeTracks for the second case alone),
// one path alone with
// VD_CANVAS_BENCH_PATH=opengl (or compute), whose figures the other's then
// read as zero:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_canvas_playback

#include "bench/BenchSupport.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVTextParameter.h"
#include "engine/model/QVTextSource.h"
#include "engine/model/QVVideoSource.h"
#include "engine/views/QVProjectEditView.h"
#include "engine/views/QVProjectEditViewDelegate.h"
#include "engine/views/QVVideoPlayerView.h"
#include "engine/views/QVVideoView.h"
#include "platform/gl/GLThread.h"
#include "support/ForcedOpenGLPath.h"
#include "tests/engine/views/TwoTrackProjectFixture.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace {

constexpr double kCanvasBenchFps = 30;
// Longer than any play can sensibly take.
constexpr qint64 kCanvasBenchPatienceMs = 20 * 60 * 1000;
// How many of the longest gaps between pictures are listed.
constexpr size_t kCanvasBenchLongestGaps = 5;

// The three-track project: its clips' length, how many follow each other on
// a track, the sliding transition's length, and the opacity of tracks 1 and 2.
constexpr double kThreeTrackClipSeconds = 5;
constexpr int kThreeTrackClipsPerTrack = 6;
constexpr double kThreeTrackTransitionSeconds = 1;
constexpr std::array<float, 2> kThreeTrackUpperOpacity{0.5F, 0.35F};

// The project at a picture height of 720 or 1080 (the benchmark's argument).
viewstest::TwoTrackSpec canvasBenchSpec(int height)
{
    const QSize size = height == 1080 ? QSize(1920, 1080) : QSize(1280, 720);
    return {size, kCanvasBenchFps, 10, 1};
}

// Counts the repaints of the canvas's output view and the pictures track 0
// hands to the composition (from whichever thread renders them), and ends a
// wait when play finishes.
class CanvasBenchWatch : public QObject, public engine::QVProjectEditViewDelegate
{
public:
    explicit CanvasBenchWatch(engine::QVVideoView* layer)
    {
        clock.start();
        layer->outputView()->installEventFilter(this);
        engine::QVVideoPlayerView* track = layer->playViewArray().value(0);
        if (!track)
            return;
        track->setRenderHandler([this, pass = track->renderHandler()](const engine::RenderCallBackObjectPtr& record) {
            if (record && std::visit([](const auto& node) { return node != nullptr; }, record->lastOutput())) {
                const qint64 now = clock.nsecsElapsed();
                if (composited++ == 0)
                    firstNs = now;
                lastNs = now;
                const std::lock_guard lock(timesGuard);
                times.push_back(now);
            }
            if (pass)
                pass(record);
        });
    }

    // Each tick: how far the canvas's time lags the wall clock's since the
    // first tick.
    void playAtTime(double time, double, engine::QVProjectEditView*) override
    {
        const double wall = double(clock.nsecsElapsed()) / 1e9;
        if (ticks++ == 0) {
            firstTickWall = wall;
            firstTickTime = time;
        }
        clockLagSeconds = (wall - firstTickWall) - (time - firstTickTime);
    }

    void playFinishedWithEditView(engine::QVProjectEditView*) override
    {
        finished = true;
        loop.quit();
    }

    // Resets the counts for a new play.
    void restart()
    {
        composited = 0;
        repaints = 0;
        ticks = 0;
        clockLagSeconds = 0;
        const std::lock_guard lock(timesGuard);
        times.clear();
    }

    // When each picture reached the composition, in the order they came.
    std::vector<qint64> pictureTimes()
    {
        const std::lock_guard lock(timesGuard);
        return times;
    }

    std::atomic<int> composited{0};
    // When the first and the latest picture reached the composition.
    std::atomic<qint64> firstNs{0};
    std::atomic<qint64> lastNs{0};
    QElapsedTimer clock; // started before any picture, read from the render threads
    std::mutex timesGuard;
    std::vector<qint64> times;
    int repaints = 0;
    int ticks = 0;
    double firstTickWall = 0;
    double firstTickTime = 0;
    double clockLagSeconds = 0; // at the last tick
    bool finished = false;
    QEventLoop loop;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++repaints;
        return false;
    }
};

struct CanvasPlayFigures
{
    int composited = 0;
    int repaints = 0;
    double wallSeconds = 0;
    double playingSeconds = 0; // from the first picture composited to the last
    // The gaps between pictures in milliseconds: the 99th percentile, the
    // longest ones and when in play (seconds from the first picture) each ended.
    double gapP99Ms = 0;
    std::vector<std::pair<double, double>> longestGaps;
    int lateGaps = 0; // gaps longer than two frame durations
    int ticks = 0;
    double clockLagSeconds = 0; // how far the canvas's time fell behind the wall clock's
    QString problem;

    double fps() const { return playingSeconds > 0 ? (composited - 1) / playingSeconds : 0; }
};

// Fills in the figures of the gaps between the pictures composited at `times`
// (nanoseconds).
void measureGaps(const std::vector<qint64>& times, CanvasPlayFigures* figures)
{
    if (times.size() < 2)
        return;
    std::vector<std::pair<double, double>> gaps; // (milliseconds, end in seconds)
    for (size_t i = 1; i < times.size(); ++i)
        gaps.emplace_back(double(times[i] - times[i - 1]) / 1e6, double(times[i] - times.front()) / 1e9);
    const double late = 2000 / kCanvasBenchFps;
    figures->lateGaps = int(std::count_if(gaps.begin(), gaps.end(), [&](const auto& gap) { return gap.first > late; }));
    std::sort(gaps.begin(), gaps.end(), std::greater<>());
    figures->gapP99Ms = gaps[gaps.size() / 100].first;
    gaps.resize(std::min<size_t>(gaps.size(), kCanvasBenchLongestGaps));
    figures->longestGaps = gaps;
}

// The three-track project above, of the 5 s clips of `media`, in `projectFolder`.
engine::QVProjectPtr makeThreeTrackProject(const viewstest::TwoTrackMedia& media, const QString& projectFolder)
{
    using engine::QVProject;
    auto project = QVProject::create();
    project->setProjectPath(projectFolder);
    project->setFps(media.spec.fps);
    project->setVideoSize(media.spec.size.width(), media.spec.size.height());
    project->addTrack();
    project->addTrack();
    for (int track = 0; track < 3; ++track) {
        // Track 1 starts with half a clip, so that its cuts fall between
        // track 0's transitions.
        double start = 0;
        for (int index = 0; start < kThreeTrackClipsPerTrack * kThreeTrackClipSeconds; ++index) {
            const double length = track == 1 && index == 0 ? kThreeTrackClipSeconds / 2 : kThreeTrackClipSeconds;
            auto clip = engine::QVVideoSource::sourceWithFilePath(media.clips[size_t(index + track) % 3], true);
            clip->setDuration(std::min(length, kThreeTrackClipsPerTrack * kThreeTrackClipSeconds - start));
            if (track > 0)
                clip->parameter()->setOpacity(kThreeTrackUpperOpacity[size_t(track - 1)]);
            project->addSource(clip, start, track, QVProject::QVSourceHandleTypeNone);
            if (track == 0 && index > 0)
                project->addTransitionWithType(viewstest::kTwoTrackSlideTransition,
                                               float(kThreeTrackTransitionSeconds),
                                               {.isHead = true, .isBetweenTwoSources = true}, clip);
            start += length;
        }
    }
    auto text = engine::QVTextSource::create();
    text->setText(viewstest::kTwoTrackText);
    text->parameter()->textParameter()->setTextColor(Qt::white);
    text->parameter()->textParameter()->setTextFont(engine::QVTextParameter::defaultFont(media.spec.size.height() * 0.15));
    text->setDuration(kThreeTrackClipsPerTrack * kThreeTrackClipSeconds);
    const QSizeF size(media.spec.size);
    text->setBaseFrame(QRectF(size.width() * 0.05, size.height() * 0.6, size.width() * 0.45, size.height() * 0.3));
    text->setScalePoint(QPointF(1, 1));
    project->addSource(text, 0, 0, QVProject::QVSourceHandleTypeNone);
    return project;
}

// Makes the project in a folder of its own.
using CanvasBenchProjectMaker = std::function<engine::QVProjectPtr(const QString& projectFolder)>;

CanvasPlayFigures playOnCanvas(const viewstest::TwoTrackMedia& media, const CanvasBenchProjectMaker& makeProject,
                               bool openGL)
{
    CanvasPlayFigures figures;
    std::optional<vdtest::ForcedOpenGLPath> openGLPath;
    if (openGL)
        openGLPath.emplace();
    QTemporaryDir projectFolder;
    const engine::QVProjectPtr project = makeProject(projectFolder.path());

    QWidget preview;
    preview.resize(media.spec.size);
    auto* canvas = new engine::QVProjectEditView(QRectF(QPointF(0, 0), QSizeF(media.spec.size)), &preview);
    preview.show();
    canvas->setProject(project);
    canvas->setViewScale(1, 1);
    CanvasBenchWatch watch(canvas->videoView());
    canvas->setDelegate(&watch);
    // The first picture (an accurate seek to 0) and the window's first
    // exposure are not part of play.
    bench::spin(2000);
    if (!preview.windowHandle() || !preview.windowHandle()->isExposed())
        figures.problem = "the window never showed";

    watch.restart();
    QElapsedTimer wall;
    wall.start();
    canvas->play();
    QTimer::singleShot(kCanvasBenchPatienceMs, &watch.loop, &QEventLoop::quit);
    if (!watch.finished)
        watch.loop.exec();
    figures.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    figures.composited = watch.composited;
    figures.playingSeconds = double(watch.lastNs - watch.firstNs) / 1e9;
    figures.repaints = watch.repaints;
    measureGaps(watch.pictureTimes(), &figures);
    figures.ticks = watch.ticks;
    figures.clockLagSeconds = watch.clockLagSeconds;
    if (!watch.finished)
        figures.problem = "play never finished";

    canvas->setDelegate(nullptr);
    delete canvas;
    engine::QVProjectManager::defaultManager().setCurrentProject(nullptr);
    bench::spin(500); // the project's queued saves
    return figures;
}

// Whether the path named ("opengl" or "compute") is to be played.
bool canvasBenchPlays(const char* path)
{
    const QByteArray only = qgetenv("VD_CANVAS_BENCH_PATH");
    return only.isEmpty() || only == path;
}

void printPath(const char* name, double duration, const CanvasPlayFigures& figures)
{
    std::fprintf(stderr,
                 "%s: %d pictures composited in %.2f s from the first to the last (%.1f fps, %.2f of real time's %.0f fps), "
                 "%d repaints; %.0f s of project in %.2f s (pace %.2f)\n",
                 name, figures.composited, figures.playingSeconds, figures.fps(), figures.fps() / kCanvasBenchFps,
                 kCanvasBenchFps, figures.repaints, duration, figures.wallSeconds, duration / figures.wallSeconds);
    QStringList longest;
    for (const auto& [ms, end] : figures.longestGaps)
        longest << QString::asprintf("%.0f ms at %.2f s", ms, end);
    std::fprintf(stderr,
                 "  %d ticks, the canvas's time %.2f s behind the wall clock's at the last; gaps between pictures: "
                 "99th percentile %.1f ms, %d longer than two frames; longest %s\n",
                 figures.ticks, figures.clockLagSeconds, figures.gapP99Ms, figures.lateGaps,
                 qPrintable(longest.join(", ")));
}

// Plays the project `makeProject` makes of `media` on each path and reports it
// beside ffmpeg decoding one clip of the media in the same run.
void playBothPathsVersusFfmpeg(benchmark::State& state, const viewstest::TwoTrackMedia& media, double duration,
                               const CanvasBenchProjectMaker& makeProject)
{
    for (auto _ : state) {
        const CanvasPlayFigures compute =
            canvasBenchPlays("compute") ? playOnCanvas(media, makeProject, false) : CanvasPlayFigures{};
        const CanvasPlayFigures gl =
            canvasBenchPlays("opengl") ? playOnCanvas(media, makeProject, true) : CanvasPlayFigures{};
        for (const CanvasPlayFigures* figures : {&compute, &gl}) {
            if (!figures->problem.isEmpty()) {
                state.SkipWithError(qPrintable(figures->problem));
                return;
            }
        }
        QElapsedTimer wall;
        wall.start();
        if (!bench::runFfmpeg({"-i", media.clips[0], "-f", "null", "-"})) {
            state.SkipWithError("ffmpeg could not decode the clip");
            return;
        }
        const double ffmpegSeconds = double(wall.nsecsElapsed()) / 1e9;
        const double ffmpegFps = media.spec.clipSeconds * kCanvasBenchFps / ffmpegSeconds;

        std::fprintf(stderr, "%dx%d at %.0f fps on %s\n", media.spec.size.width(), media.spec.size.height(),
                     kCanvasBenchFps, qPrintable(platform::gl::GLThread::shared()->renderer()));
        if (canvasBenchPlays("compute"))
            printPath("compute path", duration, compute);
        if (canvasBenchPlays("opengl"))
            printPath("OpenGL path", duration, gl);
        std::fprintf(stderr, "ffmpeg decoding one clip: %.2f s for %.0f s (%.1f fps, %.2f of real time)\n",
                     ffmpegSeconds, media.spec.clipSeconds, ffmpegFps, ffmpegFps / kCanvasBenchFps);
        state.counters["computeFps"] = compute.fps();
        state.counters["computeRatio"] = compute.fps() / kCanvasBenchFps;
        state.counters["computeGapP99Ms"] = compute.gapP99Ms;
        state.counters["computeWallSeconds"] = compute.wallSeconds;
        state.counters["openGLFps"] = gl.fps();
        state.counters["openGLRatio"] = gl.fps() / kCanvasBenchFps;
        state.counters["openGLGapP99Ms"] = gl.gapP99Ms;
        state.counters["openGLWallSeconds"] = gl.wallSeconds;
        state.counters["ffmpegFps"] = ffmpegFps;
        state.counters["ffmpegRatio"] = ffmpegFps / kCanvasBenchFps;
    }
}

// The media of `spec` made or found beside this program, with the canvas set
// up as the program sets it up; false (the state told) when that fails.
bool canvasBenchMedia(benchmark::State& state, const viewstest::TwoTrackSpec& spec, viewstest::TwoTrackMedia* media)
{
    // As the program does: the views draw the textures the GL thread fills.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    bench::application();
    if (!platform::gl::GLThread::isAvailable()) {
        state.SkipWithError("no OpenGL 4.3: run under an X display");
        return false;
    }
    QString error;
    std::fprintf(stderr, "making or finding the clips in %s...\n", qPrintable(bench::benchMediaFolder()));
    if (!viewstest::makeTwoTrackMedia(bench::benchMediaFolder(), spec, media, &error)) {
        state.SkipWithError(qPrintable("the media could not be made: " + error));
        return false;
    }
    return true;
}

void BM_CanvasPlaysTwoTracksVersusFfmpegDecoding(benchmark::State& state)
{
    viewstest::TwoTrackMedia media;
    if (!canvasBenchMedia(state, canvasBenchSpec(int(state.range(0))), &media))
        return;
    const viewstest::TwoTrackEngine engineSetUp;
    playBothPathsVersusFfmpeg(state, media, media.duration(), [&media](const QString& projectFolder) {
        return viewstest::makeTwoTrackProject(media, projectFolder);
    });
}
BENCHMARK(BM_CanvasPlaysTwoTracksVersusFfmpegDecoding)
    ->ArgName("height")
    ->Arg(720)
    ->Arg(1080)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_CanvasPlaysThreeTracksVersusFfmpegDecoding(benchmark::State& state)
{
    viewstest::TwoTrackMedia media;
    if (!canvasBenchMedia(state, {QSize(1920, 1080), kCanvasBenchFps, kThreeTrackClipSeconds, 1}, &media))
        return;
    const viewstest::TwoTrackEngine engineSetUp;
    playBothPathsVersusFfmpeg(state, media, kThreeTrackClipsPerTrack * kThreeTrackClipSeconds,
                              [&media](const QString& projectFolder) {
                                  return makeThreeTrackProject(media, projectFolder);
                              });
}
BENCHMARK(BM_CanvasPlaysThreeTracksVersusFfmpegDecoding)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
