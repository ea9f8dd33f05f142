// Mirrors a phone into the program's AirPlay receiver and records it, and
// compares the CPU time that costs with the `ffmpeg` program's for the same
// stream, in the same run.
//
// The phone is the stand-in sender's mirror-live step: a 1170 x 2532 screen
// at 60 pictures a second that flashes once a second, with a 440 Hz tone, for
// 60 s ("--seconds N" for a shorter run). This program receives it in a
// network namespace of its own (nothing leaves the machine) and records it as
// the AirPlay recording does: the newest picture at most 20 times a second,
// by the recording's frame encoder (AVEncoder) at the recorded size, 1080 x
// 2337 (short side 1080), fitted, with the default quality's settings. The
// CPU seconds are this process's from the sender's connection to the
// finished file. Then `ffmpeg` decodes the same H.264 stream and encodes it
// at 20 fps with the same encoder settings and size (made even, as the
// movie writer makes it), as fast as it can.
//
// Counters: ours_cpu_s, ffmpeg_cpu_s, cpu_ratio (ours over ffmpeg's; the
// target is at most 1.2), ours_pictures_per_s (pictures the receiver
// decoded), ours_frames_per_s (pictures encoded), sender_late_ms (the most
// the sender fell behind its clock; large values mean the machine was too
// busy for a fair run) and sender_cpu_s.
//
// Run by hand as root (for the namespace) under an X display, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_airplay_record --seconds 20

#include "app/airplay/DeviceControl.h"
#include "app/airplay/OMAirplayManager.h"
#include "app/airplay/OMAirplayManagerDelegate.h"
#include "app/airplay/SessionKeyUnwrapper.h"
#include "app/capture/AVEncoder.h"
#include "app/capture/BufferObject.h"
#include "app/settings/GeneralSettings.h"
#include "bench/BenchSupport.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/VideoGeometry.h"
#include "support/NetworkNamespace.h"
#include "support/TempHome.h"
#include "support/airplay/SenderMirror.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr int kDefaultSeconds = 60;
constexpr QSize kScreen(1170, 2532);
constexpr int kScreenFps = 60;
constexpr int kRecordFps = 20;
// The recorded size of that screen: its short side made 1080.
constexpr QSize kRecorded(1080, 2337);
const QString kTestKey = QStringLiteral("000102030405060708090a0b0c0d0e0f");

// The receiver and its one thread-safe mailbox: the newest picture of the
// sender's session and how many came.
struct Received
{
    platform::media::PixelBufferPtr newest;
    qint64 pictures = 0;
};

class SessionWatcher : public app::OMAirplayManagerDelegate
{
public:
    void managerWillConnectToClient(app::OMAirplayManager*, app::AirDevice*,
                                    app::DeviceControl* control) override
    {
        control->setVideoBufferHander(
            [this](app::DeviceControl*, const platform::media::PixelBufferPtr& picture) {
                received.with([&](Received& r) {
                    r.newest = picture;
                    ++r.pictures;
                });
            });
        // The sound arrives and is decoded as it would be for the recording.
        control->setAudioHander([](app::DeviceControl*, const QByteArray&, int, double) {});
    }

    platform::Guarded<Received> received;
};

// The recording's clock: every 1/20 s the newest picture, when it is new,
// goes to the frame encoder at its slot.
class TwentyFpsRecording
{
public:
    TwentyFpsRecording(const QString& path, platform::Guarded<Received>& received)
        : m_received(received), m_encoder(app::AVEncoder::encoderWithFilePath(
                                    path, QSizeF(kRecorded), kRecordFps,
                                    unsigned(app::GeneralSettings::defaults().recordQuality())))
    {
        if (!m_encoder)
            return;
        m_encoder->setScaleType(1);
        m_encoder->startSession();
        m_clock.start();
        QObject::connect(&m_tick, &QTimer::timeout, [this] { tick(); });
        m_tick.start(1000 / kRecordFps);
    }

    bool isRecording() const { return bool(m_encoder); }
    qint64 frames() const { return m_frames; }

    // Finishes the file; false when it could not be written.
    bool finish()
    {
        m_tick.stop();
        bool done = false;
        bool written = false;
        m_encoder->finishSessionWithHander([&](const QString&, const std::optional<platform::Error>& error) {
            written = !error;
            done = true;
        });
        while (!done)
            bench::spin(50);
        return written;
    }

private:
    void tick()
    {
        const qint64 slot = m_clock.elapsed() * kRecordFps / 1000;
        const platform::media::PixelBufferPtr newest = m_received.with([](Received& r) { return r.newest; });
        if (!newest || newest == m_last || slot <= m_lastSlot)
            return;
        m_last = newest;
        m_lastSlot = slot;
        m_encoder->encodeFrameWithBuffer(app::BufferObject::objectForPixbuffer(newest), {slot, kRecordFps});
        ++m_frames;
    }

    platform::Guarded<Received>& m_received;
    std::shared_ptr<app::AVEncoder> m_encoder;
    QElapsedTimer m_clock;
    QTimer m_tick;
    platform::media::PixelBufferPtr m_last;
    qint64 m_lastSlot = -1;
    qint64 m_frames = 0;
};

// The sender's H.264 stream of `seconds` as a raw file for ffmpeg.
bool writeScreenStream(const QString& path, int seconds)
{
    airplaysender::MirrorStream stream =
        airplaysender::encodeFlashingSecond(kScreen.width(), kScreen.height(), kScreenFps);
    const std::vector<airplaysender::Bytes> second = stream.units;
    for (int i = 1; i < seconds; ++i)
        stream.units.insert(stream.units.end(), second.begin(), second.end());
    const airplaysender::Bytes bytes = airplaysender::annexB(stream);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(reinterpret_cast<const char*>(bytes.data()),
                                                         qint64(bytes.size())) == qint64(bytes.size());
}

QStringList ffmpegRecording(const QString& input, const QString& output)
{
    platform::media::VideoSettings settings;
    settings.size = platform::media::evenSize(kRecorded);
    const unsigned level = unsigned(app::GeneralSettings::defaults().recordQuality());
    settings.averageBitRate =
        qint64(double(kRecorded.width()) * kRecorded.height() * app::AVEncoder::bitRateFactor(level));
    settings.maxKeyFrameInterval = app::AVEncoder::maxKeyFrameInterval(level);
    const QString scale =
        QStringLiteral("fps=%1,scale=%2:%3:force_original_aspect_ratio=decrease,pad=%2:%3:-1:-1")
            .arg(kRecordFps)
            .arg(settings.size.width())
            .arg(settings.size.height());
    return QStringList{"-y", "-f",  "h264", "-framerate", QString::number(kScreenFps),
                       "-i", input, "-vf",  scale} +
           bench::ffmpegVideoEncoding(settings) + QStringList{output};
}

void BM_AirPlayRecordVersusFfmpeg(benchmark::State& state)
{
    // The receiver listens: the program moves into a network namespace of
    // its own while it has one thread, before the application object, as
    // the network tests do.
    qputenv("VD_TEST_NETWORK", "own");
    vdtest::enterOwnNetworkNamespace();
    if (!vdtest::ownNetworkNamespaceUnavailable().isEmpty()) {
        state.SkipWithError(qPrintable(vdtest::ownNetworkNamespaceUnavailable()));
        return;
    }
    bench::application();
    const int seconds = bench::secondsOption().value_or(kDefaultSeconds);
    vdtest::TempHome home;
    platform::UserDefaults::standardUserDefaults().setObject(kTestKey,
                                                             app::SessionKeyUnwrapper::kTestKeyWrapKey);
    QTemporaryDir dir;
    const QString stream = dir.filePath("screen.h264");
    if (!writeScreenStream(stream, seconds)) {
        state.SkipWithError("the screen's stream could not be written");
        return;
    }
    SessionWatcher watcher;
    app::OMAirplayManager* receiver = app::OMAirplayManager::manager();
    receiver->setDelegate(&watcher);
    if (!receiver->startAirPlayForSize(QSizeF(1920, 1280), QStringLiteral("Bench receiver"))) {
        state.SkipWithError("the receiver did not start");
        return;
    }

    for (auto _ : state) {
        QProcess sender;
        sender.setProcessChannelMode(QProcess::MergedChannels);
        const double senderBefore = bench::cpuSeconds(RUSAGE_CHILDREN);
        const double oursBefore = bench::cpuSeconds(RUSAGE_SELF);
        sender.start(VD_AIRPLAY_TEST_SENDER,
                     {"--port", QString::number(receiver->port()), "--test-key", kTestKey, "pair-setup",
                      "pair-verify", "setup-session", "setup-mirror", "setup-audio:262144:own",
                      QStringLiteral("mirror-live:%1").arg(seconds)});
        // The recording starts with the first picture, as a user presses
        // Record once the phone shows.
        while (watcher.received.with([](Received& r) { return r.pictures; }) == 0 &&
               sender.state() != QProcess::NotRunning)
            bench::spin(20);
        const qint64 firstPictures = watcher.received.with([](Received& r) { return r.pictures; });
        TwentyFpsRecording recording(dir.filePath("ours.mov"), watcher.received);
        QElapsedTimer recorded;
        recorded.start();
        while (sender.state() != QProcess::NotRunning)
            bench::spin(100);
        const double recordedSeconds = double(recorded.elapsed()) / 1000;
        const bool written = recording.isRecording() && recording.finish();
        const double oursCpu = bench::cpuSeconds(RUSAGE_SELF) - oursBefore;
        const double senderCpu = bench::cpuSeconds(RUSAGE_CHILDREN) - senderBefore;
        const QString output = QString::fromLocal8Bit(sender.readAll());
        const QRegularExpressionMatch late = QRegularExpression("mirror-live .*late=(\\d+)").match(output);
        if (sender.exitCode() != 0 || !late.hasMatch() || !written) {
            state.SkipWithError(qPrintable("the mirroring or its recording failed: " + output.right(400)));
            break;
        }
        const qint64 pictures = watcher.received.with([](Received& r) { return r.pictures; }) - firstPictures;

        const double ffmpegBefore = bench::cpuSeconds(RUSAGE_CHILDREN);
        if (!bench::runFfmpeg(ffmpegRecording(stream, dir.filePath("ffmpeg.mov")))) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
        const double ffmpegCpu = bench::cpuSeconds(RUSAGE_CHILDREN) - ffmpegBefore;

        state.counters["ours_cpu_s"] = oursCpu;
        state.counters["ffmpeg_cpu_s"] = ffmpegCpu;
        state.counters["cpu_ratio"] = ffmpegCpu > 0 ? oursCpu / ffmpegCpu : 0;
        state.counters["ours_pictures_per_s"] = double(pictures) / recordedSeconds;
        state.counters["ours_frames_per_s"] = double(recording.frames()) / recordedSeconds;
        state.counters["sender_late_ms"] = late.captured(1).toDouble();
        state.counters["sender_cpu_s"] = senderCpu;
    }
    receiver->stopAirServer();
    receiver->setDelegate(nullptr);
}

BENCHMARK(BM_AirPlayRecordVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
