// The player item at play speed against FFmpeg's own program reading the
// same file in real time: 30 s of 1080p30 played at speed 1 through
// QVPlayerItem::play(), every delivered frame turned into a picture as the
// preview does (a QVYUVFrame through convertYUVToImage, a
// QVPixelBufferFrame through generalImageFromPixelBuffer at the frame's size
// and orientation), against `ffmpeg -re -i f -f null -` in the same run.
//   - BM_PlayMp4VersusFfmpeg: H.264 in MP4, which the platform engine plays;
//   - BM_PlayAviVersusFfmpeg: the same pictures as MPEG-4 part 2 in AVI, which
//     the engine's own decoder plays.
// Each lists the frames delivered over the frames the item paces in 30 s
// (its playFPS a second: the file's rate on the platform engine, at most 25
// on the decoder engine; expected: at least 0.99) and the CPU seconds of
// this process while it plays against those of the ffmpeg process
// (expected: ratio at most 1.05).
//   - BM_ExactSeekDeepIntoGroupsMp4: the paused item seeks exactly, as
//     scrubbing does, to the last picture before each key frame of the MP4
//     (89 pictures past the one before): the longest and the middle wait from
//     seekToTime() to the picture's delivery, and the CPU seconds it all took.
// The files are
// made once with ffmpeg and kept beside this program ("bench-media", see
// BenchSupport.h). Run by hand, under a display or with
// QT_QPA_PLATFORM=offscreen:
//   build/bench/bench_player_item

#include "bench/BenchSupport.h"
#include "engine/decode/PictureConversions.h"
#include "engine/decode/QVPixelBufferFrame.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/decode/QVYUVFrame.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kPlaySeconds = 30;
// The benchmark movies' pictures from one key frame to the next.
constexpr int kKeyFrameInterval = 90;
// How long past the movie's length the item may take to say it stopped.
constexpr qint64 kPlayGraceMs = 5000;

QString playMp4()
{
    return bench::benchMovie("play-30s-1080p30.mp4", kPlaySeconds, "veryfast");
}

// The MP4's pictures re-encoded as MPEG-4 part 2 in AVI, which ffmpeg makes
// quickly and the decoder engine plays.
QString playAvi()
{
    const QString mp4 = playMp4();
    if (mp4.isEmpty())
        return {};
    const QString path = QFileInfo(mp4).path() + "/play-30s-1080p30.avi";
    if (QFile::exists(path))
        return path;
    const QString partial = path + ".partial.avi";
    if (!bench::runFfmpeg({"-y", "-i", mp4, "-c:v", "mpeg4", "-q:v", "4", "-g", "90", partial}) ||
        !QFile::rename(partial, path))
        return {};
    return path;
}

// The picture the preview would show for a delivered frame.
QImage previewPicture(const engine::QVFramePtr& frame)
{
    if (const auto* yuv = dynamic_cast<const engine::QVYUVFrame*>(frame.get())) {
        QImage picture;
        engine::convertYUVToImage(*yuv, [&](const QImage& image) { picture = image; });
        return picture;
    }
    if (const auto* buffer = dynamic_cast<const engine::QVPixelBufferFrame*>(frame.get()))
        return engine::generalImageFromPixelBuffer(buffer->pixelBuffer(), {buffer->width(), buffer->height()},
                                                   buffer->orientation());
    return frame ? frame->content() : QImage();
}

struct PlayFigures
{
    bool loaded = false;
    bool platformEngine = false;
    float playFPS = 0;
    int delivered = 0;
    int pictures = 0;
    double cpuSeconds = 0;
    double wallSeconds = 0;
};

// Plays the file from the start to its end on the main event loop.
PlayFigures playThrough(const QString& path)
{
    PlayFigures figures;
    const auto item = engine::QVPlayerItem::create(path);
    if (!item)
        return figures;
    figures.loaded = true;
    figures.platformEngine = item->suppportAVPlayer();
    figures.playFPS = item->playFPS();
    // Counted on the threads that make the frames; a call still running
    // when the item goes keeps the counts alive.
    struct Counts
    {
        std::atomic<int> delivered{0};
        std::atomic<int> pictures{0};
    };
    const auto counts = std::make_shared<Counts>();
    item->setPlayingHandler([counts](const engine::QVFramePtr& frame, engine::QVPlayerItem&, float) {
        ++counts->delivered;
        const QImage picture = previewPicture(frame);
        benchmark::DoNotOptimize(picture.constBits());
        if (!picture.isNull())
            ++counts->pictures;
    });
    bool stopped = false;
    QEventLoop loop;
    item->setStopHandler([&] {
        stopped = true;
        loop.quit();
    });
    const double cpuBefore = bench::cpuSeconds(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    item->play();
    QTimer::singleShot(kPlaySeconds * 1000 + kPlayGraceMs, &loop, &QEventLoop::quit);
    loop.exec();
    figures.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    figures.cpuSeconds = bench::cpuSeconds(RUSAGE_SELF) - cpuBefore;
    if (!stopped)
        std::fprintf(stderr, "the item did not stop within %lld ms of the movie's end\n", kPlayGraceMs);
    item->setPlayingHandler({});
    item->stop();
    figures.delivered = counts->delivered;
    figures.pictures = counts->pictures;
    return figures;
}

// CPU seconds of `ffmpeg -re -i path -f null -`, which reads at the file's
// own pace.
double ffmpegRealTimeCpuSeconds(const QString& path)
{
    const double before = bench::cpuSeconds(RUSAGE_CHILDREN);
    bench::runFfmpeg({"-re", "-i", path, "-f", "null", "-"});
    return bench::cpuSeconds(RUSAGE_CHILDREN) - before;
}

void playVersusFfmpeg(benchmark::State& state, const QString& path)
{
    bench::application();
    if (path.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    for (auto _ : state) {
        const PlayFigures ours = playThrough(path);
        if (!ours.loaded) {
            state.SkipWithError("the player item could not load the movie");
            return;
        }
        const double theirs = ffmpegRealTimeCpuSeconds(path);
        const int paced = int(std::lround(ours.playFPS * kPlaySeconds));
        std::fprintf(stderr,
                     "%s (%s engine, %g fps of the file's %d): %d of %d frames delivered (%d pictures) in "
                     "%.1f s; CPU ours %.2f s, ffmpeg %.2f s, ratio %.2f\n",
                     qPrintable(QFileInfo(path).fileName()), ours.platformEngine ? "platform" : "decoder",
                     ours.playFPS, bench::kBenchMovieFps, ours.delivered, paced, ours.pictures,
                     ours.wallSeconds, ours.cpuSeconds, theirs, ours.cpuSeconds / theirs);
        state.counters["delivered"] = paced > 0 ? double(ours.delivered) / paced : 0;
        state.counters["ourCpuSeconds"] = ours.cpuSeconds;
        state.counters["ffmpegCpuSeconds"] = theirs;
        state.counters["cpuRatio"] = ours.cpuSeconds / theirs;
    }
}

void BM_PlayMp4VersusFfmpeg(benchmark::State& state)
{
    playVersusFfmpeg(state, playMp4());
}
BENCHMARK(BM_PlayMp4VersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PlayAviVersusFfmpeg(benchmark::State& state)
{
    playVersusFfmpeg(state, playAvi());
}
BENCHMARK(BM_PlayAviVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

// Seconds from an exact seek of the paused item to the delivery of its
// picture; NaN when none comes within a few seconds.
double exactSeekSeconds(engine::QVPlayerItem& item, double time)
{
    bool delivered = false;
    QEventLoop loop;
    item.setPlayingHandler([&](const engine::QVFramePtr&, engine::QVPlayerItem&, float) {
        delivered = true;
        loop.quit();
    });
    QElapsedTimer wall;
    wall.start();
    item.seekToTime(float(time), true, false);
    if (!delivered) {
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    item.setPlayingHandler({});
    return delivered ? seconds : std::nan("");
}

void BM_ExactSeekDeepIntoGroupsMp4(benchmark::State& state)
{
    bench::application();
    const QString path = playMp4();
    const auto item = path.isEmpty() ? nullptr : engine::QVPlayerItem::create(path);
    if (!item) {
        state.SkipWithError("the player item could not load the movie");
        return;
    }
    for (auto _ : state) {
        std::vector<double> waits;
        const double cpuBefore = bench::cpuSeconds(RUSAGE_SELF);
        for (int group = 0; group < kPlaySeconds * bench::kBenchMovieFps / kKeyFrameInterval; ++group) {
            const double time = double((group + 1) * kKeyFrameInterval - 1) / bench::kBenchMovieFps;
            const double seconds = exactSeekSeconds(*item, time);
            if (std::isnan(seconds)) {
                state.SkipWithError("a seek delivered no picture");
                return;
            }
            waits.push_back(seconds);
        }
        const double cpuSeconds = bench::cpuSeconds(RUSAGE_SELF) - cpuBefore;
        std::sort(waits.begin(), waits.end());
        const double longest = waits.back();
        const double middle = waits[waits.size() / 2];
        std::fprintf(
            stderr,
            "%zu exact seeks deep into groups of pictures: longest %.3f s, middle %.3f s; CPU %.2f s\n",
            waits.size(), longest, middle, cpuSeconds);
        state.counters["longestSeconds"] = longest;
        state.counters["middleSeconds"] = middle;
        state.counters["cpuSeconds"] = cpuSeconds;
    }
}
BENCHMARK(BM_ExactSeekDeepIntoGroupsMp4)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
