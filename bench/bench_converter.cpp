// The converter's job queue against FFmpeg's own program on the same batch:
// four 30 s 1920x1080 30 fps H.264/AAC movies become 1280x720 MP4 files,
// once through ConvertDataManager (each job probed, queued and converted by
// the engine's QVConvert, as the converter window has it done) and once by
// the `ffmpeg` program doing the four jobs one after another with the
// encoder settings of the engine's movie writer (libx264 "veryfast", the
// "HD 720P" Auto rate of 7500 kbit/s, a key frame every 30 pictures, AAC
// 128 kbit/s stereo 44.1 kHz).
//   - BM_ConverterQueueVersusFfmpeg: our seconds are the four jobs' own
//     times, each from its start to its end; the queue's pauses between
//     jobs (3 s each, then 0.3 s) are left out and reported apart as
//     pauseSeconds.
// Expected: ratio (ffmpeg's seconds over ours, each side's quickest of two
// rounds, so above 1 is faster) at least 0.95; cpuRatio compares the
// processor time spent. Every output is checked with ffprobe (H.264
// 1280x720 and AAC, 30 s); a failed check fails the benchmark.
// The engine sets up its render paths (OpenGL) even when nothing is drawn:
// run on a display, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_converter

#include "app/base/ResolutionPresets.h"
#include "app/converter/ConvertDataManager.h"
#include "bench/BenchConversion.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/TempHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace {

constexpr int kJobs = 4;
constexpr int kJobSeconds = 30;
constexpr int kRounds = 2;
// What the queue resolves for "HD 720P" at Auto from a 1920x1080 source.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kVideoKbps = 7500;
constexpr int kKeyFrameInterval = 30;

// Four distinct inputs: the pattern with a tone of its own in each.
QStringList inputs()
{
    QStringList paths;
    for (int job = 0; job < kJobs; ++job) {
        const int tone = 330 + 110 * job;
        paths << bench::benchMedia(
            QStringLiteral("converter-30s-1080p30-aac-%1.mp4").arg(tone),
            {"-f",
             "lavfi",
             "-i",
             QStringLiteral("testsrc2=size=1920x1080:rate=%1:duration=%2")
                 .arg(bench::kBenchMovieFps)
                 .arg(kJobSeconds),
             "-f",
             "lavfi",
             "-i",
             QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=%2").arg(tone).arg(kJobSeconds),
             "-c:v",
             "libx264",
             "-preset",
             "veryfast",
             "-g",
             "90",
             "-b:v",
             "6M",
             "-pix_fmt",
             "yuv420p",
             "-c:a",
             "aac",
             "-b:a",
             "128k",
             "-ac",
             "2"},
            QStringLiteral("%1 s with sound").arg(kJobSeconds));
    }
    return paths;
}

// Empty when `path` holds H.264 at 1280x720 and AAC, both 30 s long; else
// what is wrong.
QString checkOutput(const QString& path)
{
    const bench::ProbedOutput p = bench::probeOutput(path);
    if (p.videoCodec != "h264" || p.width != kWidth || p.height != kHeight)
        return QStringLiteral("video %1 %2x%3").arg(p.videoCodec).arg(p.width).arg(p.height);
    if (p.audioCodec != "aac")
        return QStringLiteral("audio %1").arg(p.audioCodec);
    if (std::abs(p.videoDuration - kJobSeconds) > 1.5 / bench::kBenchMovieFps ||
        std::abs(p.audioDuration - kJobSeconds) > 0.1)
        return QStringLiteral("lasts %1 s (video) and %2 s (sound)")
            .arg(p.videoDuration)
            .arg(p.audioDuration);
    return {};
}

// One batch through a fresh queue; the jobs' own times add up to the wall
// time, the pauses between them are kept in `pauseSeconds`.
bench::RunTimes runQueue(const QStringList& sources, const QString& folder, QStringList* outputs,
                         double* pauseSeconds, QString* error)
{
    bench::setUpConversionEngine();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QTemporaryDir listFolder;
    app::ConvertDataManager queue(listFolder.filePath("Vidlark Dedudo Converter.data"));
    queue.goableOutputParams()->setFilePath(folder);
    queue.goableOutputParams()->setQuality(app::ResolutionPresets::HD720P);

    QList<app::ConvertTaskPtr> tasks;
    for (const QString& source : sources) {
        const app::ConvertTaskPtr task =
            queue.createTaskWithFilePath(source, queue.goableOutputParams()->copy());
        task->setFileName(QFileInfo(source).completeBaseName());
        tasks << task;
    }
    const auto probed = [&] {
        for (const app::ConvertTaskPtr& task : tasks) {
            if (!task->inputParams() || task->inputParams()->customVideoSize().isEmpty())
                return false;
        }
        return true;
    };
    for (QElapsedTimer waited; !probed();) {
        if (!waited.isValid())
            waited.start();
        if (waited.elapsed() > 60000) {
            *error = QStringLiteral("the probes did not answer");
            return {};
        }
        bench::spin(10);
    }

    // Each job from the status change that starts it to its finish.
    QElapsedTimer clock;
    std::map<const void*, qint64> started;
    double jobSeconds = 0;
    int ended = 0;
    bool failed = false;
    auto& center = platform::NotificationCenter::defaultCenter();
    const platform::ObserverToken starts = center.addObserverForName(
        app::ConvertDataManager::kConvertStatusChangeNoti, nullptr, [&](const platform::Notification& note) {
            for (const app::ConvertTaskPtr& task : tasks) {
                if (task.get() == note.object && task->status() == app::ConvertTask::Converting)
                    started[note.object] = clock.nsecsElapsed();
            }
        });
    const platform::ObserverToken ends = center.addObserverForName(
        app::ConvertDataManager::kConvertFinishNotification, nullptr,
        [&](const platform::Notification& note) {
            jobSeconds += double(clock.nsecsElapsed() - started[note.object]) / 1e9;
            ++ended;
            for (const app::ConvertTaskPtr& task : tasks)
                failed |= task.get() == note.object && task->status() != app::ConvertTask::Succeeded;
        });

    const double cpuBefore = bench::cpuSeconds(RUSAGE_SELF);
    clock.start();
    for (const app::ConvertTaskPtr& task : tasks)
        queue.startConvertWithTask(task);
    while (ended < kJobs || queue.isConverting())
        bench::spin(5);
    const double wall = double(clock.nsecsElapsed()) / 1e9;
    if (failed) {
        *error = QStringLiteral("a conversion failed");
        return {};
    }
    *pauseSeconds = wall - jobSeconds;
    outputs->clear();
    for (const app::ConvertTaskPtr& task : tasks)
        *outputs << task->outputParams()->filePath();
    return {jobSeconds, bench::cpuSeconds(RUSAGE_SELF) - cpuBefore};
}

// The same four jobs by the `ffmpeg` program, one after another.
bench::RunTimes runFfmpegBatch(const QStringList& sources, const QString& folder)
{
    QDir().mkpath(folder);
    return bench::timeRun(RUSAGE_CHILDREN, [&] {
        for (const QString& source : sources) {
            const QString output = folder + "/" + QFileInfo(source).completeBaseName() + ".mp4";
            const QStringList arguments{"-y",
                                        "-i",
                                        source,
                                        "-vf",
                                        QStringLiteral("scale=%1:%2").arg(kWidth).arg(kHeight),
                                        "-c:v",
                                        "libx264",
                                        "-preset",
                                        "veryfast",
                                        "-g",
                                        QString::number(kKeyFrameInterval),
                                        "-b:v",
                                        QStringLiteral("%1k").arg(kVideoKbps),
                                        "-pix_fmt",
                                        "yuv420p",
                                        "-c:a",
                                        "aac",
                                        "-b:a",
                                        "128k",
                                        "-ar",
                                        "44100",
                                        "-ac",
                                        "2",
                                        output};
            if (!bench::runFfmpeg(arguments))
                return false;
        }
        return true;
    });
}

void BM_ConverterQueueVersusFfmpeg(benchmark::State& state)
{
    bench::application();
    const QStringList sources = inputs();
    if (sources.contains(QString())) {
        state.SkipWithError("ffmpeg could not make the inputs");
        return;
    }
    // The queue's recent list and the recordings list are the user's: keep
    // them out of the real home.
    vdtest::TempHome home;
    QTemporaryDir folder;
    const QString ours = folder.filePath("queue");
    const QString theirs = folder.filePath("ffmpeg");
    for (auto _ : state) {
        QStringList outputs;
        double pauses = 0;
        if (!bench::compareInTurns(
                state, "converter queue", kRounds,
                [&](QString* error) { return runQueue(sources, ours, &outputs, &pauses, error); },
                [&] { return runFfmpegBatch(sources, theirs); }))
            return;
        QStringList checked = outputs;
        for (const QString& source : sources)
            checked << theirs + "/" + QFileInfo(source).completeBaseName() + ".mp4";
        for (const QString& output : checked) {
            const QString problem = checkOutput(output);
            if (!problem.isEmpty()) {
                state.SkipWithError(qPrintable(QFileInfo(output).fileName() + ": " + problem));
                return;
            }
        }
        state.counters["pauseSeconds"] = pauses;
        std::fprintf(stderr, "pauses between the queue's jobs: %.2f s\n", pauses);
    }
}
BENCHMARK(BM_ConverterQueueVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
