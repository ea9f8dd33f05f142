// The engine's decoder against FFmpeg's own program on the same files:
//   - BM_ReadForwardVersusFfmpeg reads 60 s of 1080p30 H.264 forward, frame
//     by frame as the player does (readNextFrame, then the frame's planes),
//     and has `ffmpeg -threads N -i f -f null -` decode the file with the
//     decoder's own thread count N; expected: ratio (our frames per second
//     over ffmpeg's) at least 0.9;
//   - BM_AccurateSeeksVersusFfmpeg makes 20 accurate seeks spread over an
//     hour of 1080p30 H.264 with a key frame every 90 frames (as recordings
//     have), and times `ffmpeg -ss t -i f -frames:v 1 -f null -` at each t,
//     less that command's time at t = 0 (its start-up); expected: worstRatio
//     (our seek over ffmpeg's, the largest of the 20) at most 1.2.
// The files are made once with ffmpeg and kept beside this program
// ("bench-media"); the hour takes some minutes to make. Run by hand:
//   build/bench/bench_video_decode

#include "engine/decode/VideoDecode.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace {

constexpr int kVideoFps = 30;

QString benchMediaFolder()
{
    return QFileInfo("/proc/self/exe").canonicalPath() + "/bench-media";
}

bool runFfmpeg(const QStringList& args)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin"} + args);
    return ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

// A 1080p30 H.264 test pattern of `seconds` at 4 Mbit/s (as a screen
// recording), a key frame every 90 frames.
QString benchMovie(const QString& name, int seconds, const QString& preset)
{
    const QString path = benchMediaFolder() + "/" + name;
    if (QFile::exists(path))
        return path;
    QDir().mkpath(benchMediaFolder());
    std::fprintf(stderr, "making %s (%d s)...\n", qPrintable(path), seconds);
    const QString partial = path + ".partial.mp4";
    if (!runFfmpeg({"-y", "-f", "lavfi", "-i",
                    QStringLiteral("testsrc2=size=1920x1080:rate=%1:duration=%2").arg(kVideoFps).arg(seconds),
                    "-c:v", "libx264", "-preset", preset, "-g", "90", "-b:v", "4M", "-pix_fmt", "yuv420p",
                    partial}) ||
        !QFile::rename(partial, path))
        return {};
    return path;
}

double ffmpegSeconds(const QStringList& args)
{
    QElapsedTimer timer;
    timer.start();
    runFfmpeg(args);
    return double(timer.nsecsElapsed()) / 1e9;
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

void BM_AccurateSeeksVersusFfmpeg(benchmark::State& state)
{
    const QString path = benchMovie("seek-1h-1080p30.mp4", 3600, "ultrafast");
    if (path.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the movie");
        return;
    }
    for (auto _ : state) {
        const double startUp = ffmpegSeconds({"-ss", "0", "-i", path, "-frames:v", "1", "-f", "null", "-"});
        engine::VideoDecode decoder;
        decoder.openFile(path, 2, 44100);
        double worst = 0;
        double oursTotal = 0;
        double theirsTotal = 0;
        for (int i = 0; i < 20; ++i) {
            // Spread over the hour, at different places in a group of pictures.
            const float target = float(i * 180 + 17 + (i * 37) % 89) + float(i % 3) / kVideoFps;
            QElapsedTimer timer;
            timer.start();
            decoder.seek(true, false, target);
            const double ours = double(timer.nsecsElapsed()) / 1e9;
            const double theirs = std::max(1e-4, ffmpegSeconds({"-ss", QString::number(target, 'f', 4), "-i",
                                                                path, "-frames:v", "1", "-f", "null", "-"}) -
                                                     startUp);
            worst = std::max(worst, ours / theirs);
            oursTotal += ours;
            theirsTotal += theirs;
        }
        state.counters["ourSeekMs"] = oursTotal / 20 * 1000;
        state.counters["ffmpegSeekMs"] = theirsTotal / 20 * 1000;
        state.counters["worstRatio"] = worst;
    }
}
BENCHMARK(BM_AccurateSeeksVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
