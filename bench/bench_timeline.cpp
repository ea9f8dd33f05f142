// Zooms and scrolls the editor's timeline over a project of 500 clips on
// 10 rows (50 video clips of one file on the main row, 450 texts on nine
// annotation rows, 4 s each, end to end: 200 s) the way the user does:
// through the bottom bar's zoom slider and scroll bar, whose callbacks the
// editor turns into the ruler's scale and scroll position, which the ruler
// passes to the track area and its rows. Each step is timed from the bar's
// callback until the events it posted have been delivered: the relayouts
// and the window's update request, which paints every region the step
// marked and puts the window on screen once, as the event loop does after
// an input. (Repainting the ruler, the track area and the bar one by one on
// top of that would paint them twice and put the window on screen three
// more times, which no user waits for.) The same steps run on an editor of
// an empty project in the same run, in turns with the full one; one editor
// is open at a time, so that neither run shares the machine with the
// other's window. Figures: the mean and 95th-percentile step in
// milliseconds of both, and the full project's 95th percentile over a
// 60 fps frame (16.7 ms), whose target is at most 1.
//
// Run by hand under an X display (Xvfb gives Mesa's llvmpipe):
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_timeline

#include "app/editor/EditWindow.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/timeline/BottomToolView.h"
#include "app/editor/timeline/SourceView.h"
#include "app/editor/timeline/TimeLineView.h"
#include "app/editor/timeline/TrackView.h"
#include "app/editor/timeline/TracksView.h"
#include "bench/BenchSupport.h"
#include "bench/EditorBench.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVTextSource.h"
#include "engine/model/QVVideoSource.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <optional>
#include <vector>

namespace {

constexpr int kClipsPerRow = 50;
constexpr int kRows = 10;
constexpr double kClipSeconds = 4;
constexpr int kZoomSteps = 20;
constexpr int kScrollSteps = 40;
constexpr int kRounds = 2;
constexpr double kFrameMs = 1000.0 / 60;
constexpr std::int64_t kAnnotationRowFlag = 8192;

QString clipMovie()
{
    return bench::benchMedia("timeline-4s-640x360.mp4",
                             {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=4", "-c:v",
                              "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"},
                             "a 4 s pattern");
}

// A project without a folder: the timeline is all it feeds, and 500 additions
// do not each write the whole project out.
engine::QVProjectPtr fullProject(const QString& movie)
{
    engine::QVProjectPtr project = engine::QVProject::create();
    for (int k = 0; k < kClipsPerRow; ++k) {
        engine::QVSourcePtr clip = engine::QVVideoSource::sourceWithFilePath(movie);
        project->addSource(clip, k * kClipSeconds, 0, engine::QVProject::QVSourceHandleTypeNone);
    }
    for (int row = 1; row < kRows; ++row) {
        for (int k = 0; k < kClipsPerRow; ++k) {
            auto text = engine::QVTextSource::create();
            text->setText(QStringLiteral("Row %1").arg(row));
            text->setDuration(kClipSeconds);
            text->setAnnotaionLayerIndex(kAnnotationRowFlag | (row - 1));
            project->addSource(text, k * kClipSeconds, project->annotations().size(),
                               engine::QVProject::QVSourceHandleTypeNone);
        }
    }
    return project;
}

// Closes `editor`, if one is open, and opens one on `project`.
QPointer<app::EditWindow> openOn(QPointer<app::EditWindow>& editor, const engine::QVProjectPtr& project)
{
    delete editor.data();
    editor = app::EditWindow::windowWithProject(project);
    if (!editor)
        return editor;
    editor->resize(1600, 900);
    editor->move(0, 0);
    editor->bringForward();
    // Past the editor's delayed set-up and the clip views' first refresh.
    bench::spin(2000);
    return editor;
}

// One step: the bar's callback, then everything it moved painted and on
// screen.
double timedStep(const std::function<void()>& step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    QCoreApplication::sendPostedEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

// Zooms in, scrolls from end to end and back, zooms out: the step times.
std::vector<double> walk(app::EditWindow* editor)
{
    app::BottomToolView* bar = editor->bottomToolView();
    std::vector<double> times;
    const auto zoom = [&](float scale) {
        times.push_back(timedStep([&] {
            bar->setScale(scale);
            bar->scaleHander()(bar, app::BottomToolView::SliderChanged, scale);
        }));
    };
    const auto scroll = [&](float progress) {
        times.push_back(
            timedStep([&] { bar->sliderHander()(bar, app::BottomToolView::SliderChanged, progress); }));
    };
    for (int i = 0; i <= kZoomSteps; ++i)
        zoom(float(i) / kZoomSteps);
    for (int i = 0; i <= kScrollSteps; ++i)
        scroll(float(i) / kScrollSteps);
    for (int i = kScrollSteps; i >= 0; --i)
        scroll(float(i) / kScrollSteps);
    for (int i = kZoomSteps; i >= 0; --i)
        zoom(float(i) / kZoomSteps);
    return times;
}

struct Figures
{
    double mean = 0;
    double p95 = 0;
};

Figures figuresOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    Figures figures;
    figures.mean = std::accumulate(times.begin(), times.end(), 0.0) / double(times.size());
    figures.p95 = times[std::min(times.size() - 1, std::size_t(double(times.size()) * 0.95))];
    return figures;
}

// The 500-clip project and an empty one named `emptyName`, or none (the
// state then says why).
struct BenchProjects
{
    engine::QVProjectPtr full;
    engine::QVProjectPtr empty;
};

std::optional<BenchProjects> benchProjects(benchmark::State& state, const QString& emptyName)
{
    if (!bench::editorBenchHome(state))
        return std::nullopt;
    const QString movie = clipMovie();
    if (movie.isEmpty()) {
        state.SkipWithError("the clip could not be made");
        return std::nullopt;
    }
    return BenchProjects{fullProject(movie),
                         engine::QVProjectManager::defaultManager().createProjectWithName(emptyName)};
}

void BM_TimelineZoomAndScrollOf500ClipsVersusAnEmptyProject(benchmark::State& state)
{
    const std::optional<BenchProjects> projects = benchProjects(state, QStringLiteral("empty"));
    if (!projects)
        return;
    const engine::QVProjectPtr& full = projects->full;
    const engine::QVProjectPtr& empty = projects->empty;
    std::printf("full project: %lld clips, %.1f s\n",
                qlonglong(full->assetClips().size() + full->annotations().size()), full->duration());
    QPointer<app::EditWindow> editor;

    for (auto _ : state) {
        std::vector<double> fullTimes;
        std::vector<double> emptyTimes;
        // The one editor takes the projects in turns, so that the shared
        // machine's load falls on both.
        for (int round = 0; round < kRounds; ++round) {
            if (!openOn(editor, full)) {
                state.SkipWithError("the editor refused the project");
                return;
            }
            const std::vector<double> f = walk(editor);
            if (!openOn(editor, empty)) {
                state.SkipWithError("the editor refused the empty project");
                return;
            }
            const std::vector<double> e = walk(editor);
            std::fprintf(stderr, "round %d: full %.2f ms p95 %.2f, empty %.2f ms p95 %.2f\n", round,
                         figuresOf(f).mean, figuresOf(f).p95, figuresOf(e).mean, figuresOf(e).p95);
            fullTimes.insert(fullTimes.end(), f.begin(), f.end());
            emptyTimes.insert(emptyTimes.end(), e.begin(), e.end());
        }
        const Figures ours = figuresOf(fullTimes);
        const Figures baseline = figuresOf(emptyTimes);
        state.counters["fullMeanMs"] = ours.mean;
        state.counters["fullP95Ms"] = ours.p95;
        state.counters["emptyMeanMs"] = baseline.mean;
        state.counters["emptyP95Ms"] = baseline.p95;
        state.counters["p95OverFrame"] = ours.p95 / kFrameMs;
    }
    delete editor.data();
}

// --- A clip dragged across the rows and an edge trimmed, on the same projects ---
//
// The pointer reaches the editor's window as the window system delivers it:
// a press on a text of the lowest annotation row, then moves that carry it
// up across the annotation rows and down over the video row while sliding
// right, then the release that drops it; and a press on the right edge of
// another text, moves that trim it to 60 % and back, and the release. Each
// event is a step, timed until the ruler, the track area and the bar have
// painted; each drop and trim is undone before the next round. The empty
// project takes the same pointer path, where it grabs nothing: its floor.

constexpr int kDragSteps = 60;
constexpr int kTrimSteps = 30;
constexpr double kDragRise = 100;
// Zoomed in this far, a 4 s clip is wide enough to grab by an edge.
constexpr float kGestureScale = 0.15f;

void sendPointer(app::EditWindow* editor, QEvent::Type type, QPoint inWindow)
{
    const bool held = type != QEvent::MouseButtonRelease;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(inWindow), QPointF(inWindow), QPointF(editor->mapToGlobal(inWindow)),
                      button, held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor->windowHandle(), &event);
}

// The press, each move and the release, each one timed step.
std::vector<double> gesture(app::EditWindow* editor, const std::vector<QPoint>& path)
{
    std::vector<double> times;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const QEvent::Type type = i == 0 ? QEvent::MouseButtonPress : QEvent::MouseMove;
        times.push_back(timedStep([&] { sendPointer(editor, type, path[i]); }));
    }
    times.push_back(timedStep([&] { sendPointer(editor, QEvent::MouseButtonRelease, path.back()); }));
    return times;
}

struct GesturePaths
{
    std::vector<QPoint> drag;
    std::vector<QPoint> trim;
};

void zoomTo(app::EditWindow* editor, float scale)
{
    app::BottomToolView* bar = editor->bottomToolView();
    bar->setScale(scale);
    bar->scaleHander()(bar, app::BottomToolView::SliderChanged, scale);
    bench::spin(300);
}

// The paths over the full project's lowest annotation row: its first two
// clips wholly in view, the first dragged, the second trimmed.
std::optional<GesturePaths> pathsOn(app::EditWindow* editor)
{
    const QList<app::TrackView*>& rows = editor->trackView()->o_trackViews();
    if (rows.isEmpty())
        return std::nullopt;
    const app::TracksView* tracks = editor->trackView();
    const QRect area(tracks->mapTo(editor, QPoint(0, 0)), tracks->size());
    QList<app::SourceView*> shown;
    for (app::SourceView* view : rows.first()->clipViews()) {
        const QRect inWindow(view->mapTo(editor, QPoint(0, 0)), view->size());
        if (area.contains(inWindow) && inWindow.left() > area.left() + 100)
            shown << view;
    }
    std::sort(shown.begin(), shown.end(),
              [](auto* a, auto* b) { return a->source()->startTime() < b->source()->startTime(); });
    if (shown.size() < 2)
        return std::nullopt;
    GesturePaths paths;
    const QPoint grab = shown[0]->mapTo(editor, shown[0]->rect().center());
    for (int i = 0; i <= kDragSteps; ++i) {
        const double rise = kDragRise * std::sin(2 * M_PI * i / kDragSteps);
        paths.drag.push_back(grab + QPoint(i * 4, -int(std::lround(rise))));
    }
    const app::SourceView* trimmed = shown[1];
    const QPoint edge = trimmed->mapTo(editor, QPoint(trimmed->width() - 3, trimmed->height() / 2));
    const int reach = int(trimmed->width() * 0.4);
    for (int i = 0; i <= kTrimSteps; ++i) {
        const int back = i <= kTrimSteps / 2 ? i : kTrimSteps - i;
        paths.trim.push_back(edge - QPoint(reach * back * 2 / kTrimSteps, 0));
    }
    return paths;
}

struct GestureTimes
{
    std::vector<double> drag;
    std::vector<double> trim;
};

void append(std::vector<double>& to, const std::vector<double>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

// Both gestures, each drop and trim undone afterwards.
GestureTimes gestures(app::EditWindow* editor, const GesturePaths& paths)
{
    app::QVUndoManager& history = app::QVUndoManager::defaultManager();
    GestureTimes times;
    // The gesture's steps, and the project as it was again.
    const auto timedAndUndone = [&](std::vector<double>& into, const std::vector<QPoint>& path) {
        append(into, gesture(editor, path));
        bench::spin(200);
        while (history.canUndo())
            history.undo();
        bench::spin(200);
    };
    history.clearActions();
    for (int round = 0; round < kRounds; ++round) {
        timedAndUndone(times.drag, paths.drag);
        timedAndUndone(times.trim, paths.trim);
    }
    history.clearActions();
    return times;
}

void BM_TimelineClipDragAndTrimOf500ClipsVersusAnEmptyProject(benchmark::State& state)
{
    const std::optional<BenchProjects> projects = benchProjects(state, QStringLiteral("empty gestures"));
    if (!projects)
        return;
    const engine::QVProjectPtr& full = projects->full;
    const engine::QVProjectPtr& empty = projects->empty;
    QPointer<app::EditWindow> editor;

    for (auto _ : state) {
        GestureTimes fullTimes;
        GestureTimes emptyTimes;
        for (int round = 0; round < kRounds; ++round) {
            if (!openOn(editor, full)) {
                state.SkipWithError("the editor refused the project");
                return;
            }
            zoomTo(editor, kGestureScale);
            const std::optional<GesturePaths> paths = pathsOn(editor);
            if (!paths) {
                state.SkipWithError("no two annotation clips in view");
                return;
            }
            const GestureTimes f = gestures(editor, *paths);
            if (!openOn(editor, empty)) {
                state.SkipWithError("the editor refused the empty project");
                return;
            }
            zoomTo(editor, kGestureScale);
            const GestureTimes e = gestures(editor, *paths);
            std::fprintf(stderr, "round %d: drag p95 %.2f ms (empty %.2f), trim p95 %.2f ms (empty %.2f)\n",
                         round, figuresOf(f.drag).p95, figuresOf(e.drag).p95, figuresOf(f.trim).p95,
                         figuresOf(e.trim).p95);
            append(fullTimes.drag, f.drag);
            append(fullTimes.trim, f.trim);
            append(emptyTimes.drag, e.drag);
            append(emptyTimes.trim, e.trim);
        }
        const Figures drag = figuresOf(fullTimes.drag);
        const Figures trim = figuresOf(fullTimes.trim);
        state.counters["dragMeanMs"] = drag.mean;
        state.counters["dragP95Ms"] = drag.p95;
        state.counters["emptyDragP95Ms"] = figuresOf(emptyTimes.drag).p95;
        state.counters["trimMeanMs"] = trim.mean;
        state.counters["trimP95Ms"] = trim.p95;
        state.counters["emptyTrimP95Ms"] = figuresOf(emptyTimes.trim).p95;
        state.counters["dragP95OverFrame"] = drag.p95 / kFrameMs;
        state.counters["trimP95OverFrame"] = trim.p95 / kFrameMs;
    }
    delete editor.data();
}

} // namespace

BENCHMARK(BM_TimelineZoomAndScrollOf500ClipsVersusAnEmptyProject)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_TimelineClipDragAndTrimOf500ClipsVersusAnEmptyProject)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
