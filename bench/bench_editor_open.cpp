// Opens a 60-minute 1920x1080 30 fps recording with sound in the editor the
// way a user does (a new editor on the file, then shown) and times it until
// the canvas shows frame 0: the first swap of the canvas's output view while
// that view holds a picture that came through the composition. Each editor
// is closed again, unchanged, which deletes the project folder the open made.
// The first open pays for the process's first GL context, shaders and
// caches and is reported apart; then five opens are timed and their median
// is the figure. Beside them, in the same run and in turns with them:
// `ffmpeg -i f -frames:v 1 -f null -`, the same first picture decoded by
// the ffmpeg program (process start included), median of five.
// Target: the editor's median at most 3 times ffmpeg's (ratio, ours over
// theirs).
//
// Each open reads the hour's index once, as ffmpeg does: the timed opens find
// the unchanged recording's probe remembered and their player reads the
// index, while the first open of a file probes it and hands the input it
// opened to the player.
//
// The recording is made once with ffmpeg and kept beside this program
// ("bench-media", see BenchSupport.h): a minute of the pattern with a tone,
// repeated sixty times by stream copy, so the hour takes seconds to make and
// is still an hour of H.264 and AAC with one key frame every 3 s. The
// projects go to a temporary home. Run by hand under an X display with
// OpenGL 4.3 (Xvfb gives Mesa's llvmpipe):
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_editor_open

#include "app/editor/EditWindow.h"
#include "app/ui/FileNotFoundWindow.h"
#include "bench/BenchSupport.h"
#include "bench/EditorBench.h"
#include "engine/metal/QVMetalImageView.h"
#include "engine/model/QVProjectManager.h"
#include "engine/views/QVVideoView.h"
#include "platform/gl/GLThread.h"
#include "platform/gl/OffscreenGLWidget.h"
#include "platform/gl/VitrelView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPointer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kEditorBenchMinutes = 60;
constexpr int kTimedOpens = 5;
// Longer than any open can sensibly take.
constexpr qint64 kOpenPatienceMs = 120 * 1000;

// A minute of the 1080p30 pattern at a low bit rate with a 440 Hz tone.
QString minuteWithSound()
{
    return bench::benchMedia(
        "editor-1min-1080p30-aac.mp4",
        {"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=1920x1080:rate=%1:duration=60").arg(bench::kBenchMovieFps),
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=60", "-ac", "2", "-c:v", "libx264",
         "-preset", "ultrafast", "-g", "90", "-b:v", "1M", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "128k"},
        "a minute with sound");
}

// The hour: the minute repeated by stream copy.
QString hourWithSound()
{
    const QString minute = minuteWithSound();
    if (minute.isEmpty())
        return {};
    return bench::benchMedia("editor-60min-1080p30-aac.mp4",
                             {"-stream_loop", QString::number(kEditorBenchMinutes - 1), "-i", minute, "-c", "copy"},
                             QStringLiteral("%1 minutes by stream copy").arg(kEditorBenchMinutes));
}

// Whether the canvas's output view holds a picture, on either render path.
bool holdsPicture(QWidget* outputView)
{
    if (auto* computeView = qobject_cast<engine::QVMetalImageView*>(outputView))
        return computeView->target() && computeView->target()->shownTexture() != nullptr;
    if (auto* glView = qobject_cast<platform::gl::VitrelView*>(outputView))
        return !glView->inputSize().isEmpty();
    return false;
}

// Where one open's time went, in seconds from the start of the open.
struct OpenFigures
{
    double made = 0;  // the editor on the file (project, canvas, timeline)
    double shown = 0; // shown
    double firstPicture = 0;
    QString problem;
};

// A shown FileNotFoundWindow: the editor refused the file or asked a
// question an unchanged recording must not raise.
bool alertShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<app::FileNotFoundWindow*>(widget) && widget->isVisible())
            return true;
    }
    return false;
}

OpenFigures openOnce(const QString& movie)
{
    OpenFigures figures;
    QElapsedTimer clock;
    clock.start();
    const QPointer<app::EditWindow> editor = app::EditWindow::windowWithFilePath(movie);
    figures.made = double(clock.nsecsElapsed()) / 1e9;
    if (!editor || !editor->projectEditView() || !editor->projectEditView()->videoView()) {
        figures.problem = "the editor refused the recording";
        return figures;
    }
    auto* output = qobject_cast<platform::gl::OffscreenGLWidget*>(editor->projectEditView()->videoView()->outputView());
    if (!output) {
        figures.problem = "the canvas has no output view";
        return figures;
    }
    QEventLoop loop;
    const QMetaObject::Connection swapped = QObject::connect(output, &platform::gl::OffscreenGLWidget::frameSwapped, &loop, [&] {
        if (figures.firstPicture == 0 && holdsPicture(output)) {
            figures.firstPicture = double(clock.nsecsElapsed()) / 1e9;
            loop.quit();
        }
    });
    editor->bringForward();
    figures.shown = double(clock.nsecsElapsed()) / 1e9;
    QTimer::singleShot(kOpenPatienceMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(swapped);
    if (figures.firstPicture == 0)
        figures.problem = "the canvas never showed a picture";

    // Closed unchanged: no question, and the project folder goes.
    const QString folder = editor->projectPath();
    editor->close();
    QElapsedTimer closing;
    closing.start();
    while (editor && closing.elapsed() < 10000) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bench::spin(20);
    }
    if (editor || alertShown()) {
        figures.problem = "the editor did not close without a question";
        return figures;
    }
    // The folder goes on the closing queue.
    while (QFileInfo::exists(folder) && closing.elapsed() < 10000)
        bench::spin(20);
    if (QFileInfo::exists(folder))
        figures.problem = "the closed editor left its project folder";
    // The slot's late notice.
    bench::spin(500);
    return figures;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_EditorOpensAnHourLongRecordingVersusFfmpegFirstFrame(benchmark::State& state)
{
    vdtest::TempHome* const home = bench::editorBenchHome(state);
    if (!home)
        return;
    const QString movie = hourWithSound();
    if (movie.isEmpty()) {
        state.SkipWithError("the recording could not be made");
        return;
    }

    for (auto _ : state) {
        const OpenFigures cold = openOnce(movie);
        if (!cold.problem.isEmpty()) {
            state.SkipWithError(qPrintable(cold.problem));
            return;
        }
        std::fprintf(stderr, "first open: made %.3f s, shown %.3f s, frame 0 at %.3f s\n", cold.made, cold.shown,
                     cold.firstPicture);
        std::vector<double> ours;
        std::vector<double> made;
        std::vector<double> theirs;
        for (int round = 0; round < kTimedOpens; ++round) {
            const OpenFigures open = openOnce(movie);
            if (!open.problem.isEmpty()) {
                state.SkipWithError(qPrintable(open.problem));
                return;
            }
            QElapsedTimer wall;
            wall.start();
            if (!bench::runFfmpeg({"-i", movie, "-frames:v", "1", "-f", "null", "-"})) {
                state.SkipWithError("ffmpeg could not decode the recording");
                return;
            }
            const double ffmpegSeconds = double(wall.nsecsElapsed()) / 1e9;
            std::fprintf(stderr, "open %d: made %.3f s, shown %.3f s, frame 0 at %.3f s; ffmpeg %.3f s\n",
                         round + 2, open.made, open.shown, open.firstPicture, ffmpegSeconds);
            ours.push_back(open.firstPicture);
            made.push_back(open.made);
            theirs.push_back(ffmpegSeconds);
        }
        const double ourMedian = median(ours);
        const double theirMedian = median(theirs);
        std::fprintf(stderr, "%d min 1080p30 on %s: editor %.3f s to frame 0 (median of %d), ffmpeg %.3f s: %.2fx\n",
                     kEditorBenchMinutes, qPrintable(platform::gl::GLThread::shared()->renderer()), ourMedian,
                     kTimedOpens, theirMedian, ourMedian / theirMedian);
        state.counters["firstOpenSeconds"] = cold.firstPicture;
        state.counters["ourSeconds"] = ourMedian;
        state.counters["ourMadeSeconds"] = median(made);
        state.counters["ffmpegSeconds"] = theirMedian;
        state.counters["ratio"] = ourMedian / theirMedian;
    }
    engine::QVProjectManager::defaultManager().setCurrentProject(nullptr);
}
BENCHMARK(BM_EditorOpensAnHourLongRecordingVersusFfmpegFirstFrame)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
