// The converter's whole road against FFmpeg's own program on the same
// conversion: QVConvert wraps a 60 s 1920x1080 30 fps H.264/AAC movie in a
// one-clip project and exports it to 1280x720 (the plain clip needs no
// composition: decode, scaling on the CPU, encode, each on threads of its
// own), and `ffmpeg` converts the same movie with the encoder settings the
// export's writer uses, in the same run.
//   - BM_ConvertMp4VersusFfmpeg: an MP4 output, written by the movie writer
//     (libx264 "veryfast", a key frame every 30 pictures, 5 Mbit/s, AAC
//     128 kbit/s stereo 44.1 kHz).
//   - BM_ConvertMkvVersusFfmpeg: a Matroska output, written by the
//     transcoder (libx264 "slow" tuned for latency, no B-frames, otherwise
//     the same).
// Expected: ratio (ffmpeg's seconds over ours, each side's quickest of two
// alternating rounds, so above 1 is faster) at least 0.95; cpuRatio compares
// the processor time spent. Both outputs are checked with ffprobe (H.264
// 1280x720 and AAC, both the input's length); a failed check fails the
// benchmark.
// The engine sets up its render paths (OpenGL) even when nothing is drawn:
// run on a display, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_export_convert

#include "bench/BenchConversion.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

// The ffmpeg side of each output: the same scaling to 1280x720 and the
// encoder options of the writer that serves the format.
QStringList ffmpegConversion(const QString& input, const QString& output, const bench::ConversionSettings& settings,
                             const QStringList& encoderOptions)
{
    return QStringList{"-y", "-i", input, "-vf", QStringLiteral("scale=%1:%2").arg(settings.width).arg(settings.height),
                       "-c:v", "libx264"} +
           encoderOptions +
           QStringList{"-g",   QString::number(int(settings.keyFrameInterval)),
                       "-b:v", QStringLiteral("%1k").arg(settings.videoKbps),
                       "-pix_fmt", "yuv420p",
                       "-c:a", "aac",
                       "-b:a", QStringLiteral("%1k").arg(settings.audioKbps),
                       "-ar", QString::number(settings.sampleRate),
                       "-ac", "2",
                       output};
}

constexpr int kRounds = 2;

void convertVersusFfmpeg(benchmark::State& state, const QString& extension, const QStringList& encoderOptions)
{
    bench::application();
    const QString input = bench::conversionInput();
    if (input.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the input");
        return;
    }
    const bench::ConversionSettings settings;
    QTemporaryDir folder;
    const QString ours = folder.filePath("qvconvert." + extension);
    const QString theirs = folder.filePath("ffmpeg." + extension);
    for (auto _ : state) {
        bench::ConversionRun best{1e9, 1e9, {}};
        bench::ConversionRun ffmpegBest{1e9, 1e9, {}};
        // The sides take turns at going first, so a machine getting busier
        // or quieter during the run weighs on both alike.
        for (int round = 0; round < kRounds; ++round) {
            bench::ConversionRun run;
            bench::ConversionRun reference;
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == (round % 2 == 0))
                    run = bench::runQVConvert(input, ours, settings);
                else
                    reference = bench::runFfmpegTimed(ffmpegConversion(input, theirs, settings, encoderOptions));
            }
            if (run.wall <= 0 || reference.wall <= 0) {
                state.SkipWithError(qPrintable(run.wall <= 0 ? run.error : reference.error));
                return;
            }
            std::fprintf(stderr, "%s round %d: QVConvert %.2f s (CPU %.1f s), ffmpeg %.2f s (CPU %.1f s)\n",
                         qPrintable(extension), round, run.wall, run.cpu, reference.wall, reference.cpu);
            best = {std::min(best.wall, run.wall), std::min(best.cpu, run.cpu), {}};
            ffmpegBest = {std::min(ffmpegBest.wall, reference.wall), std::min(ffmpegBest.cpu, reference.cpu), {}};
        }
        for (const QString& output : {ours, theirs}) {
            const QString problem = bench::checkConversion(output, settings);
            if (!problem.isEmpty()) {
                state.SkipWithError(qPrintable(QFileInfo(output).fileName() + ": " + problem));
                return;
            }
        }
        state.counters["ourSeconds"] = best.wall;
        state.counters["ffmpegSeconds"] = ffmpegBest.wall;
        state.counters["ratio"] = ffmpegBest.wall / best.wall;
        state.counters["cpuRatio"] = ffmpegBest.cpu / best.cpu;
        state.counters["ourPictures"] = double(bench::probeOutput(ours).pictures);
        state.counters["ffmpegPictures"] = double(bench::probeOutput(theirs).pictures);
    }
}

void BM_ConvertMp4VersusFfmpeg(benchmark::State& state)
{
    convertVersusFfmpeg(state, "mp4", {"-preset", "veryfast"});
}
BENCHMARK(BM_ConvertMp4VersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_ConvertMkvVersusFfmpeg(benchmark::State& state)
{
    convertVersusFfmpeg(state, "mkv", {"-preset", "slow", "-tune", "zerolatency", "-bf", "0", "-sws_flags",
                                       "fast_bilinear"});
}
BENCHMARK(BM_ConvertMkvVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
