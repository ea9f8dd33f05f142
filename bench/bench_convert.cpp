// The in-process command runner against FFmpeg's own program on the same
// conversion:
//   - BM_RunCmdVersusFfmpeg converts 60 s of 1920x1080 30 fps H.264 with AAC
//     sound to 1280x720 libx264 and AAC, once through FFMpegCommand::runCmd
//     and once through the `ffmpeg` program, with the same arguments (preset,
//     bit rates, encoder threads). Expected: ratio (ffmpeg's seconds over
//     ours, so above 1 is faster) at least 0.95. Both outputs are checked
//     with ffprobe (an H.264 1280x720 stream and an AAC stream, the length of
//     the input within a frame, sound starting within an audio frame of the
//     picture); a failed check fails the benchmark.
//   - BM_QVConvertVersusFfmpeg converts the same movie to the same size and
//     bit rate through the converter's whole road (QVConvert: a one-clip
//     project exported by the movie writer, libx264 "veryfast", a key frame
//     every 30 pictures) and through the `ffmpeg` program with those
//     encoder settings. Expected: ratio at least 0.95. Both outputs are
//     checked as above. Needs a display for the engine's OpenGL set-up
//     (xvfb-run), though the plain clip is not drawn.
// The input is made once with ffmpeg and kept beside this program
// ("bench-media", see BenchSupport.h). Run by hand:
//   build/bench/bench_convert

#include "bench/BenchConversion.h"
#include "engine/export/FFMpegCommand.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int kSeconds = bench::kConversionSeconds;

// The conversion both sides run, after "-i input".
QStringList conversionArguments(const QString& output)
{
    return {"-vf",     "scale=1280:720", "-c:v", "libx264", "-preset", "veryfast", "-b:v", "2500k", "-threads", "4",
            "-c:a",    "aac",            "-b:a", "128k",    "-y",      output};
}

struct Probed
{
    QString videoCodec, audioCodec;
    int width = 0, height = 0;
    double videoStart = 0, audioStart = 0, videoDuration = 0, audioDuration = 0;
    int audioFrameSamples = 1024, sampleRate = 44100;
};

Probed probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_streams", "-of", "json", path});
    ffprobe.waitForFinished(-1);
    Probed probed;
    const QJsonArray streams = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object()["streams"].toArray();
    for (const QJsonValue& value : streams) {
        const QJsonObject stream = value.toObject();
        if (stream["codec_type"].toString() == "video") {
            probed.videoCodec = stream["codec_name"].toString();
            probed.width = stream["width"].toInt();
            probed.height = stream["height"].toInt();
            probed.videoStart = stream["start_time"].toString().toDouble();
            probed.videoDuration = stream["duration"].toString().toDouble();
        } else if (stream["codec_type"].toString() == "audio") {
            probed.audioCodec = stream["codec_name"].toString();
            probed.audioStart = stream["start_time"].toString().toDouble();
            probed.audioDuration = stream["duration"].toString().toDouble();
            probed.sampleRate = stream["sample_rate"].toString().toInt();
        }
    }
    return probed;
}

// Empty when the output is what the conversion must give, else what is wrong.
QString checkOutput(const QString& path)
{
    const Probed p = probe(path);
    const double frame = 1.0 / bench::kBenchMovieFps;
    const double audioFrame = double(p.audioFrameSamples) / std::max(p.sampleRate, 1);
    if (p.videoCodec != "h264" || p.width != 1280 || p.height != 720)
        return QStringLiteral("video %1 %2x%3").arg(p.videoCodec).arg(p.width).arg(p.height);
    if (p.audioCodec != "aac")
        return QStringLiteral("audio %1").arg(p.audioCodec);
    if (std::abs(p.videoDuration - kSeconds) > frame)
        return QStringLiteral("video lasts %1 s").arg(p.videoDuration);
    if (std::abs(p.audioDuration - kSeconds) > audioFrame + frame)
        return QStringLiteral("audio lasts %1 s").arg(p.audioDuration);
    if (std::abs(p.audioStart - p.videoStart) > audioFrame)
        return QStringLiteral("audio starts %1 s after the video").arg(p.audioStart - p.videoStart);
    return {};
}

// Checks both outputs (a failed check fails the benchmark) and reports the
// mean seconds of each side and their ratio.
void reportRuns(benchmark::State& state, const QStringList& outputs,
                const std::function<QString(const QString&)>& check, double oursSeconds, double theirsSeconds)
{
    for (const QString& output : outputs) {
        const QString problem = check(output);
        if (!problem.isEmpty()) {
            state.SkipWithError(qPrintable(QFileInfo(output).fileName() + ": " + problem));
            return;
        }
    }
    const double runs = double(state.iterations());
    state.counters["oursSeconds"] = oursSeconds / runs;
    state.counters["ffmpegSeconds"] = theirsSeconds / runs;
    state.counters["ratio"] = theirsSeconds / oursSeconds;
}

void BM_RunCmdVersusFfmpeg(benchmark::State& state)
{
    bench::application();
    const QString input = bench::conversionInput();
    if (input.isEmpty()) {
        state.SkipWithError("could not make the input");
        return;
    }
    QTemporaryDir folder;
    const QString ours = folder.filePath("ours.mp4");
    const QString theirs = folder.filePath("ffmpeg.mp4");
    double oursSeconds = 0;
    double theirsSeconds = 0;
    // The sides take turns at going first, so a machine getting busier or
    // quieter during the run weighs on both alike.
    bool oursFirst = true;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const bool runOurs = (side == 0) == oursFirst;
            QElapsedTimer timer;
            timer.start();
            if (runOurs) {
                const auto outcome = engine::FFMpegCommand::create()->runCmd(
                    QStringList{"ffmpeg", "-hide_banner", "-loglevel", "error", "-i", input} +
                    conversionArguments(ours));
                oursSeconds += double(timer.nsecsElapsed()) / 1e9;
                if (outcome) {
                    state.SkipWithError("runCmd failed");
                    return;
                }
            } else {
                if (!bench::runFfmpeg(QStringList{"-i", input} + conversionArguments(theirs))) {
                    state.SkipWithError("ffmpeg failed");
                    return;
                }
                theirsSeconds += double(timer.nsecsElapsed()) / 1e9;
            }
        }
        oursFirst = !oursFirst;
    }
    reportRuns(state, {ours, theirs}, checkOutput, oursSeconds, theirsSeconds);
}

void BM_QVConvertVersusFfmpeg(benchmark::State& state)
{
    bench::application();
    const QString input = bench::conversionInput();
    if (input.isEmpty()) {
        state.SkipWithError("could not make the input");
        return;
    }
    bench::ConversionSettings settings;
    settings.videoKbps = 2500;
    QTemporaryDir folder;
    const QString ours = folder.filePath("qvconvert.mp4");
    const QString theirs = folder.filePath("ffmpeg.mp4");
    const QStringList ffmpegArguments{"-y",   "-i",      input, "-vf", "scale=1280:720", "-c:v", "libx264",
                                      "-preset", "veryfast", "-g", "30", "-b:v", "2500k", "-pix_fmt", "yuv420p",
                                      "-c:a", "aac", "-b:a", "128k", "-ar", "44100", "-ac", "2", theirs};
    double oursSeconds = 0;
    double theirsSeconds = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == oursFirst) {
                const bench::ConversionRun run = bench::runQVConvert(input, ours, settings);
                if (run.wall <= 0) {
                    state.SkipWithError(qPrintable("QVConvert: " + run.error));
                    return;
                }
                oursSeconds += run.wall;
            } else {
                const bench::ConversionRun run = bench::runFfmpegTimed(ffmpegArguments);
                if (run.wall <= 0) {
                    state.SkipWithError("ffmpeg failed");
                    return;
                }
                theirsSeconds += run.wall;
            }
        }
        oursFirst = !oursFirst;
    }
    reportRuns(
        state, {ours, theirs}, [&settings](const QString& output) { return bench::checkConversion(output, settings); },
        oursSeconds, theirsSeconds);
}

} // namespace

BENCHMARK(BM_RunCmdVersusFfmpeg)->Unit(benchmark::kSecond)->Iterations(4)->UseRealTime();
BENCHMARK(BM_QVConvertVersusFfmpeg)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();
