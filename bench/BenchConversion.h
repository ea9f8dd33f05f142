#pragma once

// What the conversion benchmarks share: the 60 s 1080p movie with sound they
// convert, the engine set up as the application sets it before a
// conversion, one whole QVConvert conversion timed on the event loop, and
// ffprobe's view of an output.

#include "bench/BenchSupport.h"
#include "engine/decode/QVPlayerItem.h"
#include "engine/export/QVConvert.h"
#include "engine/model/SourcePlayerItem.h"
#include "engine/render/RenderPipelineInstallation.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <optional>

namespace bench {

inline constexpr int kConversionSeconds = 60;

// 60 s of the 1080p30 pattern at 6 Mbit/s with a 440 Hz tone in AAC.
inline QString conversionInput()
{
    return benchMedia(
        "convert-60s-1080p30-aac.mp4",
        {"-f", "lavfi", "-i",
         QStringLiteral("testsrc2=size=1920x1080:rate=%1:duration=%2").arg(kBenchMovieFps).arg(kConversionSeconds),
         "-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(kConversionSeconds),
         "-c:v", "libx264", "-preset", "veryfast", "-g", "90", "-b:v", "6M", "-pix_fmt", "yuv420p", "-c:a", "aac",
         "-b:a", "128k", "-ac", "2"},
        QStringLiteral("%1 s with sound").arg(kConversionSeconds));
}

// Clips decode through the engine's player items and the render pipeline is
// installed, once per program.
inline void setUpConversionEngine()
{
    static const bool done = [] {
        engine::SourcePlayerItem::setFactory(
            [](const QString& path) -> engine::SourcePlayerItemPtr { return engine::QVPlayerItem::create(path); });
        engine::SourcePlayerItem::setBaseInfoProvider(&engine::QVPlayerItem::baseInfoWithFilePath);
        engine::installRenderPipeline();
        return true;
    }();
    (void)done;
}

// The output settings of a conversion, as the converter window passes them.
struct ConversionSettings
{
    QString videoCodec = QStringLiteral("H264");
    int width = 1280;
    int height = 720;
    float fps = kBenchMovieFps;
    int videoKbps = 5000;
    QString audioCodec = QStringLiteral("AAC");
    int sampleRate = 44100;
    QString channel = QStringLiteral("Stereo");
    int audioKbps = 128;
    float keyFrameInterval = 30;
};

struct ConversionRun
{
    double wall = 0; // 0 when it failed
    double cpu = 0;
    QString error;
};

// One whole conversion of `input` by a fresh QVConvert, from the call to
// the completion on the main queue.
inline ConversionRun runQVConvert(const QString& input, const QString& output, const ConversionSettings& settings)
{
    application();
    setUpConversionEngine();
    std::optional<platform::Error> openError;
    auto convert = engine::QVConvert::initWithInputPath(input, &openError);
    if (openError)
        return {0, 0, openError->message()};
    convert->setKeyFrameInterval(settings.keyFrameInterval);
    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    std::optional<std::pair<bool, QString>> outcome;
    convert->convertFileWithOutputPath(
        output, settings.videoCodec, QSizeF(settings.width, settings.height), settings.fps, settings.videoKbps,
        settings.audioCodec, settings.sampleRate, settings.channel, settings.audioKbps, [](float, float) {},
        [&](bool success, const std::optional<platform::Error>& error) {
            outcome.emplace(success, error ? error->message() : QString());
            loop.quit();
        });
    if (!outcome)
        loop.exec();
    ConversionRun run{double(timer.nsecsElapsed()) / 1e9, cpuSeconds(RUSAGE_SELF) - cpuBefore, {}};
    if (!outcome->first)
        return {0, 0, outcome->second.isEmpty() ? QStringLiteral("the conversion failed") : outcome->second};
    return run;
}

// The `ffmpeg` program's run of `arguments`, timed.
inline ConversionRun runFfmpegTimed(const QStringList& arguments)
{
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    if (!runFfmpeg(arguments))
        return {0, 0, QStringLiteral("ffmpeg failed")};
    return {double(timer.nsecsElapsed()) / 1e9, cpuSeconds(RUSAGE_CHILDREN) - cpuBefore, {}};
}

// What ffprobe finds in a conversion's output.
struct ProbedOutput
{
    QString videoCodec, audioCodec;
    int width = 0, height = 0, sampleRate = 0;
    qint64 pictures = 0;
    double videoDuration = 0, audioDuration = 0;
};

// Where each stream's packets begin and end, in seconds, by stream index.
// Containers state lengths in their own ways (Matroska keeps none per stream
// and keeps the sound encoder's lead-in as a later start of everything), so
// the packets tell.
struct PacketSpan
{
    double first = 0;
    double end = 0;
};

inline QHash<int, PacketSpan> packetSpans(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-show_entries", "packet=stream_index,pts_time,duration_time",
                              "-of", "json", path});
    ffprobe.waitForFinished(-1);
    const QJsonArray packets =
        QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object()["packets"].toArray();
    QHash<int, PacketSpan> spans;
    for (const QJsonValue& value : packets) {
        const QJsonObject packet = value.toObject();
        const int stream = packet["stream_index"].toInt();
        const double pts = packet["pts_time"].toString().toDouble();
        const double end = pts + packet["duration_time"].toString().toDouble();
        auto found = spans.find(stream);
        if (found == spans.end())
            spans.insert(stream, {pts, end});
        else
            *found = {std::min(found->first, pts), std::max(found->end, end)};
    }
    return spans;
}

// Both lengths count from the first picture: the video's from its start to
// its end, the sound's up to its end.
inline ProbedOutput probeOutput(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-count_packets", "-show_streams", "-of", "json", path});
    ffprobe.waitForFinished(-1);
    const QJsonObject json = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object();
    const QHash<int, PacketSpan> spans = packetSpans(path);
    ProbedOutput probed;
    double soundEnd = 0;
    double pictureStart = 0;
    for (const QJsonValue& value : json["streams"].toArray()) {
        const QJsonObject stream = value.toObject();
        const PacketSpan span = spans.value(stream["index"].toInt());
        if (stream["codec_type"].toString() == "video") {
            probed.videoCodec = stream["codec_name"].toString();
            probed.width = stream["width"].toInt();
            probed.height = stream["height"].toInt();
            probed.pictures = stream["nb_read_packets"].toString().toLongLong();
            probed.videoDuration = span.end - span.first;
            pictureStart = span.first;
        } else if (stream["codec_type"].toString() == "audio") {
            probed.audioCodec = stream["codec_name"].toString();
            probed.sampleRate = stream["sample_rate"].toString().toInt();
            soundEnd = span.end;
        }
    }
    probed.audioDuration = soundEnd - pictureStart;
    return probed;
}

// Empty when `path` holds H.264 of the settings' size and AAC sound, both
// lasting the input's length (within a picture, and an audio frame more for
// the sound); else what is wrong.
inline QString checkConversion(const QString& path, const ConversionSettings& settings)
{
    const ProbedOutput p = probeOutput(path);
    const double picture = 1.0 / settings.fps;
    const double audioFrame = 1024.0 / std::max(p.sampleRate, 1);
    if (p.videoCodec != "h264" || p.width != settings.width || p.height != settings.height)
        return QStringLiteral("video %1 %2x%3").arg(p.videoCodec).arg(p.width).arg(p.height);
    if (p.audioCodec != "aac")
        return QStringLiteral("audio %1").arg(p.audioCodec);
    if (std::abs(p.videoDuration - kConversionSeconds) > 1.5 * picture)
        return QStringLiteral("video lasts %1 s").arg(p.videoDuration);
    if (std::abs(p.audioDuration - kConversionSeconds) > audioFrame + picture)
        return QStringLiteral("audio lasts %1 s").arg(p.audioDuration);
    return {};
}

} // namespace bench
