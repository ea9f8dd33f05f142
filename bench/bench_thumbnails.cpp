// The thumbnail generator against FFmpeg's own program: 20 thumbnails spread
// over an hour of 1080p30 H.264 in MP4 (a key frame every 90 frames), with
// the size set to 160 x 90 (so 176 x 90, which the platform player's pictures
// fit into), from opening the file to the last picture delivered on the main
// queue; against one
// `ffmpeg -ss t -i f -frames:v 1 -s 176x90 -f null -` per time, the wall time
// of the 20 commands summed. Expected: ratio (ours over ffmpeg's) at most
// 1.0. Each side takes its quickest of three rounds, so that the page cache
// serves both alike. The movie is shared with bench_video_decode (see
// BenchSupport.h). Run by hand, under a display or with
// QT_QPA_PLATFORM=offscreen:
//   build/bench/bench_thumbnails

#include "bench/BenchSupport.h"
#include "engine/decode/QVThumbnailGeneral.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr int kThumbnailCount = 20;
constexpr int kThumbnailRounds = 3;

// Spread over the hour, away from the key frames.
QList<double> thumbnailTimes()
{
    QList<double> times;
    for (int i = 0; i < kThumbnailCount; ++i)
        times << (i * 180 + 7) + double((i * 41) % 89 + 1) / bench::kBenchMovieFps;
    return times;
}

// Seconds from opening the file to the finished callback; `pictures` counts
// the thumbnails that came with a picture.
double generatorSeconds(const QString& path, const QList<double>& times, int& pictures, QSize& size)
{
    QElapsedTimer timer;
    timer.start();
    const auto generator = engine::QVThumbnailGeneral::initWithFilePath(path);
    generator->setSize({160, 90});
    QEventLoop loop;
    pictures = 0;
    generator->fetchThumbnailImagesWithTimesArray(
        times,
        [&](const engine::QVFramePtr& frame) {
            if (!frame->content().isNull()) {
                ++pictures;
                size = frame->content().size();
            }
        },
        [&] { loop.quit(); });
    loop.exec();
    return double(timer.nsecsElapsed()) / 1e9;
}

double ffmpegSeconds(const QString& path, const QList<double>& times)
{
    QElapsedTimer timer;
    timer.start();
    for (const double t : times)
        bench::runFfmpeg({"-ss", QString::number(t, 'f', 6), "-i", path, "-frames:v", "1", "-s", "176x90",
                          "-f", "null", "-"});
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_ThumbnailsVersusFfmpeg(benchmark::State& state)
{
    bench::application();
    const QString path = bench::hourLongBenchMovie();
    if (path.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    const QList<double> times = thumbnailTimes();
    for (auto _ : state) {
        double ours = std::numeric_limits<double>::infinity();
        double theirs = std::numeric_limits<double>::infinity();
        int pictures = 0;
        QSize size;
        for (int round = 0; round < kThumbnailRounds; ++round) {
            ours = std::min(ours, generatorSeconds(path, times, pictures, size));
            theirs = std::min(theirs, ffmpegSeconds(path, times));
        }
        std::fprintf(stderr, "%d thumbnails of %dx%d: ours %.1f ms, ffmpeg %.1f ms, ratio %.2f\n", pictures,
                     size.width(), size.height(), ours * 1000, theirs * 1000, ours / theirs);
        state.counters["ourMs"] = ours * 1000;
        state.counters["ffmpegMs"] = theirs * 1000;
        state.counters["ratio"] = ours / theirs;
        state.counters["pictures"] = pictures;
    }
}
BENCHMARK(BM_ThumbnailsVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
