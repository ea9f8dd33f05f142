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
// more times, which no user waits for.) The same steps run in the same run
// on a project of 50 clips on the same rows (5 a row), in turns with the
// full one; one editor is open at a time, so that neither run shares the
// machine with the other's window. Figures: the mean and 95th-percentile
// step in milliseconds of both, the main thread's CPU time at the full
// project's 95th percentile (what a loaded machine does not add), the full
// project's 95th percentile over a 60 fps frame (16.7 ms) and over the
// 50-clip project's.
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
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kClipsPerRow = 50;
constexpr int kPeerClipsPerRow = 5;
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

// A project without a folder of `clipsPerRow` clips on each of the ten rows:
// the timeline is all it feeds, and 500 additions do not each write the
// whole project out.
engine::QVProjectPtr projectOf(const QString& movie, int clipsPerRow)
{
    engine::QVProjectPtr project = engine::QVProject::create();
    for (int k = 0; k < clipsPerRow; ++k) {
        engine::QVSourcePtr clip = engine::QVVideoSource::sourceWithFilePath(movie);
        project->addSource(clip, k * kClipSeconds, 0, engine::QVProject::QVSourceHandleTypeNone);
    }
    for (int row = 1; row < kRows; ++row) {
        for (int k = 0; k < clipsPerRow; ++k) {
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

// The steps' times, on the clock and on the main thread's CPU.
struct Times
{
    std::vector<double> wall;
    std::vector<double> cpu;

    void append(const Times& other)
    {
        wall.insert(wall.end(), other.wall.begin(), other.wall.end());
        cpu.insert(cpu.end(), other.cpu.begin(), other.cpu.end());
    }
};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One step: the input, then everything it moved painted and on screen.
void timedStep(Times& into, const std::function<void()>& step)
{
    QElapsedTimer clock;
    const double cpuBefore = threadCpuMs();
    clock.start();
    step();
    QCoreApplication::sendPostedEvents();
    into.wall.push_back(double(clock.nsecsElapsed()) / 1e6);
    into.cpu.push_back(threadCpuMs() - cpuBefore);
}

// Zooms in, scrolls from end to end and back, zooms out: the step times.
Times walk(app::EditWindow* editor)
{
    app::BottomToolView* bar = editor->bottomToolView();
    Times times;
    const auto zoom = [&](float scale) {
        timedStep(times, [&] {
            bar->setScale(scale);
            bar->scaleHander()(bar, app::BottomToolView::SliderChanged, scale);
        });
    };
    const auto scroll = [&](float progress) {
        timedStep(times, [&] { bar->sliderHander()(bar, app::BottomToolView::SliderChanged, progress); });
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

// The 500-clip project and its 50-clip peer, or none (the state then says
// why).
struct BenchProjects
{
    engine::QVProjectPtr full;
    engine::QVProjectPtr peer;
};

std::optional<BenchProjects> benchProjects(benchmark::State& state)
{
    if (!bench::editorBenchHome(state))
        return std::nullopt;
    const QString movie = clipMovie();
    if (movie.isEmpty()) {
        state.SkipWithError("the clip could not be made");
        return std::nullopt;
    }
    BenchProjects projects{projectOf(movie, kClipsPerRow), projectOf(movie, kPeerClipsPerRow)};
    for (const engine::QVProjectPtr& project : {projects.full, projects.peer})
        std::printf("project: %lld clips, %.1f s\n",
                    qlonglong(project->assetClips().size() + project->annotations().size()),
                    project->duration());
    return projects;
}

// The counters of one kind of step: `name`MeanMs, `name`P95Ms and
// `name`CpuP95Ms of the full project, peer`Name`P95Ms of the 50-clip one,
// and the full project's 95th percentile over a frame and over the peer's.
void count(benchmark::State& state, const std::string& name, const Times& full, const Times& peer)
{
    const Figures ours = figuresOf(full.wall);
    const Figures theirs = figuresOf(peer.wall);
    std::string capitalised = name;
    capitalised[0] = char(std::toupper(capitalised[0]));
    state.counters[name + "MeanMs"] = ours.mean;
    state.counters[name + "P95Ms"] = ours.p95;
    state.counters[name + "CpuP95Ms"] = figuresOf(full.cpu).p95;
    state.counters["peer" + capitalised + "MeanMs"] = theirs.mean;
    state.counters["peer" + capitalised + "P95Ms"] = theirs.p95;
    state.counters["peer" + capitalised + "CpuP95Ms"] = figuresOf(peer.cpu).p95;
    state.counters[name + "P95OverFrame"] = ours.p95 / kFrameMs;
    state.counters[name + "P95OverPeer"] = theirs.p95 > 0 ? ours.p95 / theirs.p95 : 0;
}

void BM_TimelineZoomAndScrollOf500ClipsVersus50(benchmark::State& state)
{
    const std::optional<BenchProjects> projects = benchProjects(state);
    if (!projects)
        return;
    QPointer<app::EditWindow> editor;

    for (auto _ : state) {
        Times full;
        Times peer;
        // The one editor takes the projects in turns, so that the shared
        // machine's load falls on both.
        for (int round = 0; round < kRounds; ++round) {
            if (!openOn(editor, projects->full)) {
                state.SkipWithError("the editor refused the project");
                return;
            }
            const Times f = walk(editor);
            if (!openOn(editor, projects->peer)) {
                state.SkipWithError("the editor refused the 50-clip project");
                return;
            }
            const Times p = walk(editor);
            std::fprintf(stderr, "round %d: full %.2f ms p95 %.2f, 50 clips %.2f ms p95 %.2f\n", round,
                         figuresOf(f.wall).mean, figuresOf(f.wall).p95, figuresOf(p.wall).mean,
                         figuresOf(p.wall).p95);
            full.append(f);
            peer.append(p);
        }
        count(state, "zoom", full, peer);
    }
    delete editor.data();
}

// --- A clip dragged across the rows and an edge trimmed, on the same projects ---
//
// The pointer reaches the editor's window as the window system hands it to
// Qt: a press on a text of the lowest annotation row, then moves that carry
// it up across the annotation rows and down over the video row while
// sliding right, then the release that drops it; and a press on the right
// edge of another text, moves that trim it to 60 % and back, and the
// release. Each event is a step, timed until everything it posted has been
// delivered and the window painted; a gesture that changed nothing in the
// project stops the run, and each drop and trim is undone before the next
// round. The 50-clip project takes the same gestures on its own clips.

constexpr int kDragSteps = 60;
constexpr int kTrimSteps = 30;
constexpr double kDragRise = 100;
// Zoomed in this far on the 500 clips, a 4 s clip is wide enough to grab by
// an edge; the 50 clips are zoomed to the same points per second.
constexpr float kGestureScale = 0.15f;

// The press, each move and the release, each one timed step, through Qt's
// handling of the window system's pointer events (button state, grabs,
// enter and leave), as a user's hand gives them.
Times gesture(app::EditWindow* editor, const std::vector<QPoint>& path)
{
    QWindow* window = editor->windowHandle();
    Times times;
    for (std::size_t i = 0; i < path.size(); ++i) {
        timedStep(times, [&] {
            if (i == 0)
                QTest::mousePress(window, Qt::LeftButton, {}, path[i]);
            else
                QTest::mouseMove(window, path[i]);
        });
    }
    timedStep(times, [&] { QTest::mouseRelease(window, Qt::LeftButton, {}, path.back()); });
    return times;
}

struct GesturePaths
{
    std::vector<QPoint> drag;
    std::vector<QPoint> trim;
};

// The ruler's points per second once zoomed to `scale`.
double zoomTo(app::EditWindow* editor, float scale)
{
    app::BottomToolView* bar = editor->bottomToolView();
    bar->setScale(scale);
    bar->scaleHander()(bar, app::BottomToolView::SliderChanged, scale);
    bench::spin(300);
    return editor->timeLineView()->pixPerSeconds();
}

// Zooms to `pixPerSeconds`: the slider moves the rate in a straight line
// from the project's fit to the closest zoom.
void zoomToRate(app::EditWindow* editor, double pixPerSeconds)
{
    const double fit = zoomTo(editor, 0);
    const double closest = zoomTo(editor, 1);
    zoomTo(editor, float(std::clamp((pixPerSeconds - fit) / (closest - fit), 0.0, 1.0)));
}

// The paths over the project's lowest annotation row: its first two clips
// wholly in view, the first dragged by its body, the second trimmed by its
// right edge.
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
    Times drag;
    Times trim;
};

// Both gestures on the project the editor shows, each drop and trim undone
// afterwards; none when there were no two clips to take, or a gesture left
// the project as it was (the error says which).
std::optional<GestureTimes> gestures(app::EditWindow* editor, double pixPerSeconds, const char** error)
{
    zoomToRate(editor, pixPerSeconds);
    const std::optional<GesturePaths> paths = pathsOn(editor);
    if (!paths) {
        *error = "no two annotation clips in view";
        return std::nullopt;
    }
    app::QVUndoManager& history = app::QVUndoManager::defaultManager();
    GestureTimes times;
    // The gesture's steps, and the project as it was again.
    const auto timedAndUndone = [&](Times& into, const std::vector<QPoint>& path) {
        into.append(gesture(editor, path));
        bench::spin(200);
        const bool changed = history.canUndo();
        while (history.canUndo())
            history.undo();
        bench::spin(200);
        return changed;
    };
    history.clearActions();
    for (int round = 0; round < kRounds; ++round) {
        if (!timedAndUndone(times.drag, paths->drag)) {
            *error = "the drag moved no clip";
            return std::nullopt;
        }
        if (!timedAndUndone(times.trim, paths->trim)) {
            *error = "the trim changed no clip";
            return std::nullopt;
        }
    }
    history.clearActions();
    return times;
}

void BM_TimelineClipDragAndTrimOf500ClipsVersus50(benchmark::State& state)
{
    const std::optional<BenchProjects> projects = benchProjects(state);
    if (!projects)
        return;
    QPointer<app::EditWindow> editor;

    for (auto _ : state) {
        GestureTimes full;
        GestureTimes peer;
        for (int round = 0; round < kRounds; ++round) {
            if (!openOn(editor, projects->full)) {
                state.SkipWithError("the editor refused the project");
                return;
            }
            const char* error = nullptr;
            const double pixPerSeconds = zoomTo(editor, kGestureScale);
            const std::optional<GestureTimes> f = gestures(editor, pixPerSeconds, &error);
            if (!f) {
                state.SkipWithError(error);
                return;
            }
            if (!openOn(editor, projects->peer)) {
                state.SkipWithError("the editor refused the 50-clip project");
                return;
            }
            const std::optional<GestureTimes> p = gestures(editor, pixPerSeconds, &error);
            if (!p) {
                state.SkipWithError((std::string("50 clips: ") + error).c_str());
                return;
            }
            std::fprintf(stderr,
                         "round %d: drag p95 %.2f ms (50 clips %.2f), trim p95 %.2f ms (50 clips %.2f)\n",
                         round, figuresOf(f->drag.wall).p95, figuresOf(p->drag.wall).p95,
                         figuresOf(f->trim.wall).p95, figuresOf(p->trim.wall).p95);
            full.drag.append(f->drag);
            full.trim.append(f->trim);
            peer.drag.append(p->drag);
            peer.trim.append(p->trim);
        }
        count(state, "drag", full.drag, peer.drag);
        count(state, "trim", full.trim, peer.trim);
    }
    delete editor.data();
}

} // namespace

BENCHMARK(BM_TimelineZoomAndScrollOf500ClipsVersus50)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TimelineClipDragAndTrimOf500ClipsVersus50)->Unit(benchmark::kMillisecond)->Iterations(1);
