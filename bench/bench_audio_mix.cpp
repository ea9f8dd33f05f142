// Joining a recording's sound segments: AudioMixManager lays sixty one-minute
// WAV segments (44.1 kHz stereo, as the device recorder writes them) end to
// end and encodes them into one AAC M4A file, beside the `ffmpeg` program
// joining the same files with its concat demuxer and encoding them at the
// same rate and bit rate, in the same run.
// Expected: ratio (ffmpeg's seconds over ours, each side's quickest of two
// alternating rounds, so above 1 is faster) at least 0.9. Both outputs must
// last the hour (±0.1 s); a wrong length fails the benchmark.
//   build/bench/bench_audio_mix
// The segments (about 640 MB) are made once and kept in bench-media.

#include "app/editor/AudioMixManager.h"
#include "bench/BenchSupport.h"
#include "platform/media/AudioFileReader.h"

#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kSegments = 60;
constexpr int kSegmentSeconds = 60;
constexpr int kRounds = 2;

QStringList segmentFiles()
{
    QStringList paths;
    for (int i = 0; i < kSegments; ++i) {
        const QString path = bench::benchMedia(
            QStringLiteral("mix-segment-%1.wav").arg(i, 2, 10, QLatin1Char('0')),
            {"-f", "lavfi", "-i",
             QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=%2").arg(220 + 10 * i).arg(kSegmentSeconds),
             "-ac", "2", "-c:a", "pcm_s16le"},
            QStringLiteral("segment %1 of %2").arg(i + 1).arg(kSegments));
        if (path.isEmpty())
            return {};
        paths << path;
    }
    return paths;
}

bool mixWithManager(const QStringList& segments, const QString& output)
{
    auto mixer = app::AudioMixManager::initWithAudioPath(output);
    for (int i = 0; i < segments.size(); ++i)
        mixer->addAudioTrackWithFile(segments[i], double(i * kSegmentSeconds), double(kSegmentSeconds));
    bool done = false;
    bool succeeded = false;
    mixer->exportWithBlock([&](const QString&, const std::optional<platform::Error>& error) {
        done = true;
        succeeded = !error;
    });
    while (!done)
        bench::spin(20);
    return succeeded;
}

bool mixWithFfmpeg(const QStringList& segments, const QString& list, const QString& output)
{
    QFile file(list);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream lines(&file);
    for (const QString& segment : segments)
        lines << "file '" << segment << "'\n";
    file.close();
    return bench::runFfmpeg({"-y", "-f", "concat", "-safe", "0", "-i", list, "-c:a", "aac", "-b:a", "256k", "-ar",
                             "44100", "-ac", "2", output});
}

bool lastsTheHour(const QString& path)
{
    platform::media::AudioFileReader reader;
    if (!reader.open(path))
        return false;
    return std::abs(reader.info().duration - kSegments * kSegmentSeconds) < 0.1;
}

void BM_AudioMixVersusFfmpeg(benchmark::State& state)
{
    bench::application();
    const QStringList segments = segmentFiles();
    if (segments.isEmpty()) {
        state.SkipWithError("ffmpeg could not make the segments");
        return;
    }
    QTemporaryDir folder;
    const QString ours = folder.filePath("segment-final.m4a");
    const QString theirs = folder.filePath("ffmpeg.m4a");
    for (auto _ : state) {
        const bool compared = bench::compareInTurns(
            state, "AudioMixManager", kRounds,
            [&](QString* error) {
                const bench::RunTimes run =
                    bench::timeRun(RUSAGE_SELF, [&] { return mixWithManager(segments, ours); });
                if (run.wall <= 0)
                    *error = "the mix failed";
                return run;
            },
            [&] {
                return bench::timeRun(RUSAGE_CHILDREN,
                                      [&] { return mixWithFfmpeg(segments, folder.filePath("list.txt"), theirs); });
            });
        if (!compared)
            return;
        for (const QString& output : {ours, theirs}) {
            if (!lastsTheHour(output)) {
                state.SkipWithError(qPrintable(output + " does not last the hour"));
                return;
            }
        }
    }
}
BENCHMARK(BM_AudioMixVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
