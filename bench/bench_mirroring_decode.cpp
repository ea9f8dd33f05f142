// The AirPlay receiver's mirrored screen against FFmpeg's own program:
//   - BM_MirroringVersusFfmpeg: 60 s of a 1170 x 2532 screen at 60 pictures
//     a second (libx264, as a phone's encoder makes it: one key frame, no
//     reordering), as the mirroring connection brings it (a codec record,
//     then each unit AES-counter-mode encrypted, a short heartbeat packet
//     after each), cut into packets, decrypted and decoded to BGRA pictures
//     by the receiver's own steps; beside it `ffmpeg -threads 1` decodes the
//     same stream and converts every picture to BGRA. Expected: cpuPerFrame
//     (our CPU time a picture over ffmpeg's) at most 1.2. The two take
//     turns for three rounds and each keeps its quickest.
// The stream is made once and kept beside this program ("bench-media").
// Run by hand:
//   build/bench/bench_mirroring_decode

#include "app/airplay/MirroringPacketReader.h"
#include "app/airplay/MirroringVideo.h"
#include "bench/BenchSupport.h"
#include "support/airplay/SenderMirror.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>

namespace {

constexpr int kWidth = 1170;
constexpr int kHeight = 2532;
constexpr int kFps = 60;
constexpr int kSeconds = 60;
constexpr int kFrames = kFps * kSeconds;
constexpr int kRounds = 3;

const airplaysender::Bytes kKey(16, 0x5A);
const airplaysender::Bytes kIv(16, 0xA5);

bool writeFile(const QString& path, const airplaysender::Bytes& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) == qint64(bytes.size());
}

// The stream as a raw H.264 file (for ffmpeg) and as the mirroring
// connection's bytes (for the receiver); made once.
struct BenchStream
{
    QString rawPath;
    QByteArray connectionBytes;
};

BenchStream benchStream()
{
    const QString folder = bench::benchMediaFolder();
    const QString name = QStringLiteral("mirroring-%1x%2-%3s").arg(kWidth).arg(kHeight).arg(kSeconds);
    const QString rawPath = folder + "/" + name + ".h264";
    const QString packetsPath = folder + "/" + name + ".packets";
    if (!QFile::exists(rawPath) || !QFile::exists(packetsPath)) {
        QDir().mkpath(folder);
        std::fprintf(stderr, "making %s (%d pictures with libx264)...\n", qPrintable(rawPath), kFrames);
        const airplaysender::MirrorStream stream = airplaysender::encodeMirrorPattern(kWidth, kHeight, kFrames, kFps);
        airplaysender::CounterStream cipher(kKey, kIv);
        if (!writeFile(packetsPath, airplaysender::mirroringPackets(stream, cipher, true)) ||
            !writeFile(rawPath, airplaysender::annexB(stream)))
            return {};
    }
    QFile packets(packetsPath);
    if (!packets.open(QIODevice::ReadOnly))
        return {};
    return {rawPath, packets.readAll()};
}

std::array<uint8_t, 16> array16(const airplaysender::Bytes& bytes)
{
    std::array<uint8_t, 16> out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

// The receiver's steps over the connection's bytes, fed as a socket gives
// them (64 KiB at a time); the number of pictures.
int receive(const QByteArray& connectionBytes)
{
    std::atomic<int> pictures = 0;
    app::MirroringVideo video({}, [&](const platform::media::PixelBufferPtr&, double) { ++pictures; });
    video.setStreamKey(array16(kKey), array16(kIv));
    app::MirroringPacketReader reader;
    app::MirroringPacketReader::Packet packet;
    constexpr qsizetype kReadSize = 64 * 1024;
    for (qsizetype at = 0; at < connectionBytes.size(); at += kReadSize) {
        reader.append(connectionBytes.constData() + at, std::min(kReadSize, connectionBytes.size() - at));
        while (reader.next(&packet) == app::MirroringPacketReader::Status::Packet)
            video.handlePacket(packet.type, packet.payload, 0.0);
    }
    // Once every packet is decoded.
    video.videoDecoder();
    return pictures;
}

void BM_MirroringVersusFfmpeg(benchmark::State& state)
{
    const BenchStream stream = benchStream();
    if (stream.connectionBytes.isEmpty()) {
        state.SkipWithError("the stream could not be made");
        return;
    }
    for (auto _ : state) {
        const bool compared = bench::compareInTurns(
            state, "receiver", kRounds,
            [&](QString* error) {
                int pictures = 0;
                const bench::RunTimes run = bench::timeRun(RUSAGE_SELF, [&] {
                    pictures = receive(stream.connectionBytes);
                    return pictures == kFrames;
                });
                if (run.wall <= 0)
                    *error = QStringLiteral("%1 pictures of %2").arg(pictures).arg(kFrames);
                return run;
            },
            [&] {
                return bench::timeRun(RUSAGE_CHILDREN, [&] {
                    return bench::runFfmpeg({"-threads", "1", "-i", stream.rawPath, "-pix_fmt", "bgra", "-f",
                                             "null", "-"});
                });
            });
        if (!compared)
            return;
        state.counters["cpuPerFrame"] = 1.0 / state.counters["cpuRatio"];
    }
}
BENCHMARK(BM_MirroringVersusFfmpeg)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
