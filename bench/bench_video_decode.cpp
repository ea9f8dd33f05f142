// The engine's decoder against FFmpeg's own program on the same files:
//   - BM_ReadForwardVersusFfmpeg reads 60 s of 1080p30 H.264 forward, frame
//     by frame as the player does (readNextFrame, then the frame's planes),
//     and has `ffmpeg -threads N -i f -f null -` decode the file with the
//     decoder's own thread count N; expected: ratio (our frames per second
//     over ffmpeg's) at least 0.9;
//   - BM_AccurateSeeksVersusFfmpeg makes 20 accurate seeks spread over an
//     hour of 1080p30 H.264 with a key frame every 90 frames (as recordings
//     have), and times `ffmpeg -ss t -i f -frames:v 1 -f null -` at each t,
//     less that command's time at t = 0 (its start-up); ours is timed the
//     same way: a fresh open and seek to t, less a fresh open and seek to 0.
//     Expected: worstRatio (our seek over ffmpeg's, the largest of the 20)
//     at most 1.2; medianRatio and totalRatio (of the summed times) are
//     listed too. Both sides take each target's quickest of seven rounds
//     over all targets; each seek is listed. At a key frame or a frame or two
//     after one, a seek costs either side about what t = 0 does: those shares
//     lie within the noise of a few milliseconds, and as ffmpeg reports whole
//     milliseconds, a share under 1 ms counts as 1 ms on both sides.
// The files are made once with ffmpeg and kept beside this program
// ("bench-media", see BenchSupport.h). Run by hand:
//   build/bench/bench_video_decode

#include "bench/BenchSupport.h"
#include "engine/decode/VideoDecode.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr int kVideoFps = bench::kBenchMovieFps;
using bench::benchMovie;
using bench::runFfmpeg;

double ffmpegSeconds(const QStringList& args)
{
    QElapsedTimer timer;
    timer.start();
    runFfmpeg(args);
    return double(timer.nsecsElapsed()) / 1e9;
}

// Each side's seeks are timed in rounds over all targets, keeping each
// target's quickest: a single run of a short command is mostly noise of the
// machine, the seeks measured are smaller than that noise, and the state a
// run leaves (the heap, the page cache) then weighs on every target alike.
constexpr int kTimedRounds = 7;

std::vector<double> quickestOverRounds(const std::vector<double>& targets,
                                       const std::function<double(double)>& run)
{
    std::vector<double> quickest(targets.size(), std::numeric_limits<double>::infinity());
    for (int round = 0; round < kTimedRounds; ++round) {
        for (size_t i = 0; i < targets.size(); ++i)
            quickest[i] = std::min(quickest[i], run(targets[i]));
    }
    return quickest;
}

// The seconds ffmpeg itself reports for its work on the command (its
// -benchmark "rtime"): the process start and the probing of the hour-long
// file vary by more than a seek costs, so the wall time of the whole command
// cannot tell a seek from noise. NaN when ffmpeg reports nothing.
double ffmpegWorkSeconds(const QStringList& args)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-nostdin", "-benchmark"} + args);
    if (!ffmpeg.waitForFinished(-1))
        return std::nan("");
    static const QRegularExpression rtime(QStringLiteral("rtime=([0-9.]+)s"));
    const QRegularExpressionMatch match = rtime.match(QString::fromLocal8Bit(ffmpeg.readAllStandardError()));
    return match.hasMatch() ? match.captured(1).toDouble() : std::nan("");
}

QStringList ffmpegFirstFrameAt(const QString& path, double seconds)
{
    return {"-ss", QString::number(seconds, 'f', 6), "-i", path, "-frames:v", "1", "-f", "null", "-"};
}

void BM_ReadForwardVersusFfmpeg(benchmark::State& state)
{
    const QString path = benchMovie("forward-60s-1080p30.mp4", 60, "veryfast");
    if (path.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    const int threads = engine::VideoDecode::softwareThreadCount(int(std::thread::hardware_concurrency()));
    for (auto _ : state) {
        engine::VideoDecode decoder;
        decoder.openFile(path, 2, 44100);
        QElapsedTimer timer;
        timer.start();
        int frames = 0;
        while (decoder.readNextFrame()) {
            engine::AVFrameData record = decoder.currentVideoFrame();
            benchmark::DoNotOptimize(record.plane0);
            engine::releaseFrame(record);
            ++frames;
        }
        const double ours = frames / (double(timer.nsecsElapsed()) / 1e9);
        const double theirs =
            60.0 * kVideoFps /
            ffmpegSeconds({"-threads", QString::number(threads), "-i", path, "-f", "null", "-"});
        state.counters["ourFps"] = ours;
        state.counters["ffmpegFps"] = theirs;
        state.counters["ratio"] = ours / theirs;
        state.counters["frames"] = frames;
    }
}
BENCHMARK(BM_ReadForwardVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

// Opens the file afresh and times an accurate seek to `t`, as ffmpeg's own
// time covers its decoding to t but not its opening of the file.
double seekSeconds(const QString& path, float t)
{
    engine::VideoDecode decoder;
    decoder.openFile(path, 2, 44100);
    QElapsedTimer timer;
    timer.start();
    decoder.seek(true, false, t);
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_AccurateSeeksVersusFfmpeg(benchmark::State& state)
{
    const QString path = bench::hourLongBenchMovie();
    if (path.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    // Each side's share of a seek: its time at t less its time at t = 0, which
    // is the opening and the first frame. ffmpeg's time is the one it reports
    // for its own work, in whole milliseconds.
    constexpr double kShortest = 1e-3;
    for (auto _ : state) {
        // t = 0 first, then 20 targets spread over the hour, at different places
        // in a group of pictures, each the start of a frame: ffmpeg keeps the
        // first frame starting at or after its target and the decoder the frame
        // covering it, so both decode to the same frame there.
        std::vector<double> targets{0};
        for (int i = 0; i < 20; ++i)
            targets.push_back(double((i * 180 + 17 + (i * 37) % 89) * kVideoFps + i % 3) / kVideoFps);
        const std::vector<double> oursAt = quickestOverRounds(
            targets, [&](double t) { return seekSeconds(path, float(t)); });
        const std::vector<double> theirsAt = quickestOverRounds(
            targets, [&](double t) { return ffmpegWorkSeconds(ffmpegFirstFrameAt(path, t)); });
        std::vector<double> ratios;
        double oursTotal = 0;
        double theirsTotal = 0;
        for (size_t i = 1; i < targets.size(); ++i) {
            const double ours = std::max(kShortest, oursAt[i] - oursAt[0]);
            const double theirs = std::max(kShortest, theirsAt[i] - theirsAt[0]);
            ratios.push_back(ours / theirs);
            std::fprintf(stderr, "seek to %8.3f s: ours %6.1f ms, ffmpeg %6.1f ms, ratio %5.2f\n", targets[i],
                         ours * 1000, theirs * 1000, ours / theirs);
            oursTotal += ours;
            theirsTotal += theirs;
        }
        std::sort(ratios.begin(), ratios.end());
        const double median = (ratios[ratios.size() / 2 - 1] + ratios[ratios.size() / 2]) / 2;
        std::fprintf(stderr, "start-up: ours %.1f ms, ffmpeg %.1f ms; total: ours %.1f ms, ffmpeg %.1f ms\n",
                     oursAt[0] * 1000, theirsAt[0] * 1000, oursTotal * 1000, theirsTotal * 1000);
        state.counters["ourSeekMs"] = oursTotal / 20 * 1000;
        state.counters["ffmpegSeekMs"] = theirsTotal / 20 * 1000;
        state.counters["medianRatio"] = median;
        state.counters["worstRatio"] = ratios.back();
        state.counters["totalRatio"] = oursTotal / theirsTotal;
    }
}
BENCHMARK(BM_AccurateSeeksVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
