// Records 10 s of the 1920x1080 display at 30 fps with the recorder's default
// quality (1080p box, compression level 0: 1920 × 1080 × 2 bits per second,
// a key frame at least every 90 frames), then has the `ffmpeg` program record
// the same display with the same encoder settings, and reports for each the
// frames in the file over the frames expected, the distinct pictures among
// them (a repeat fills the place of a missed picture) and the CPU seconds
// used (expected: ours at most ffmpeg's, at 0.99 of the frames or more). Two
// ways in for ours:
//   - BM_ScreenRecordVersusFfmpeg drives the screen recorder directly; it is
//     expected to hold the time from the start request to the moment the stop
//     takes effect, measured;
//   - BM_RecorderWindowVersusFfmpeg goes through the recorder window as a
//     user does: the whole display picked, "30fps" chosen from its menu, no
//     sound, no countdown, Record, 10 s, Record again. The window writes from
//     a moment after Record (its control bar shows first), so it is expected
//     to hold the time from then to the moment the stop takes effect; its CPU
//     seconds run from Record to the finished file. It keeps its settings in
//     a temporary home.
//   - BM_CameraWindowVersusFfmpeg records a 1920 x 1080, 30 fps test camera
//     (FFmpeg's testsrc2, paced in real time) through the camera recorder
//     window's engine, with no microphone: Record, 10 s, Record again; its
//     expected frames and CPU seconds run as the recorder window's do. The
//     `ffmpeg` program reads the same generated source with the same
//     encoder settings.
// The `ffmpeg` program is expected to hold its 10 s. Each also reports the
// peak resident memory (VmHWM) of the recording process: this one's from the
// start of its recording (the count starts over there), the `ffmpeg`
// program's over its whole run (expected: ours at most 1.1 times theirs).
// A second copy of this program paints a moving pattern on the display
// meanwhile, so that both recorders see changing pictures and neither pays
// for the painting. Run by hand under an X display, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_screen_record
// (--benchmark_filter=RecorderWindow for the window's alone).

#include "app/capture/ScreenRecorder.h"
#include "app/recorders/CameraRecorderWindow.h"
#include "app/recorders/ScreenRecorderWindow.h"
#include "app/recorders/SelectRectView.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/BasePopView.h"
#include "app/ui/PopMenu.h"
#include "bench/BenchSupport.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/PixelBuffer.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include <sys/resource.h>

namespace {

constexpr int kSeconds = 10;
constexpr int kFps = 30;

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

// The moving pattern on the display while a benchmark runs.
class PatternPainter
{
public:
    PatternPainter()
    {
        bench::startHelperCopy(m_copy, "VD_BENCH_PATTERN", "1");
        bench::spin(1500);
    }
    ~PatternPainter()
    {
        m_copy.kill();
        m_copy.waitForFinished();
    }

private:
    QProcess m_copy;
};

// Peak resident memory in MiB of a running process ("self" for this one), as
// its /proc status reports it; 0 when it cannot be read.
double peakResidentMiB(const QString& pid)
{
    std::ifstream status(QStringLiteral("/proc/%1/status").arg(pid).toStdString());
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0; // in kB
    }
    return 0;
}

// Starts this process's peak resident memory over from what it holds now,
// so that what came before the recording does not count.
void restartPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A recorded file, the frames its recorded time holds, the CPU seconds that
// recording cost and the peak resident memory of the process meanwhile.
struct Recording
{
    QString path;
    double expectedFrames = 0;
    double cpuSeconds = 0;
    double peakMiB = 0;
};

// The ffmpeg program with the same source and encoder settings, for
// kSeconds; the source is the display unless another input is given.
Recording recordWithFfmpeg(const QString& path, const platform::media::VideoSettings& settings,
                           const QStringList& input = bench::ffmpegDisplayInput(kFps))
{
    QProcess ffmpeg;
    const double childBefore = bench::cpuSeconds(RUSAGE_CHILDREN);
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + input +
                               QStringList{"-t", QString::number(kSeconds)} +
                               bench::ffmpegVideoEncoding(settings) + QStringList{path});
    const QString pid = QString::number(ffmpeg.processId());
    // The peak only grows: the last reading before the program ends is its
    // peak, give or take its closing moments.
    double peakMiB = 0;
    while (ffmpeg.state() != QProcess::NotRunning) {
        peakMiB = std::max(peakMiB, peakResidentMiB(pid));
        bench::spin(50);
    }
    return {path, double(kSeconds * kFps), bench::cpuSeconds(RUSAGE_CHILDREN) - childBefore, peakMiB};
}

void reportAgainstFfmpeg(benchmark::State& state, const Recording& ours, const Recording& theirs)
{
    const FrameCounts ourCounts = frameCounts(ours.path);
    const FrameCounts theirCounts = frameCounts(theirs.path);
    state.counters["ours_frames_ratio"] = ourCounts.frames / ours.expectedFrames;
    state.counters["ours_distinct_ratio"] = ourCounts.distinct / ours.expectedFrames;
    state.counters["ours_cpu_s"] = ours.cpuSeconds;
    state.counters["ffmpeg_frames_ratio"] = theirCounts.frames / theirs.expectedFrames;
    state.counters["ffmpeg_distinct_ratio"] = theirCounts.distinct / theirs.expectedFrames;
    state.counters["ffmpeg_cpu_s"] = theirs.cpuSeconds;
    state.counters["cpu_ratio"] = theirs.cpuSeconds > 0 ? ours.cpuSeconds / theirs.cpuSeconds : 0;
    state.counters["ours_peak_MiB"] = ours.peakMiB;
    state.counters["ffmpeg_peak_MiB"] = theirs.peakMiB;
    state.counters["peak_ratio"] = theirs.peakMiB > 0 ? ours.peakMiB / theirs.peakMiB : 0;
}

// The encoder settings are not known until a session runs.
bool encoderSettingsSet(const platform::media::VideoSettings& settings)
{
    return settings.averageBitRate > 0 && settings.maxKeyFrameInterval > 0;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ScreenRecordVersusFfmpeg(benchmark::State& state)
{
    bench::application();
    QTemporaryDir dir;
    PatternPainter pattern;

    for (auto _ : state) {
        // Ours: the screen recorder as the recorder window drives it.
        app::ScreenRecorder recorder;
        recorder.setDefaultSavePath(dir.path());
        recorder.setFps(kFps);
        recorder.startSessionWithDisplayID(0, QList<app::ScreenRecorder::Device>{}, {}, false, {});
        // Read while the session runs: the settings go with its movie output.
        const auto settings = recorder.movieVideoSettings();
        if (!encoderSettingsSet(settings)) {
            state.SkipWithError("the recorder's encoder settings are not set");
            break;
        }
        bench::spin(500);
        Recording ours;
        bool done = false;
        restartPeakResident();
        const double cpuBefore = bench::cpuSeconds(RUSAGE_SELF);
        const auto startRequested = std::chrono::steady_clock::now();
        recorder.startRecordScreenWithComplention([&](const QUrl& video, const QUrl&, const auto&) {
            ours.path = video.toLocalFile();
            done = true;
        });
        bench::spin(kSeconds * 1000 - 1000); // the stop closes the file one second later
        ours.expectedFrames = (secondsSince(startRequested) + 1.0) * kFps;
        recorder.stopRecording();
        while (!done)
            bench::spin(50);
        ours.cpuSeconds = bench::cpuSeconds(RUSAGE_SELF) - cpuBefore;
        ours.peakMiB = peakResidentMiB(QStringLiteral("self"));
        recorder.stopSession();

        reportAgainstFfmpeg(state, ours, recordWithFfmpeg(dir.filePath("ffmpeg.mp4"), settings));
    }
}

// Picks an entry of one of the recorder window's menus as the user does:
// opens its list and clicks the entry's row.
bool chooseMenuEntry(app::BasePopView* menu, const QString& entry)
{
    const qsizetype index = menu->items().indexOf(entry);
    if (index < 0)
        return false;
    menu->itemAction();
    if (!menu->popMenu() || !menu->popMenu()->rowView(int(index)))
        return false;
    vdtest::click(menu->popMenu()->rowView(int(index)));
    return menu->indexOfSelected() == quint64(index);
}

void BM_RecorderWindowVersusFfmpeg(benchmark::State& state)
{
    bench::application();
    // The window keeps its choices in the user's settings: give it its own.
    vdtest::TempHome home;
    app::GeneralSettings::defaults().setShowTimerAnimated(false);
    QTemporaryDir dir;
    PatternPainter pattern;

    for (auto _ : state) {
        // Ours: the recorder window, as the home opens it and the user drives it.
        Recording ours;
        bool done = false;
        std::unique_ptr<app::ScreenRecorderWindow> window(app::ScreenRecorderWindow::window());
        window->setIsHaveAudioPrivity(true);
        window->setComplention([&](const QUrl& video, const QUrl&, const auto&) {
            ours.path = video.toLocalFile();
            done = true;
        });
        window->start();
        // Pictures only, as the ffmpeg program records them.
        window->setRecordType(0);
        window->setAudioDevice(std::nullopt);
        window->selectView()->selectCropRect(QRectF(QPointF(0, 0), QSizeF(window->size())));
        if (window->size() != QSize(1920, 1080) || !chooseMenuEntry(window->fpsSelectPop(), "30fps") ||
            window->selectFPS() != "30fps") {
            state.SkipWithError("the recorder window did not take the whole 1080p display at 30fps");
            break;
        }
        bench::spin(500);

        restartPeakResident();
        const double cpuBefore = bench::cpuSeconds(RUSAGE_SELF);
        const auto recordPressed = std::chrono::steady_clock::now();
        window->recordAction();
        // The window writes once its control bar has shown.
        while (!(window->recorder() && window->recorder()->isRecording()) &&
               secondsSince(recordPressed) < kSeconds)
            bench::spin(10);
        if (!window->recorder() || !window->recorder()->isRecording()) {
            state.SkipWithError("the recorder window did not start writing");
            break;
        }
        const auto writingStarted = std::chrono::steady_clock::now();
        const auto settings = window->recorder()->movieVideoSettings();
        bench::spin(qint64((kSeconds - secondsSince(recordPressed)) * 1000));
        // The stop closes the file one second later.
        ours.expectedFrames = (secondsSince(writingStarted) + 1.0) * kFps;
        window->recordAction();
        while (!done)
            bench::spin(50);
        ours.cpuSeconds = bench::cpuSeconds(RUSAGE_SELF) - cpuBefore;
        ours.peakMiB = peakResidentMiB(QStringLiteral("self"));
        window.reset();
        // The window's callouts close with deleteLater(), which outside an
        // event handler waits for an explicit call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (ours.path.isEmpty() || !encoderSettingsSet(settings) || settings.size != QSize(1920, 1080)) {
            state.SkipWithError("the recorder window did not record a 1080p movie");
            break;
        }

        reportAgainstFfmpeg(state, ours, recordWithFfmpeg(dir.filePath("ffmpeg.mp4"), settings));
    }
}

void BM_CameraWindowVersusFfmpeg(benchmark::State& state)
{
    using platform::media::CaptureDeviceRegistry;
    bench::application();
    vdtest::TempHome home;
    QTemporaryDir dir;
    const platform::media::CaptureDevicePtr camera = CaptureDeviceRegistry::makeTestDevice(
        QStringLiteral("bench-camera"), QStringLiteral("Bench Camera"), platform::media::MediaType::Video,
        QSize(1920, 1080), kFps);
    CaptureDeviceRegistry::addDevice(camera);

    for (auto _ : state) {
        Recording ours;
        bool done = false;
        std::unique_ptr<app::CameraRecorderWindow> window(app::CameraRecorderWindow::window());
        window->setComplention([&](const QUrl& video, const QUrl&, const auto&) {
            ours.path = video.toLocalFile();
            done = true;
        });
        window->setVideoDevice(camera);
        window->start();
        // Pictures only, as the ffmpeg program records them.
        window->setAudioDevice(nullptr);
        const auto opened = std::chrono::steady_clock::now();
        while (!window->audioRecordBtn()->isEnabled() && secondsSince(opened) < kSeconds)
            bench::spin(20);
        if (!window->audioRecordBtn()->isEnabled()) {
            state.SkipWithError("the camera window's session did not start");
            break;
        }
        bench::spin(500);

        restartPeakResident();
        const double cpuBefore = bench::cpuSeconds(RUSAGE_SELF);
        const auto recordPressed = std::chrono::steady_clock::now();
        window->recordAction();
        const auto settings = window->recorder()->movieVideoSettings();
        bench::spin(kSeconds * 1000 - 1000); // the stop closes the file one second later
        ours.expectedFrames = (secondsSince(recordPressed) + 1.0) * kFps;
        window->recordAction();
        while (!done)
            bench::spin(50);
        ours.cpuSeconds = bench::cpuSeconds(RUSAGE_SELF) - cpuBefore;
        ours.peakMiB = peakResidentMiB(QStringLiteral("self"));
        window.reset();
        if (ours.path.isEmpty() || !encoderSettingsSet(settings) || settings.size != QSize(1920, 1080)) {
            state.SkipWithError("the camera window did not record a 1080p movie");
            break;
        }
        const QStringList sameSource{"-f", "lavfi", "-i", camera->source().url};
        reportAgainstFfmpeg(state, ours, recordWithFfmpeg(dir.filePath("ffmpeg.mp4"), settings, sameSource));
    }
    CaptureDeviceRegistry::removeDevice(camera->uniqueID());
}

BENCHMARK(BM_ScreenRecordVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RecorderWindowVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CameraWindowVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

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
