// Plays 10 s of a 1920x1080 30 fps movie with a tone in the video tutorial
// window and reports the frames it showed over the frames due
// (ours_frames_ratio: distinct pictures drawn / 300) and the CPU seconds the
// program used from play to the end of the movie (ours_cpu_s); then the
// `ffplay` program plays the same file on the same display and sound server
// (ffplay_cpu_s, from its resource use once it exits), and cpu_ratio is ours
// over ffplay's. Two ways to show it: the window in full screen (the picture
// about as large as ffplay's), and the window at the size it takes for the
// movie (800 wide).
//
// Targets: at least 95% of the frames, at most twice ffplay's CPU time.
// Run by hand under an X display and a sound server, e.g. from the source tree:
//   xvfb-run -a -s "-screen 0 1920x1080x24" sh -c 'export XDG_RUNTIME_DIR=$(mktemp -d)
//     pulseaudio -n -D --exit-idle-time=-1 -L module-native-protocol-unix -L module-null-sink &&
//     build/bench/bench_tutorial_playback; pulseaudio --kill'

#include "platform/ui/PlayerPictureView.h"
#include "app/home/TutorialPlayView.h"
#include "bench/BenchSupport.h"
#include "platform/media/MediaPlayer.h"
#include "support/MediaFixture.h"
#include "support/TempHome.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kTutorialBenchSeconds = 10;
constexpr int kTutorialBenchFps = 30;

// Counts the distinct pictures the view draws.
class ShownFrames : public QObject
{
public:
    explicit ShownFrames(platform::PlayerPictureView* view) : m_view(view) { view->installEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const double shown = m_view->displayedTime();
            if (!std::isnan(shown) && shown != m_last) {
                m_last = shown;
                ++count;
            }
        }
        return false;
    }

private:
    platform::PlayerPictureView* m_view;
    double m_last = -1;
};

// The movie, made once per run.
const QString& benchMovie()
{
    static vdtest::TempHome home;
    static const QString path = [] {
        const QString file = home.filePath(QStringLiteral("tutorial-1080p.mp4"));
        vdtest::makeMedia(file, {.seconds = kTutorialBenchSeconds,
                                 .width = 1920,
                                 .height = 1080,
                                 .frameRate = kTutorialBenchFps,
                                 .audioFrequency = 1000});
        return file;
    }();
    return path;
}

// CPU seconds of one ffplay run of the movie.
double ffplayCpuSeconds(const QString& movie)
{
    QProcess ffplay;
    const double before = bench::cpuSeconds(RUSAGE_CHILDREN);
    ffplay.start(QStringLiteral("ffplay"),
                 {QStringLiteral("-autoexit"), QStringLiteral("-loglevel"), QStringLiteral("error"), movie});
    while (ffplay.state() != QProcess::NotRunning)
        bench::spin(50);
    return bench::cpuSeconds(RUSAGE_CHILDREN) - before;
}

void playInTutorial(benchmark::State& state, bool fullScreen)
{
    bench::application();
    const QString movie = benchMovie();
    for (auto _ : state) {
        QPointer<app::TutorialPlayView> window =
            app::TutorialPlayView::windowWithFile(QUrl::fromLocalFile(movie));
        while (!window->player())
            bench::spin(20);
        window->show();
        if (fullScreen)
            window->toggleFullScreen();
        bench::spin(1000);
        ShownFrames frames(window->playView());
        platform::media::MediaPlayer* player = window->player();
        const double cpuBefore = bench::cpuSeconds(RUSAGE_SELF);
        QElapsedTimer wall;
        wall.start();
        window->playAction();
        // Played to the end: the window stops the player there.
        while (std::abs(player->rate()) > 0.01 && wall.elapsed() < (kTutorialBenchSeconds + 5) * 1000)
            bench::spin(20);
        const double ourCpu = bench::cpuSeconds(RUSAGE_SELF) - cpuBefore;
        state.SetIterationTime(double(wall.elapsed()) / 1000);
        window->closeAction();

        const double theirCpu = ffplayCpuSeconds(movie);
        state.counters["ours_frames_ratio"] =
            frames.count / double(kTutorialBenchSeconds * kTutorialBenchFps);
        state.counters["ours_cpu_s"] = ourCpu;
        state.counters["ffplay_cpu_s"] = theirCpu;
        state.counters["cpu_ratio"] = theirCpu > 0 ? ourCpu / theirCpu : 0;
    }
}

void BM_TutorialFullScreenVersusFfplay(benchmark::State& state)
{
    playInTutorial(state, true);
}

void BM_TutorialWindowVersusFfplay(benchmark::State& state)
{
    playInTutorial(state, false);
}

} // namespace

BENCHMARK(BM_TutorialFullScreenVersusFfplay)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_TutorialWindowVersusFfplay)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
