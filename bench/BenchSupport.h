#pragma once

// What the benchmark programs share: their application object, waits on the
// event loop, helper copies of the program, and the `ffmpeg` program's
// arguments that grab the display and encode it as the recorder does, the
// CPU time a run costs, and the media the benchmarks read (made once by
// ffmpeg and kept beside the program).

#include "platform/media/MovieWriter.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

namespace bench {

namespace detail {
inline QApplication*& applicationSlot()
{
    static QApplication* app = nullptr;
    return app;
}
} // namespace detail

// The program's application object, made on first use. The programs' own
// main (BenchMain.cpp) ends it once the benchmarks have run, before the
// statics go: destroyed among them, its clean-up (the GL thread's end among
// it) would run after Qt's own statics are gone, and never destroyed, the GL
// thread would still be running while they go.
inline QApplication& application()
{
    QApplication*& app = detail::applicationSlot();
    if (!app) {
        static int argc = 1;
        static char name[] = "vidlark-dedudo-bench";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
    }
    return *app;
}

// Ends the application object, when one was made.
inline void endApplication()
{
    delete detail::applicationSlot();
    detail::applicationSlot() = nullptr;
}

// "--seconds N" (or "--seconds=N") on the command line: how long a
// benchmark that runs in real time runs, where it allows a shorter run.
inline std::optional<int>& secondsOption()
{
    static std::optional<int> seconds;
    return seconds;
}

// Takes this program's own options off the command line, before Google
// Benchmark reads what is left.
inline void takeOwnOptions(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument = argv[i];
        if (argument == "--seconds" && i + 1 < argc)
            secondsOption() = QByteArray(argv[++i]).toInt();
        else if (argument.startsWith("--seconds="))
            secondsOption() = argument.mid(int(sizeof "--seconds=") - 1).toInt();
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

// Runs the event loop for `ms` milliseconds without waking in between, so the
// waiting costs the measured process nothing.
inline void spin(qint64 ms)
{
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(ms), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU seconds, user and system, of this process (RUSAGE_SELF) or of its
// children that have been waited for (RUSAGE_CHILDREN).
inline double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall-clock and CPU seconds of one run; wall 0 when it failed.
struct RunTimes
{
    double wall = 0;
    double cpu = 0;
};

// Times `work`, counting the CPU of this process (RUSAGE_SELF) or of the
// children it waited for (RUSAGE_CHILDREN); wall 0 when `work` failed.
inline RunTimes timeRun(int who, const std::function<bool()>& work)
{
    const double cpuBefore = cpuSeconds(who);
    const auto start = std::chrono::steady_clock::now();
    if (!work())
        return {};
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    return {wall.count(), cpuSeconds(who) - cpuBefore};
}

// The machine is shared, so our side and the reference take turns for
// `rounds` rounds and each keeps its quickest; the counters ourSeconds,
// ffmpegSeconds, ratio (theirs over ours) and cpuRatio get the result.
// `ours` explains a failure through its argument. False, with the benchmark
// skipped, when a run fails.
inline bool compareInTurns(benchmark::State& state, const char* ourName, int rounds,
                           const std::function<RunTimes(QString* error)>& ours,
                           const std::function<RunTimes()>& reference)
{
    RunTimes best{1e9, 1e9};
    RunTimes referenceBest{1e9, 1e9};
    for (int round = 0; round < rounds; ++round) {
        QString error;
        const RunTimes run = ours(&error);
        if (run.wall <= 0) {
            state.SkipWithError(qPrintable(error));
            return false;
        }
        const RunTimes theirs = reference();
        if (theirs.wall <= 0) {
            state.SkipWithError("ffmpeg failed");
            return false;
        }
        std::fprintf(stderr, "round %d: %s %.2f s (CPU %.1f s), ffmpeg %.2f s (CPU %.1f s)\n", round, ourName,
                     run.wall, run.cpu, theirs.wall, theirs.cpu);
        best = {std::min(best.wall, run.wall), std::min(best.cpu, run.cpu)};
        referenceBest = {std::min(referenceBest.wall, theirs.wall), std::min(referenceBest.cpu, theirs.cpu)};
    }
    state.counters["ourSeconds"] = best.wall;
    state.counters["ffmpegSeconds"] = referenceBest.wall;
    state.counters["ratio"] = referenceBest.wall / best.wall;
    state.counters["cpuRatio"] = referenceBest.cpu / best.cpu;
    return true;
}

// Starts a second copy of this program with `variable` set to `value`, which
// tells the copy what to do in place of the benchmarks.
inline void startHelperCopy(QProcess& copy, const QString& variable, const QString& value)
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, value);
    copy.setProcessEnvironment(environment);
    copy.start(QCoreApplication::applicationFilePath(), {});
    copy.waitForStarted();
}

// The whole 1920x1080 display of $DISPLAY, cursor included, as an input.
inline QStringList ffmpegDisplayInput(int fps)
{
    return {
        "-f",          "x11grab", "-framerate", QString::number(fps),           "-video_size", "1920x1080",
        "-draw_mouse", "1",       "-i",         qEnvironmentVariable("DISPLAY")};
}

// The pictures encoded with the settings of the recorder's movie output.
inline QStringList ffmpegVideoEncoding(const platform::media::VideoSettings& settings)
{
    return {"-c:v",       "libx264",
            "-preset",    settings.encoderPreset,
            "-b:v",       QString::number(settings.averageBitRate),
            "-g",         QString::number(settings.maxKeyFrameInterval),
            "-pix_fmt",   "yuv420p",
            "-sws_flags", "fast_bilinear"};
}

// Runs the `ffmpeg` program quietly to its end; true when it succeeded.
inline bool runFfmpeg(const QStringList& args)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin"} + args);
    return ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

// The frame rate of the benchmark movies.
inline constexpr int kBenchMovieFps = 30;

// A file of bench media made once by ffmpeg from `args` (the output path
// follows them) and kept beside the program in "bench-media"; `what` says what
// is being made while it is. Empty when ffmpeg fails.
// The folder beside the program where bench media are kept.
inline QString benchMediaFolder()
{
    return QFileInfo("/proc/self/exe").canonicalPath() + "/bench-media";
}

inline QString benchMedia(const QString& name, const QStringList& args, const QString& what)
{
    const QString folder = benchMediaFolder();
    const QString path = folder + "/" + name;
    if (QFile::exists(path))
        return path;
    QDir().mkpath(folder);
    std::fprintf(stderr, "making %s (%s)...\n", qPrintable(path), qPrintable(what));
    // Written under another name first, so that a run cut short leaves nothing
    // that looks finished; the suffix keeps ffmpeg's choice of format.
    const QString partial = path + ".partial." + QFileInfo(name).suffix();
    if (!runFfmpeg(QStringList{"-y"} + args + QStringList{partial}) || !QFile::rename(partial, path))
        return {};
    return path;
}

// A 1080p H.264 test pattern of `seconds` at 4 Mbit/s (as a screen
// recording), a key frame every 90 frames, made once with ffmpeg and kept
// beside the program (an hour takes some minutes to make). Empty when ffmpeg
// fails.
inline QString benchMovie(const QString& name, int seconds, const QString& preset)
{
    return benchMedia(name,
                      {"-f", "lavfi", "-i",
                       QStringLiteral("testsrc2=size=1920x1080:rate=%1:duration=%2").arg(kBenchMovieFps).arg(seconds),
                       "-c:v", "libx264", "-preset", preset, "-g", "90", "-b:v", "4M", "-pix_fmt", "yuv420p"},
                      QStringLiteral("%1 s").arg(seconds));
}

// The hour of 1080p30 the seek and thumbnail benchmarks read.
inline QString hourLongBenchMovie()
{
    return benchMovie("seek-1h-1080p30.mp4", 3600, "ultrafast");
}

} // namespace bench
