// Mirrors a phone into the program itself and records it there, and
// compares the CPU time that costs with the `ffmpeg` program's for the same
// stream, in the same run.
//
// The phone is the stand-in sender's mirror-live step: a 1170 x 2532 screen
// at 60 pictures a second that flashes once a second, with a 440 Hz tone.
// The program (`vidlark-dedudo`, with its receiver switched on) runs in a
// network namespace of this benchmark's own (nothing leaves the machine;
// its announcement reaches no discovery daemon) and is driven as the
// end-to-end test drives it: the phone chosen in the iOS submenu, its
// window's record button clicked once the picture shows, 60 s recorded
// ("--seconds N" for a shorter run), the stop button clicked, and the
// recording waited for in the library. The program records as it always
// does: the newest picture at most 20 times a second at 1080 x 2337 (short
// side 1080) with the default quality's settings, the sound in segments
// joined to the movie, the live picture drawn and the sound played
// meanwhile. Its CPU seconds count from the record click to the recording
// in the library. Then `ffmpeg` does the same work on the same H.264 stream,
// as fast as it can: it decodes as much of the stream as the program
// received in that time (the program keeps decoding the live picture while
// it finishes the movie, so this is several seconds more than the
// recording), and encodes as many pictures as the movie holds, taken at 20
// fps from its start, with the same encoder settings, size (made even, as
// the movie writer makes it) and scaling filter (bicubic, the writer's for
// a picture it resizes). Given only the recording's length, ffmpeg
// would decode about a sixth fewer pictures than the program did; given
// 20 pictures for every recorded second, it would encode more than the
// program, whose clock skips a slot its timer reaches late.
//
// Counters: ours_cpu_s, ffmpeg_cpu_s, cpu_ratio (ours over ffmpeg's; the
// target is at most 1.2), recorded_s, recorded_fps and recorded_pictures
// (the movie's length, picture rate and pictures), sender_late_ms (the most the sender fell behind its
// clock; large values mean the machine was too busy for a fair run),
// sender_cpu_s, wall_s (from the record click to the recording listed) and
// load_1min (the machine's load average at the end of the recording).
//
// Run by hand as root (for the namespace) under an X display with a window
// manager and a sound server, e.g. from the build folder
//   xvfb-run -a -s "-screen 0 1920x1080x24" sh -c 'openbox & export XDG_RUNTIME_DIR=$(mktemp -d)
//     pulseaudio -n -D --exit-idle-time=-1 -L module-native-protocol-unix -L module-null-sink &&
//     bench/bench_airplay_record --seconds 20; pulseaudio --kill'

#include "app/airplay/OMAirplayManager.h"
#include "app/capture/AVEncoder.h"
#include "app/settings/GeneralSettings.h"
#include "bench/BenchSupport.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/VideoGeometry.h"
#include "support/AirPlayProgramDriver.h"
#include "support/NetworkNamespace.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/airplay/SenderMirror.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>

namespace {

constexpr int kDefaultSeconds = 60;
constexpr QSize kScreen(1170, 2532);
constexpr int kScreenFps = 60;
// The mirroring outlasts the recording by this much: the window opens first.
constexpr int kMirrorMarginSeconds = 30;
constexpr int kRecordFps = 20;
// The recorded size of that screen: its short side made 1080.
constexpr QSize kRecorded(1080, 2337);
const QString kTestKey = QStringLiteral("000102030405060708090a0b0c0d0e0f");
const QString kSenderName = QStringLiteral("Bench Phone");

// The sender's H.264 stream of at least `seconds` as a raw file for ffmpeg.
bool writeScreenStream(const QString& path, double atLeastSeconds)
{
    const int seconds = int(std::ceil(atLeastSeconds));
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

// ffmpeg decodes `decodedSeconds` of the stream in `input` and encodes the
// first `encodedPictures` of it at the recording's rate into `output`.
QStringList ffmpegRecording(const QString& input, double decodedSeconds, qint64 encodedPictures,
                            const QString& output)
{
    platform::media::VideoSettings settings;
    settings.size = platform::media::evenSize(kRecorded);
    const unsigned level = unsigned(app::GeneralSettings::defaults().recordQuality());
    settings.averageBitRate =
        qint64(double(kRecorded.width()) * kRecorded.height() * app::AVEncoder::bitRateFactor(level));
    settings.maxKeyFrameInterval = app::AVEncoder::maxKeyFrameInterval(level);
    // The pictures past the encoded ones are dropped by the filter, not by
    // an output limit, so that the decoder still reads to the end.
    const QString scale = QStringLiteral("fps=%1,select='lt(n\\,%4)',scale=%2:%3:force_original_aspect_ratio="
                                         "decrease,pad=%2:%3:-1:-1")
                              .arg(kRecordFps)
                              .arg(settings.size.width())
                              .arg(settings.size.height())
                              .arg(encodedPictures);
    // The movie writer scales a picture of another size with bicubic
    // filtering (fast bilinear only where it converts without scaling).
    QStringList encoding = bench::ffmpegVideoEncoding(settings);
    encoding[encoding.indexOf("-sws_flags") + 1] = QStringLiteral("bicubic");
    return QStringList{"-y", "-f", "h264", "-framerate", QString::number(kScreenFps), "-t",
                       QString::number(decodedSeconds, 'f', 3), "-i", input, "-vf", scale} +
           encoding + QStringList{output};
}

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : 0;
}

void BM_AirPlayRecordVersusFfmpeg(benchmark::State& state)
{
    // The program listens: this benchmark moves into a network namespace of
    // its own while it has one thread, before the application object, as
    // the network tests do, and the program it starts inherits it.
    qputenv("VD_TEST_NETWORK", "own");
    vdtest::enterOwnNetworkNamespace();
    if (!vdtest::ownNetworkNamespaceUnavailable().isEmpty()) {
        state.SkipWithError(qPrintable(vdtest::ownNetworkNamespaceUnavailable()));
        return;
    }
    bench::application();
    const int seconds = bench::secondsOption().value_or(kDefaultSeconds);
    vdtest::TempHome home;
    vdtest::AirPlayProgramDriver::prepareHome(kTestKey);
    QTemporaryDir dir;
    const QString stream = dir.filePath("screen.h264");

    for (auto _ : state) {
        // The program's announcement reaches no discovery daemon: a system
        // bus that is not there.
        QProcessEnvironment environment;
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent");
        vdtest::AirPlayProgramDriver program(VD_PROGRAM_PATH, environment);
        if (!program.start()) {
            state.SkipWithError(qPrintable("the program did not start: " + program.output().right(400)));
            break;
        }
        QProcess sender;
        sender.setProcessChannelMode(QProcess::MergedChannels);
        const double senderBefore = bench::cpuSeconds(RUSAGE_CHILDREN);
        sender.start(VD_AIRPLAY_TEST_SENDER,
                     {"--port", QString::number(app::OMAirplayManager::kFirstPort), "--test-key", kTestKey,
                      "pair-setup", "pair-verify", "setup-session:" + kSenderName, "setup-mirror",
                      "setup-audio:262144:own",
                      QStringLiteral("mirror-live:%1").arg(seconds + kMirrorMarginSeconds)});
        QString senderOutput;
        vdtest::waitUntil(
            [&] {
                senderOutput += QString::fromLocal8Bit(sender.readAll());
                return senderOutput.contains("setup-audio") || sender.state() == QProcess::NotRunning;
            },
            60000);
        const std::optional<platform::WindowInfo> window = program.openSenderWindow(kSenderName, kScreen);
        if (!window) {
            state.SkipWithError(qPrintable("the phone's window did not show it: " + program.output().right(400)));
            break;
        }

        // As a user records: from the record click to the recording listed.
        const double oursBefore = program.cpuSeconds();
        program.clickRecorderButton(*window, vdtest::AirPlayProgramDriver::RecorderButton::Record);
        QElapsedTimer recorded;
        recorded.start();
        bench::spin(qint64(seconds) * 1000);
        program.clickRecorderButton(*window, vdtest::AirPlayProgramDriver::RecorderButton::Stop);
        const bool listed = vdtest::waitUntil(
            [] { return !vdtest::AirPlayProgramDriver::registeredRecordings().isEmpty(); }, 120000);
        const double oursCpu = program.cpuSeconds() - oursBefore;
        const double wall = double(recorded.elapsed()) / 1000;
        const QString movie = vdtest::AirPlayProgramDriver::registeredRecordings().value(0);

        // The sender's own account of its pace comes at its end.
        vdtest::waitUntil([&] { return sender.state() == QProcess::NotRunning; },
                          (kMirrorMarginSeconds + 30) * 1000);
        const double senderCpu = bench::cpuSeconds(RUSAGE_CHILDREN) - senderBefore;
        senderOutput += QString::fromLocal8Bit(sender.readAll());
        const QRegularExpressionMatch late = QRegularExpression("mirror-live .*late=(\\d+)").match(senderOutput);
        const std::optional<platform::media::MediaAsset> asset = platform::media::MediaAsset::open(movie);
        if (!listed || !asset || !late.hasMatch()) {
            state.SkipWithError(qPrintable("the mirroring or its recording failed: " + senderOutput.right(300) +
                                           program.output().right(300)));
            break;
        }
        const double load = loadAverage();

        const platform::media::MediaTrackInfo recordedTrack =
            asset->tracksWithMediaType(platform::media::MediaType::Video).value(0);
        // A movie whose container does not count its pictures: its length at its rate.
        const qint64 recordedPictures = recordedTrack.frameCount > 0
                                            ? recordedTrack.frameCount
                                            : qRound64(asset->duration() * recordedTrack.frameRate);
        if (!writeScreenStream(stream, wall)) {
            state.SkipWithError("the screen's stream could not be written");
            break;
        }
        const double ffmpegBefore = bench::cpuSeconds(RUSAGE_CHILDREN);
        if (!bench::runFfmpeg(ffmpegRecording(stream, wall, recordedPictures, dir.filePath("ffmpeg.mov")))) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
        const double ffmpegCpu = bench::cpuSeconds(RUSAGE_CHILDREN) - ffmpegBefore;

        state.counters["ours_cpu_s"] = oursCpu;
        state.counters["ffmpeg_cpu_s"] = ffmpegCpu;
        state.counters["cpu_ratio"] = ffmpegCpu > 0 ? oursCpu / ffmpegCpu : 0;
        state.counters["recorded_s"] = asset->duration();
        state.counters["recorded_fps"] = recordedTrack.frameRate;
        state.counters["recorded_pictures"] = double(recordedPictures);
        state.counters["wall_s"] = wall;
        state.counters["sender_late_ms"] = late.captured(1).toDouble();
        state.counters["sender_cpu_s"] = senderCpu;
        state.counters["load_1min"] = load;
    }
}

BENCHMARK(BM_AirPlayRecordVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
