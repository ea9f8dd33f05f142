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
#include "app/editor/timeline/BottomToolView.h"
#include "app/editor/timeline/TimeLineView.h"
#include "app/editor/timeline/TracksView.h"
#include "bench/BenchSupport.h"
#include "bench/EditorBench.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVTextSource.h"
#include "engine/model/QVVideoSource.h"

#include <QElapsedTimer>
#include <QPointer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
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

void BM_TimelineZoomAndScrollOf500ClipsVersusAnEmptyProject(benchmark::State& state)
{
    // As the program does: the canvas draws the textures the GL thread fills.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (!bench::editorBenchHome(state))
        return;
    const QString movie = clipMovie();
    if (movie.isEmpty()) {
        state.SkipWithError("the clip could not be made");
        return;
    }
    const engine::QVProjectPtr full = fullProject(movie);
    const engine::QVProjectPtr empty =
        engine::QVProjectManager::defaultManager().createProjectWithName("empty");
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

} // namespace

BENCHMARK(BM_TimelineZoomAndScrollOf500ClipsVersusAnEmptyProject)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
