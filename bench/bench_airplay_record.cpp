// Mirrors a phone into the program itself and records it there, and
// compares the CPU time that costs with the `ffmpeg` program's for the same
// stream, in the same run.
//
// The recording is MirroredPhoneRecording.h's: 60 s of the stand-in phone
// ("--seconds N" for a shorter run), the program's CPU seconds counted from
// the record click to the recording in the library. Then `ffmpeg` does the
// same work on the same H.264 stream,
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

#include "app/capture/AVEncoder.h"
#include "app/settings/GeneralSettings.h"
#include "bench/BenchSupport.h"
#include "bench/MirroredPhoneRecording.h"
#include "platform/media/VideoGeometry.h"
#include "support/airplay/SenderMirror.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>

namespace {

constexpr int kDefaultSeconds = 60;
constexpr int kRecordFps = 20;
// The recorded size of that screen: its short side made 1080.
constexpr QSize kRecorded(1080, 2337);

// The sender's H.264 stream of at least `seconds` as a raw file for ffmpeg.
bool writeScreenStream(const QString& path, double atLeastSeconds)
{
    const int seconds = int(std::ceil(atLeastSeconds));
    airplaysender::MirrorStream stream = airplaysender::encodeFlashingSecond(
        bench::kPhoneScreen.width(), bench::kPhoneScreen.height(), bench::kPhoneScreenFps);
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
    const QString rate = QString::number(bench::kPhoneScreenFps);
    return QStringList{"-y", "-f",  "h264", "-framerate", rate, "-t", QString::number(decodedSeconds, 'f', 3),
                       "-i", input, "-vf",  scale} +
           encoding + QStringList{output};
}

void BM_AirPlayRecordVersusFfmpeg(benchmark::State& state)
{
    const bench::MirroredPhoneBench setting(state);
    if (!setting.ready())
        return;
    const int seconds = bench::secondsOption().value_or(kDefaultSeconds);
    QTemporaryDir dir;
    const QString stream = dir.filePath("screen.h264");

    for (auto _ : state) {
        const bench::MirroredPhoneRecording recorded = bench::recordMirroredPhone(seconds);
        if (!recorded.failure.isEmpty()) {
            state.SkipWithError(qPrintable(recorded.failure));
            break;
        }
        if (!writeScreenStream(stream, recorded.wallSeconds)) {
            state.SkipWithError("the screen's stream could not be written");
            break;
        }
        const double ffmpegBefore = bench::cpuSeconds(RUSAGE_CHILDREN);
        if (!bench::runFfmpeg(ffmpegRecording(stream, recorded.wallSeconds, recorded.pictures,
                                              dir.filePath("ffmpeg.mov")))) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
        const double ffmpegCpu = bench::cpuSeconds(RUSAGE_CHILDREN) - ffmpegBefore;

        state.counters["ours_cpu_s"] = recorded.programCpuSeconds;
        state.counters["ffmpeg_cpu_s"] = ffmpegCpu;
        state.counters["cpu_ratio"] = ffmpegCpu > 0 ? recorded.programCpuSeconds / ffmpegCpu : 0;
        state.counters["recorded_s"] = recorded.duration;
        state.counters["recorded_fps"] = recorded.frameRate;
        state.counters["recorded_pictures"] = double(recorded.pictures);
        state.counters["wall_s"] = recorded.wallSeconds;
        state.counters["sender_late_ms"] = recorded.senderLateMs;
        state.counters["sender_cpu_s"] = recorded.senderCpuSeconds;
        state.counters["load_1min"] = recorded.loadAverage;
    }
}

BENCHMARK(BM_AirPlayRecordVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
