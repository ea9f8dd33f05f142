// Measures how far sound and picture of a long display recording drift apart,
// and what the recorder costs in memory next to the `ffmpeg` program.
//
// A second copy of this program shows a window over the whole display that
// flashes white for 0.1 s (black otherwise) and plays a 0.1 s beep into the
// default sound output at the same instants, once a second, both timed by one
// clock, so the recording process pays nothing for them. It checks itself:
// the mean times from a tick to the flash read back from the display and to
// the beep heard on the output's monitor are the stimulus_ counters.
// The screen recorder records the display at 30 fps, with that monitor as its
// microphone, for 10 minutes (VD_BENCH_MINUTES sets another length), paused for
// 5 s in the middle of every minute. Meanwhile the `ffmpeg` program records the
// same display and monitor with the recorder's encoder settings, without
// pauses: in parallel, so that a run takes 10 minutes rather than 20, with both
// sharing the machine.
//
// Each file is then decoded and read in its own timeline (ffprobe tells where
// each track starts): a flash is a frame whose mean luma rises above middle
// grey, a beep the first sample louder than half the loudest after half a
// second of quiet (a beep cut short by a pause or the start is left out).
// Each flash is paired with the beep within half a second of it; the offset
// is picture time minus sound time, so at 30 fps a picture may show a flash up
// to 33 ms late. Counters, for ours_ and ffmpeg_: the largest |offset|, the
// mean offset, the drift as the slope of the offset over the file's time (ms
// per minute) and as the mean offset of the last 10 pairs less that of the
// first 10, the flashes, beeps and pairs found, and the ticks the recorded
// time held (expected). ffmpeg starts each input's times at zero, so its mean
// offset is mostly how far apart it opened them; its drift compares. And the
// peak resident memory: this process's from the start of the recording to the
// finished file (ours_rss_at_start_mb is where it started), ffmpeg's over its
// whole run.
//
// Run by hand under an X display and a sound server whose default output is a
// null sink, e.g. from the source tree (VD_BENCH_MINUTES=1 for a short run):
//   xvfb-run -a -s "-screen 0 1920x1080x24" sh -c 'export XDG_RUNTIME_DIR=$(mktemp -d)
//     pulseaudio -n -D --exit-idle-time=-1 -L module-native-protocol-unix -L module-null-sink &&
//     build/bench/bench_recording_sync; pulseaudio --kill'

#include "app/capture/ScreenRecorder.h"
#include "bench/BenchSupport.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/SoundServer.h"
#include "platform/media/CaptureDevice.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/PixelBuffer.h"
#include "support/ProcessMemory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int kSyncFps = 30;
constexpr int kPauseAtSecond = 30; // of every minute
constexpr int kPauseSeconds = 5;
constexpr double kStimulusSeconds = 0.1; // the flash and the beep
constexpr double kBeepHz = 1000;
constexpr int kBeepRate = 48000;
constexpr double kBeepBufferSeconds = 0.02;
constexpr double kPairWindowSeconds = 0.5;
constexpr int kDriftPairs = 10;

using SteadyClock = std::chrono::steady_clock;

int benchMinutes()
{
    bool ok = false;
    const int minutes = qEnvironmentVariableIntValue("VD_BENCH_MINUTES", &ok);
    return ok && minutes > 0 ? minutes : 10;
}

// The flashing window and the beeps, both placed on one steady clock: tick k
// is `k` seconds after the origin. It checks itself and writes one line a
// tick on standard output: how late after its tick a flash could first be
// read back from the display ("flash <ms>") and a beep first be heard on the
// output's monitor ("beep <ms>").
class FlashAndBeep : public QWidget
{
public:
    explicit FlashAndBeep(const QString& output)
        : m_origin(SteadyClock::now() + std::chrono::seconds(2)),
          m_beeps(
              output, kBeepFormat,
              [this](void* data, size_t bytes) {
                  fillBeeps(static_cast<float*>(data), bytes / sizeof(float));
              },
              kBeepBufferSeconds),
          m_ear(
              output + QStringLiteral(".monitor"), kBeepFormat,
              [this](const void* data, size_t bytes) {
                  listen(static_cast<const float*>(data), bytes / sizeof(float));
              },
              0.005)
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(0, 0, 1920, 1080);
        m_beeps.start();
        m_ear.start();
        scheduleFlash(0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), m_white ? Qt::white : Qt::black);
    }

private:
    static constexpr platform::audio::StreamFormat kBeepFormat{platform::audio::SampleFormat::Float32,
                                                               kBeepRate, 1};

    double secondsSinceOrigin() const
    {
        return std::chrono::duration<double>(SteadyClock::now() - m_origin).count();
    }

    static void reportLateness(const char* what, double seconds)
    {
        std::printf("%s %.3f\n", what, (seconds - std::round(seconds)) * 1000);
        std::fflush(stdout);
    }

    void scheduleFlash(int tick)
    {
        const auto wait = std::chrono::milliseconds(std::llround((tick - secondsSinceOrigin()) * 1000));
        QTimer::singleShot(
            std::max(wait, std::chrono::milliseconds(0)), Qt::PreciseTimer, this, [this, tick] {
                m_white = true;
                repaint();
                reportLateness("flash", whiteOnDisplayAt());
                QTimer::singleShot(std::chrono::milliseconds(std::lround(kStimulusSeconds * 1000)),
                                   Qt::PreciseTimer, this, [this] {
                                       m_white = false;
                                       repaint();
                                   });
                scheduleFlash(tick + 1);
            });
    }

    // Reads one pixel back until the display shows the flash.
    double whiteOnDisplayAt() const
    {
        for (;;) {
            const QImage pixel = screen()->grabWindow(0, width() / 2, height() / 2, 1, 1).toImage();
            const double now = secondsSinceOrigin();
            if (pixel.isNull() || qGray(pixel.pixel(0, 0)) > 128)
                return now;
        }
    }

    // On the sound server's thread. The server asks for what its buffer lacks,
    // so the first new sample sounds once the rest it holds has played.
    void fillBeeps(float* out, size_t frames)
    {
        const double held = std::max(0.0, kBeepBufferSeconds - double(frames) / kBeepRate);
        const double first = secondsSinceOrigin() + held;
        for (size_t i = 0; i < frames; ++i) {
            const double t = first + double(i) / kBeepRate;
            const double phase = t - std::floor(t);
            out[i] =
                t >= 0 && phase < kStimulusSeconds ? float(0.5 * std::sin(2 * M_PI * kBeepHz * phase)) : 0.f;
        }
    }

    // On the sound server's thread: the monitor's sound as it arrives.
    void listen(const float* samples, size_t frames)
    {
        const double now = secondsSinceOrigin();
        for (size_t i = 0; i < frames; ++i) {
            if (std::fabs(samples[i]) < 0.25f)
                continue;
            if (now - m_lastHeard > kPairWindowSeconds)
                reportLateness("beep", now);
            m_lastHeard = now;
        }
    }

    const SteadyClock::time_point m_origin;
    platform::audio::PlaybackStream m_beeps;
    platform::audio::RecordStream m_ear;
    bool m_white = false;
    double m_lastHeard = -1; // the sound server's thread only
};

// The `ffmpeg` program recording the display and a sound source with the
// recorder's encoder settings, started without Qt so that its resource use
// can be collected for it alone.
class FfmpegRecording
{
public:
    FfmpegRecording(const QString& source, const platform::media::VideoSettings& video, int seconds,
                    const QString& path)
    {
        const platform::media::AudioSettings audio;
        // Each input may queue 512 packets, as ffmpeg asks for when it reads two at once.
        QStringList arguments{"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
        arguments += QStringList{"-thread_queue_size", "512"} + bench::ffmpegDisplayInput(kSyncFps);
        arguments += QStringList{"-thread_queue_size", "512", "-f", "pulse", "-i", source};
        arguments += QStringList{"-t", QString::number(seconds)} + bench::ffmpegVideoEncoding(video);
        arguments += QStringList{"-c:a", "aac", "-b:a", QString::number(audio.bitRate)};
        arguments += QStringList{"-ar", QString::number(audio.sampleRate), path};
        std::vector<QByteArray> bytes;
        for (const QString& argument : arguments)
            bytes.push_back(argument.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& argument : bytes)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
    }

    bool started() const { return m_pid > 0; }

    // Waits on the event loop until the program ends (asking it to finish
    // its file after `patienceMs`); answers its peak resident memory in MB,
    // or nothing when it failed.
    std::optional<double> finish(qint64 patienceMs)
    {
        QElapsedTimer waited;
        waited.start();
        bool asked = false;
        int status = 0;
        rusage usage{};
        pid_t ended;
        while ((ended = wait4(m_pid, &status, WNOHANG, &usage)) == 0) {
            if (!asked && waited.elapsed() > patienceMs)
                asked = kill(m_pid, SIGINT) == 0;
            bench::spin(200);
        }
        if (ended != m_pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return std::nullopt;
        return usage.ru_maxrss / 1024.0;
    }

private:
    pid_t m_pid = -1;
};

// Starts the peak resident memory of this process afresh, where the kernel
// allows it.
bool resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// Where the picture and sound tracks start in the file's timeline: the
// decoding calls give times from each track's own start.
struct TrackStarts
{
    double video = 0;
    double audio = 0;
};

TrackStarts trackStarts(const QString& path)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type,start_time", "-of",
                            "default=nw=1", path});
    probe.waitForFinished();
    TrackStarts starts;
    QByteArray type;
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        if (line.startsWith("codec_type="))
            type = line.mid(11);
        else if (line.startsWith("start_time=") && type == "video")
            starts.video = line.mid(11).toDouble();
        else if (line.startsWith("start_time=") && type == "audio")
            starts.audio = line.mid(11).toDouble();
    }
    return starts;
}

double meanLuma(const platform::media::PixelBufferPtr& frame)
{
    platform::media::PixelBufferLock lock(frame, platform::media::PixelBuffer::ReadOnly);
    constexpr int kStep = 16;
    double sum = 0;
    int count = 0;
    for (int y = 0; y < frame->height(); y += kStep) {
        const uint8_t* row = frame->baseAddress() + qsizetype(y) * frame->bytesPerRow();
        for (int x = 0; x < frame->width(); x += kStep, ++count) {
            const uint8_t* bgra = row + 4 * x;
            sum += 0.114 * bgra[0] + 0.587 * bgra[1] + 0.299 * bgra[2];
        }
    }
    return count ? sum / count : 0;
}

// A flash counts from a dark picture before it; a beep from half a second of
// quiet, and only when it sounds for nearly its whole length. What the start
// of the file or a pause cut off would otherwise seem to begin at the cut;
// such a flash finds no beep to pair with.
std::vector<double> flashTimes(const QString& path, double trackStart)
{
    std::vector<double> times;
    bool white = true;
    platform::media::MediaAsset::readVideoFrames(
        path, [&](const platform::media::PixelBufferPtr& frame, double seconds) {
            const bool nowWhite = meanLuma(frame) > 128;
            if (nowWhite && !white)
                times.push_back(trackStart + seconds);
            white = nowWhite;
            return true;
        });
    return times;
}

std::vector<double> beepTimes(const QString& path, double trackStart)
{
    std::vector<float> samples;
    int rate = 0;
    std::vector<double> times;
    if (!platform::media::MediaAsset::readAudioMono(path, &samples, &rate) || rate <= 0)
        return times;
    float peak = 0;
    for (float sample : samples)
        peak = std::max(peak, std::fabs(sample));
    double onset = -1;
    double lastLoud = -1;
    const auto endBeep = [&] {
        if (onset >= 0 && lastLoud - onset >= 0.9 * kStimulusSeconds)
            times.push_back(trackStart + onset);
    };
    for (size_t i = 0; i < samples.size(); ++i) {
        if (peak == 0 || std::fabs(samples[i]) < peak / 2)
            continue;
        const double t = double(i) / rate;
        if (onset < 0 || t - lastLoud > kPairWindowSeconds) {
            endBeep();
            onset = t;
        }
        lastLoud = t;
    }
    endBeep();
    return times;
}

struct SyncFigures
{
    size_t flashes = 0;
    size_t beeps = 0;
    size_t pairs = 0;
    double maxOffsetMs = 0;
    double meanOffsetMs = 0;
    double driftMsPerMinute = 0;
    double endMinusStartMs = 0;
};

SyncFigures syncFigures(const QString& path)
{
    const TrackStarts starts = trackStarts(path);
    const std::vector<double> flashes = flashTimes(path, starts.video);
    const std::vector<double> beeps = beepTimes(path, starts.audio);
    SyncFigures figures;
    figures.flashes = flashes.size();
    figures.beeps = beeps.size();

    std::vector<double> times;
    std::vector<double> offsets;
    size_t next = 0;
    for (double flash : flashes) {
        while (next < beeps.size() && beeps[next] < flash - kPairWindowSeconds)
            ++next;
        if (next < beeps.size() && std::fabs(flash - beeps[next]) < kPairWindowSeconds) {
            times.push_back(beeps[next]);
            offsets.push_back((flash - beeps[next]) * 1000);
            ++next;
        }
    }
    const size_t n = offsets.size();
    figures.pairs = n;
    if (n < 2)
        return figures;
    double meanTime = 0;
    for (size_t i = 0; i < n; ++i) {
        figures.maxOffsetMs = std::max(figures.maxOffsetMs, std::fabs(offsets[i]));
        figures.meanOffsetMs += offsets[i] / n;
        meanTime += times[i] / n;
    }
    double covariance = 0;
    double variance = 0;
    for (size_t i = 0; i < n; ++i) {
        covariance += (times[i] - meanTime) * (offsets[i] - figures.meanOffsetMs);
        variance += (times[i] - meanTime) * (times[i] - meanTime);
    }
    figures.driftMsPerMinute = variance > 0 ? covariance / variance * 60 : 0;
    const size_t edge = std::min<size_t>(kDriftPairs, n / 2);
    double first = 0;
    double last = 0;
    for (size_t i = 0; i < edge; ++i) {
        first += offsets[i] / edge;
        last += offsets[n - 1 - i] / edge;
    }
    figures.endMinusStartMs = last - first;
    return figures;
}

void reportSync(benchmark::State& state, const std::string& prefix, const SyncFigures& figures, int expected)
{
    state.counters[prefix + "max_offset_ms"] = figures.maxOffsetMs;
    state.counters[prefix + "mean_offset_ms"] = figures.meanOffsetMs;
    state.counters[prefix + "drift_ms_per_min"] = figures.driftMsPerMinute;
    state.counters[prefix + "end_minus_start_ms"] = figures.endMinusStartMs;
    state.counters[prefix + "flashes"] = double(figures.flashes);
    state.counters[prefix + "beeps"] = double(figures.beeps);
    state.counters[prefix + "pairs"] = double(figures.pairs);
    state.counters[prefix + "expected"] = expected;
}

struct Mean
{
    double sum = 0;
    int count = 0;

    void add(double value)
    {
        sum += value;
        ++count;
    }
    double value() const { return count ? sum / count : 0; }
};

// The mean lateness of the flashes and of the beeps, as the flash and beep
// window wrote it about itself.
std::pair<double, double> stimulusLateness(const QByteArray& report)
{
    Mean flash;
    Mean beep;
    for (const QByteArray& line : report.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2 && fields[0] == "flash")
            flash.add(fields[1].toDouble());
        else if (fields.size() == 2 && fields[0] == "beep")
            beep.add(fields[1].toDouble());
    }
    return {flash.value(), beep.value()};
}

void BM_RecordingSync(benchmark::State& state)
{
    bench::application();
    const int minutes = benchMinutes();
    const QString output = platform::audio::SoundServer::shared().defaultSinkName();
    const QString monitor = output + QStringLiteral(".monitor");
    const auto microphone = platform::media::CaptureDeviceRegistry::deviceWithUniqueID(monitor);
    if (output.isEmpty() || !microphone) {
        state.SkipWithError("no sound server with a default output and its monitor");
        return;
    }
    QTemporaryDir dir;
    QProcess stimulus;
    bench::startHelperCopy(stimulus, "VD_BENCH_FLASH_AND_BEEP", output);
    bench::spin(3000);

    for (auto _ : state) {
        app::ScreenRecorder recorder;
        recorder.setDefaultSavePath(dir.path());
        recorder.setFps(kSyncFps);
        recorder.startSessionWithDisplayID(0, QList<app::ScreenRecorder::Device>{microphone}, {}, false, {});
        const auto settings = recorder.movieVideoSettings();
        bench::spin(500);

        const int seconds = minutes * 60;
        const QString theirs = dir.filePath("ffmpeg.mp4");
        FfmpegRecording ffmpeg(monitor, settings, seconds, theirs);
        if (!ffmpeg.started()) {
            state.SkipWithError("the ffmpeg program cannot be started");
            break;
        }
        QString ours;
        bool done = false;
        const bool peakReset = resetPeakMemory();
        const double startMemory = vdtest::processMemoryMB("VmRSS");
        QElapsedTimer clock;
        clock.start();
        recorder.startRecordScreenWithComplention([&](const QUrl& video, const QUrl&, const auto&) {
            ours = video.toLocalFile();
            done = true;
        });
        for (int minute = 0; minute < minutes; ++minute) {
            bench::spin(minute * 60000 + kPauseAtSecond * 1000 - clock.elapsed());
            recorder.pauseRecording();
            bench::spin(minute * 60000 + (kPauseAtSecond + kPauseSeconds) * 1000 - clock.elapsed());
            recorder.resumeRecording();
        }
        // The stop closes the file one second later.
        bench::spin(seconds * 1000 - 1000 - clock.elapsed());
        recorder.stopRecording();
        while (!done)
            bench::spin(50);
        const double ourPeak = vdtest::processMemoryMB("VmHWM");
        recorder.stopSession();
        const std::optional<double> theirPeak = ffmpeg.finish(seconds * 1000 + 30000 - clock.elapsed());
        if (ours.isEmpty() || !theirPeak) {
            state.SkipWithError("a recording failed");
            break;
        }

        state.SetLabel(peakReset ? "peak memory from the start of the recording"
                                 : "peak memory from the start of the program");
        state.counters["ours_rss_at_start_mb"] = startMemory;
        state.counters["ours_peak_rss_mb"] = ourPeak;
        state.counters["ffmpeg_peak_rss_mb"] = *theirPeak;
        reportSync(state, "ours_", syncFigures(ours), minutes * (60 - kPauseSeconds));
        reportSync(state, "ffmpeg_", syncFigures(theirs), seconds);
    }
    stimulus.kill();
    stimulus.waitForFinished();
    const auto [flashLate, beepLate] = stimulusLateness(stimulus.readAllStandardOutput());
    state.counters["stimulus_flash_late_ms"] = flashLate;
    state.counters["stimulus_beep_late_ms"] = beepLate;
}

BENCHMARK(BM_RecordingSync)->Iterations(1)->Unit(benchmark::kSecond);

// The flashes and beeps: the same program, started with
// VD_BENCH_FLASH_AND_BEEP set to the sound output to beep into.
struct FlashAndBeepMode
{
    FlashAndBeepMode()
    {
        const QString output = qEnvironmentVariable("VD_BENCH_FLASH_AND_BEEP");
        if (output.isEmpty())
            return;
        bench::application();
        FlashAndBeep window(output);
        window.show();
        QApplication::exec();
        std::exit(0);
    }
} flashAndBeepMode;

} // namespace
