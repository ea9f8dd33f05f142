// The frames of a GIF as the player window and the recordings window take
// them (GifMaking's frames through the frame decoder, VideoDecoder: ten
// times at a time, each picture the first at or after i / fps, within the
// chosen size), and as the engine's player takes them (the thumbnail
// generator at one and a half times the chosen size), against FFmpeg's own
// program making the same frames with `-vf fps=F,scale=W:H,format=bgra -f
// null -` (the pictures we deliver are BGRA too):
//   - ten minutes of 1080p30 at 11 frames a second, the 854 x 480 size
//     chosen (6,601 frames);
//   - an hour of 1080p30 at 1 frame a second, the original size chosen
//     (3,601 frames).
// ffmpeg scales to the size our frames come at. Ours and ffmpeg take turns
// (bench::compareInTurns) and each keeps its quickest round. Printed: both
// wall times and the speed ratio (ffmpeg's time over ours; the aim is at
// least 0.9). The movies are made once beside the program (see
// BenchSupport.h). Run by hand, under a display or with
// QT_QPA_PLATFORM=offscreen:
//   build/bench/bench_gif_frames [--benchmark_filter=TenMinutes]

#include "app/library/GifMaking.h"
#include "bench/BenchConversion.h"
#include "bench/BenchSupport.h"

#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kRounds = 2;

struct GifFramesCase
{
    QString movie;
    double seconds;
    unsigned fps;
    QSizeF chosen;
    app::GifMaking::FrameSource source;
};

// One fetch of every frame; `frames` counts those that came with a
// picture, `size` their size.
bench::RunTimes gifFramePathRun(const GifFramesCase& c, int& frames, QSize& size, QString* error)
{
    app::GifMaking::Job job;
    job.frameSource = c.source;
    job.videoPath = c.movie;
    job.fps = c.fps;
    job.exportSize = c.chosen;
    job.videoSize = QSizeF(1920, 1080);
    job.duration = float(c.seconds);
    frames = 0;
    return bench::timeRun(RUSAGE_SELF, [&] {
        QEventLoop loop;
        // The decoder hands its frames over one at a time on its own thread;
        // the end comes after the last of them.
        const bool started = app::GifMaking::fetchFrames(
            job,
            [&](const QImage& frame) {
                if (!frame.isNull()) {
                    ++frames;
                    size = frame.size();
                }
            },
            [&] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
        if (!started) {
            *error = QStringLiteral("no frames can be read from the movie");
            return false;
        }
        loop.exec();
        return true;
    });
}

bench::RunTimes ffmpegFramesRun(const GifFramesCase& c, const QSize& size)
{
    const bench::ConversionRun run = bench::runFfmpegTimed(
        {"-i", c.movie, "-vf",
         QStringLiteral("fps=%1,scale=%2:%3,format=bgra").arg(c.fps).arg(size.width()).arg(size.height()), "-f",
         "null", "-"});
    return {run.wall, run.cpu};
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
        const bool compared = bench::compareInTurns(
            state, "GIF frames", kRounds, [&](QString* error) { return gifFramePathRun(c, frames, size, error); },
            [&] { return ffmpegFramesRun(c, size); });
        if (!compared)
            return;
        std::fprintf(stderr, "%d frames of %dx%d at %u fps: speed %.2fx ffmpeg's\n", frames, size.width(),
                     size.height(), c.fps, state.counters["ratio"].value);
        state.counters["frames"] = frames;
    }
}

QString tenMinuteMovie()
{
    return bench::benchMovie("gif-10min-1080p30.mp4", 600, "ultrafast");
}

void BM_GifFramesTenMinutesDecoder(benchmark::State& state)
{
    bench::application();
    runGifFramesCase(state, {tenMinuteMovie(), 600, 11, {854, 480}, app::GifMaking::FrameSource::Decoder});
}
BENCHMARK(BM_GifFramesTenMinutesDecoder)->Iterations(1)->Unit(benchmark::kSecond);

void BM_GifFramesTenMinutesThumbnails(benchmark::State& state)
{
    bench::application();
    runGifFramesCase(state, {tenMinuteMovie(), 600, 11, {854, 480}, app::GifMaking::FrameSource::Thumbnails});
}
BENCHMARK(BM_GifFramesTenMinutesThumbnails)->Iterations(1)->Unit(benchmark::kSecond);

void BM_GifFramesOneHourDecoder(benchmark::State& state)
{
    bench::application();
    runGifFramesCase(state,
                     {bench::hourLongBenchMovie(), 3600, 1, {1920, 1080}, app::GifMaking::FrameSource::Decoder});
}
BENCHMARK(BM_GifFramesOneHourDecoder)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
