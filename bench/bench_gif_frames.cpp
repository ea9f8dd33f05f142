// The frames of a GIF as the recordings window takes them (GifMaking's
// frame path: the thumbnail generator at the times i / fps) against FFmpeg's
// own program making the same frames with `-vf fps=F,scale=W:H -f null -`:
//   - ten minutes of 1080p30 at 11 frames a second, the 854 x 480 size
//     chosen (6,601 frames);
//   - an hour of 1080p30 at 1 frame a second, the original size chosen
//     (3,601 frames).
// ffmpeg scales to the size our frames come at. Printed: both wall times and
// the speed ratio (ffmpeg's time over ours; the aim is at least 0.9). The
// movies are made once beside the program (see BenchSupport.h). Run by hand,
// under a display or with QT_QPA_PLATFORM=offscreen:
//   build/bench/bench_gif_frames [--benchmark_filter=TenMinutes]

#include "app/library/GifMaking.h"
#include "bench/BenchSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct GifFramesCase
{
    QString movie;
    double seconds;
    unsigned fps;
    QSizeF chosen;
};

// Seconds from opening the file to the last frame; `frames` counts the
// frames that came with a picture, `size` their size.
double gifFramePathSeconds(const GifFramesCase& c, int& frames, QSize& size)
{
    app::GifMaking::Job job;
    job.videoPath = c.movie;
    job.fps = c.fps;
    job.exportSize = c.chosen;
    job.videoSize = QSizeF(1920, 1080);
    job.duration = float(c.seconds);
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    frames = 0;
    const bool started = app::GifMaking::fetchFrames(
        job,
        [&](const QImage& frame) {
            if (!frame.isNull()) {
                ++frames;
                size = frame.size();
            }
        },
        [&] { loop.quit(); });
    if (started)
        loop.exec();
    return double(timer.nsecsElapsed()) / 1e9;
}

double ffmpegFramesSeconds(const GifFramesCase& c, const QSize& size)
{
    QElapsedTimer timer;
    timer.start();
    bench::runFfmpeg({"-i", c.movie, "-vf",
                      QStringLiteral("fps=%1,scale=%2:%3").arg(c.fps).arg(size.width()).arg(size.height()), "-f",
                      "null", "-"});
    return double(timer.nsecsElapsed()) / 1e9;
}

void runGifFramesCase(benchmark::State& state, const GifFramesCase& c)
{
    if (c.movie.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    for (auto _ : state) {
        int frames = 0;
        QSize size;
        const double ours = gifFramePathSeconds(c, frames, size);
        const double theirs = ffmpegFramesSeconds(c, size);
        std::fprintf(stderr, "%d frames of %dx%d at %u fps: ours %.1f s, ffmpeg %.1f s, speed %.2fx ffmpeg's\n",
                     frames, size.width(), size.height(), c.fps, ours, theirs, theirs / ours);
        state.counters["ourSeconds"] = ours;
        state.counters["ffmpegSeconds"] = theirs;
        state.counters["speed"] = theirs / ours;
        state.counters["frames"] = frames;
    }
}

void BM_GifFramesTenMinutes(benchmark::State& state)
{
    bench::application();
    runGifFramesCase(state, {bench::benchMovie("gif-10min-1080p30.mp4", 600, "ultrafast"), 600, 11, {854, 480}});
}
BENCHMARK(BM_GifFramesTenMinutes)->Iterations(1)->Unit(benchmark::kSecond);

void BM_GifFramesOneHour(benchmark::State& state)
{
    bench::application();
    runGifFramesCase(state, {bench::hourLongBenchMovie(), 3600, 1, {1920, 1080}});
}
BENCHMARK(BM_GifFramesOneHour)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
