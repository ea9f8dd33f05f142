#pragma once

// What the benchmark programs share: their application object, waits on the
// event loop, helper copies of the program, and the `ffmpeg` program's
// arguments that grab the display and encode it as the recorder does, the
// CPU time a run costs, and the movies the decoding benchmarks read.

#include "platform/media/MovieWriter.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace bench {

// The program's application object, made on first use.
inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "vidlark-dedudo-bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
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

// A 1080p H.264 test pattern of `seconds` at 4 Mbit/s (as a screen
// recording), a key frame every 90 frames, made once with ffmpeg and kept
// beside the program in "bench-media" (an hour takes some minutes to make).
// Empty when ffmpeg fails.
inline QString benchMovie(const QString& name, int seconds, const QString& preset)
{
    const QString folder = QFileInfo("/proc/self/exe").canonicalPath() + "/bench-media";
    const QString path = folder + "/" + name;
    if (QFile::exists(path))
        return path;
    QDir().mkpath(folder);
    std::fprintf(stderr, "making %s (%d s)...\n", qPrintable(path), seconds);
    const QString partial = path + ".partial.mp4";
    if (!runFfmpeg(
            {"-y", "-f", "lavfi", "-i",
             QStringLiteral("testsrc2=size=1920x1080:rate=%1:duration=%2").arg(kBenchMovieFps).arg(seconds),
             "-c:v", "libx264", "-preset", preset, "-g", "90", "-b:v", "4M", "-pix_fmt", "yuv420p",
             partial}) ||
        !QFile::rename(partial, path))
        return {};
    return path;
}

// The hour of 1080p30 the seek and thumbnail benchmarks read.
inline QString hourLongBenchMovie()
{
    return benchMovie("seek-1h-1080p30.mp4", 3600, "ultrafast");
}

} // namespace bench
