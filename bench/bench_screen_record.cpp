// Records 10 s of the 1920x1080 display at 30 fps with the recorder's default
// quality (1080p box, compression level 0: 1920 × 1080 × 2 bits per second,
// a key frame at least every 90 frames), then has the `ffmpeg` program record
// the same display with the same encoder settings, and reports for each the
// frames in the file over the frames expected, the distinct pictures among
// them (a repeat fills the place of a missed picture) and the CPU seconds
// used. Ours is expected to hold the time from the start request to the
// moment the stop takes effect, measured; the `ffmpeg` program its 10 s.
// A second copy of this program paints a moving pattern on the display
// meanwhile, so that both recorders see changing pictures and neither pays
// for the painting. Run by hand under an X display, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_screen_record

#include "app/capture/ScreenRecorder.h"
#include "bench/BenchSupport.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/PixelBuffer.h"

#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>

#include <sys/resource.h>

namespace {

constexpr int kSeconds = 10;
constexpr int kFps = 30;

double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Paints full-screen colour halves with a bar that moves every frame.
class MovingPattern : public QWidget
{
public:
    MovingPattern()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(0, 0, 1920, 1080);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_x = (m_x + 12) % width();
            update();
        });
        m_timer.start(1000 / kFps);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(0, 0, width() / 2, height(), QColor(200, 40, 40));
        p.fillRect(width() / 2, 0, width() / 2, height(), QColor(40, 40, 200));
        p.fillRect(m_x, 0, 120, height(), QColor(40, 200, 40));
    }

private:
    QTimer m_timer;
    int m_x = 0;
};

struct FrameCounts
{
    qint64 frames = 0;   // in the file, repeats of a late picture included
    qint64 distinct = 0; // pictures that differ from the one before
};

// The moving bar changes every picture the painter shows, so a frame equal
// to the one before is a repeat that stands in for a missed picture.
FrameCounts frameCounts(const QString& path)
{
    FrameCounts counts;
    quint64 previous = 0;
    platform::media::MediaAsset::readVideoFrames(
        path, [&](const platform::media::PixelBufferPtr& frame, double) {
            platform::media::PixelBufferLock lock(frame, platform::media::PixelBuffer::ReadOnly);
            // One row through the middle, where the bar passes.
            const uint8_t* row = frame->baseAddress() + qsizetype(frame->height() / 2) * frame->bytesPerRow();
            quint64 hash = 1469598103934665603ull;
            for (int i = 0; i < frame->bytesPerRow(); ++i)
                hash = (hash ^ row[i]) * 1099511628211ull;
            if (counts.frames == 0 || hash != previous)
                ++counts.distinct;
            previous = hash;
            ++counts.frames;
            return true;
        });
    return counts;
}

void BM_ScreenRecordVersusFfmpeg(benchmark::State& state)
{
    bench::application();
    QTemporaryDir dir;
    QProcess pattern;
    bench::startHelperCopy(pattern, "VD_BENCH_PATTERN", "1");
    bench::spin(1500);

    for (auto _ : state) {
        // Ours: the screen recorder as the recorder window drives it.
        app::ScreenRecorder recorder;
        recorder.setDefaultSavePath(dir.path());
        recorder.setFps(kFps);
        recorder.startSessionWithDisplayID(0, QList<app::ScreenRecorder::Device>{}, {}, false, {});
        // Read while the session runs: the settings go with its movie output.
        const auto settings = recorder.movieVideoSettings();
        if (settings.averageBitRate <= 0 || settings.maxKeyFrameInterval <= 0) {
            state.SkipWithError("the recorder's encoder settings are not set");
            break;
        }
        bench::spin(500);
        QString ours;
        bool done = false;
        const double cpuBefore = cpuSeconds(RUSAGE_SELF);
        const auto startRequested = std::chrono::steady_clock::now();
        recorder.startRecordScreenWithComplention([&](const QUrl& video, const QUrl&, const auto&) {
            ours = video.toLocalFile();
            done = true;
        });
        bench::spin(kSeconds * 1000 - 1000); // the stop closes the file one second later
        const double recordedSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - startRequested).count() + 1.0;
        recorder.stopRecording();
        while (!done)
            bench::spin(50);
        const double ourCpu = cpuSeconds(RUSAGE_SELF) - cpuBefore;
        recorder.stopSession();

        // The ffmpeg program with the same grab and encoder settings.
        const QString theirs = dir.filePath("ffmpeg.mp4");
        QProcess ffmpeg;
        const double childBefore = cpuSeconds(RUSAGE_CHILDREN);
        ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} +
                                   bench::ffmpegDisplayInput(kFps) +
                                   QStringList{"-t", QString::number(kSeconds)} +
                                   bench::ffmpegVideoEncoding(settings) + QStringList{theirs});
        while (ffmpeg.state() != QProcess::NotRunning)
            bench::spin(50);
        const double theirCpu = cpuSeconds(RUSAGE_CHILDREN) - childBefore;

        const double ourExpected = recordedSeconds * kFps;
        const double theirExpected = kSeconds * kFps;
        const FrameCounts ourCounts = frameCounts(ours);
        const FrameCounts theirCounts = frameCounts(theirs);
        state.counters["ours_frames_ratio"] = ourCounts.frames / ourExpected;
        state.counters["ours_distinct_ratio"] = ourCounts.distinct / ourExpected;
        state.counters["ours_cpu_s"] = ourCpu;
        state.counters["ffmpeg_frames_ratio"] = theirCounts.frames / theirExpected;
        state.counters["ffmpeg_distinct_ratio"] = theirCounts.distinct / theirExpected;
        state.counters["ffmpeg_cpu_s"] = theirCpu;
        state.counters["cpu_ratio"] = theirCpu > 0 ? ourCpu / theirCpu : 0;
    }
    pattern.kill();
    pattern.waitForFinished();
}

BENCHMARK(BM_ScreenRecordVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

// The pattern painter: the same program, started with VD_BENCH_PATTERN=1.
struct PatternMode
{
    PatternMode()
    {
        if (qEnvironmentVariable("VD_BENCH_PATTERN") != "1")
            return;
        bench::application();
        MovingPattern window;
        window.show();
        QApplication::exec();
        std::exit(0);
    }
} patternMode;

} // namespace
