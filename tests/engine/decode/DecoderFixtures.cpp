#include "DecoderFixtures.h"

#include "platform/media/AudioFileWriter.h"
#include "platform/media/FFmpegHandles.h"
#include "support/Files.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace decodetest {

namespace {

struct FixtureRecipe
{
    QString source;   // a fixture given to ffmpeg as input first, or none
    QStringList args; // the rest of the command line before the output
};

QStringList testPattern(int width, int height, double rate, double seconds)
{
    return {"-f", "lavfi", "-i",
            QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4")
                .arg(width)
                .arg(height)
                .arg(rate)
                .arg(seconds)};
}

QStringList sineTone(double seconds)
{
    return {"-f", "lavfi", "-i",
            QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds)};
}

QStringList h264(const QString& preset, int keyInterval)
{
    return {"-c:v", "libx264", "-preset", preset, "-g", QString::number(keyInterval), "-pix_fmt", "yuv420p"};
}

const QMap<QString, FixtureRecipe>& fixtureRecipes()
{
    static const QMap<QString, FixtureRecipe> recipes = [] {
        QMap<QString, FixtureRecipe> r;
        const QStringList h264Sound = testPattern(320, 240, 25, 4) + sineTone(4) + h264("veryfast", 25) +
                                      QStringList{"-c:a", "aac", "-shortest"};
        for (const QString container : {"mp4", "mov", "mkv"}) {
            r["h264." + container] = {{}, h264Sound};
            r["hevc." + container] = {
                {},
                testPattern(320, 240, 25, 2) +
                    QStringList{"-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                                "keyint=25:min-keyint=25:log-level=none", "-pix_fmt", "yuv420p"}};
            r["mpeg4." + container] = {
                {}, testPattern(320, 240, 25, 2) + QStringList{"-c:v", "mpeg4", "-g", "25", "-q:v", "4"}};
        }
        r["vp9.webm"] = {{},
                         testPattern(320, 240, 25, 2) + QStringList{"-c:v", "libvpx-vp9", "-deadline",
                                                                    "realtime", "-cpu-used", "8", "-g", "25",
                                                                    "-b:v", "300k"}};
        r["mpeg2.mpg"] = {
            {}, testPattern(320, 240, 25, 2) + QStringList{"-c:v", "mpeg2video", "-g", "12", "-q:v", "4"}};
        r["9.9s.mp4"] = {{}, testPattern(320, 240, 30, 9.9) + h264("ultrafast", 30)};
        r["0.6s.mp4"] = {{}, testPattern(320, 240, 30, 0.6) + h264("ultrafast", 30)};
        r["rotated.mp4"] = {"h264.mp4", {"-c", "copy", "-metadata:s:v:0", "rotate=90"}};
        // Matroska keeps tags of any other spelling as they are.
        r["rotated450.mkv"] = {"h264.mkv", {"-c", "copy", "-metadata:s:v:0", "Rotate=450"}};
        r["rotated-90.mkv"] = {"h264.mkv", {"-c", "copy", "-metadata:s:v:0", "Rotate=-90"}};
        r["120fps.mp4"] = {{}, testPattern(320, 240, 120, 2) + h264("ultrafast", 120)};
        r["longgop.mp4"] = {{},
                            testPattern(640, 360, 120, 10) + h264("ultrafast", 100000) +
                                QStringList{"-x264-params", "scenecut=0:keyint=infinite"}};
        r["yuv422p.mkv"] = {{},
                            testPattern(320, 240, 25, 1) + QStringList{"-c:v", "libx264", "-preset",
                                                                       "ultrafast", "-pix_fmt", "yuv422p"}};
        r["flash.swf"] = {{}, testPattern(320, 240, 25, 2) + QStringList{"-c:v", "flv", "-f", "swf"}};
        r["raw.h264"] = {{},
                         testPattern(320, 240, 25, 2) + h264("ultrafast", 25) + QStringList{"-f", "h264"}};
        r["tags.mp3"] = {{},
                         sineTone(3) + QStringList{"-c:a", "libmp3lame", "-metadata", "artist=Lark Trio",
                                                   "-metadata", "title=Morning \x1b[31mRed", "-metadata",
                                                   "album=Fields", "-metadata", "TYER=2019", "-id3v2_version",
                                                   "3"}};
        r["cover.mp3"] = {"tags.mp3",
                          {"-i", "PICTURE", "-map", "0", "-map", "1", "-c:a", "copy", "-c:v", "png",
                           "-disposition:v", "attached_pic"}};
        r["picture.png"] = {{}, testPattern(64, 48, 1, 1) + QStringList{"-frames:v", "1"}};
        r["gop10.mkv"] = {{},
                          testPattern(160, 120, 10, 12) +
                              QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                                          "-x264-params", "keyint=25:min-keyint=25:scenecut=0:bframes=2"}};
        return r;
    }();
    return recipes;
}

QMutex decoderMessagesMutex;
QStringList decoderMessageLines;
QtMessageHandler previousMessageHandler = nullptr;

void collectDecoderMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && qstrcmp(context.category, "vd.decode") == 0) {
        const QMutexLocker lock(&decoderMessagesMutex);
        decoderMessageLines << message;
        return;
    }
    previousMessageHandler(type, context, message);
}

QString fixtureFolder()
{
    return QCoreApplication::applicationDirPath() + "/decoder-fixtures";
}

QByteArray runFFmpeg(const QStringList& args, QString* errors = nullptr)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin"} + args);
    if (!ffmpeg.waitForFinished(300000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
        ffmpeg.exitCode() != 0) {
        if (errors)
            *errors = QString::fromLocal8Bit(ffmpeg.readAllStandardError());
        return {};
    }
    return ffmpeg.readAllStandardOutput();
}

} // namespace

QString decoderFixture(const QString& name)
{
    const auto recipe = fixtureRecipes().constFind(name);
    if (recipe == fixtureRecipes().cend()) {
        ADD_FAILURE() << "no fixture " << name.toStdString();
        return {};
    }
    QStringList args;
    if (!recipe->source.isEmpty()) {
        const QString source = decoderFixture(recipe->source);
        if (source.isEmpty())
            return {};
        args << "-i" << source;
    }
    for (const QString& arg : recipe->args)
        args << (arg == "PICTURE" ? decoderFixture("picture.png") : arg);
    // The recipe is part of the name, so that a changed recipe makes a new file.
    const QByteArray key =
        QCryptographicHash::hash(args.join('\n').toUtf8(), QCryptographicHash::Sha1).toHex().left(10);
    const QString path = QStringLiteral("%1/%2-%3").arg(fixtureFolder(), QString::fromLatin1(key), name);
    if (QFile::exists(path))
        return path;
    QDir().mkpath(fixtureFolder());
    // Made under a name of this process, then renamed: test processes that
    // run at once never see half a file.
    const QString partial = QStringLiteral("%1/partial-%2-%3")
                                .arg(fixtureFolder())
                                .arg(QCoreApplication::applicationPid())
                                .arg(name);
    QString errors;
    runFFmpeg(QStringList{"-y"} + args + QStringList{partial}, &errors);
    if (!QFile::exists(partial) || QFileInfo(partial).size() == 0) {
        ADD_FAILURE() << "ffmpeg could not make " << name.toStdString() << ": " << errors.toStdString();
        return {};
    }
    QFile::rename(partial, path);
    QFile::remove(partial);
    return path;
}

DecoderMessages::DecoderMessages()
{
    QLoggingCategory::setFilterRules(QStringLiteral("vd.decode.info=true"));
    const QMutexLocker lock(&decoderMessagesMutex);
    decoderMessageLines.clear();
    previousMessageHandler = qInstallMessageHandler(collectDecoderMessage);
}

DecoderMessages::~DecoderMessages()
{
    qInstallMessageHandler(previousMessageHandler);
}

QStringList DecoderMessages::lines() const
{
    const QMutexLocker lock(&decoderMessagesMutex);
    return decoderMessageLines;
}

// The decoder asks for bit-exact decoding (the same IDCT on every machine).
const QStringList kDecoderFlags{"-flags", "+bitexact", "-flags2", "+fast"};

QByteArray referencePicture(const QString& path, double seconds)
{
    return runFFmpeg(kDecoderFlags + QStringList{"-ss", QString::number(seconds, 'f', 6), "-i", path,
                                                 "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p",
                                                 "-"});
}

QByteArray referencePictureAtIndex(const QString& path, int frame)
{
    return runFFmpeg(kDecoderFlags + QStringList{"-i", path, "-vf",
                                                 QStringLiteral("select=eq(n\\,%1)").arg(frame), "-frames:v",
                                                 "1", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"});
}

QByteArray referencePictures(const QString& path)
{
    return runFFmpeg(kDecoderFlags + QStringList{"-i", path, "-map", "0:v:0", "-vsync", "passthrough", "-f",
                                                 "rawvideo", "-pix_fmt", "yuv420p", "-"});
}

QByteArray recordPicture(const engine::AVFrameData& record)
{
    if (!record.plane0 || !record.plane1 || !record.plane2 || record.width <= 0 || record.height <= 0)
        return {};
    const int chromaWidth = (record.width + 1) / 2;
    const int chromaHeight = (record.height + 1) / 2;
    QByteArray picture;
    picture.reserve(record.width * record.height + 2 * chromaWidth * chromaHeight);
    const auto appendPlane = [&picture](const std::uint8_t* plane, int stride, int width, int height) {
        for (int y = 0; y < height; ++y)
            picture.append(reinterpret_cast<const char*>(plane) + qsizetype(y) * stride, width);
    };
    appendPlane(record.plane0, record.stride0, record.width, record.height);
    appendPlane(record.plane1, record.stride1, chromaWidth, chromaHeight);
    appendPlane(record.plane2, record.stride2, chromaWidth, chromaHeight);
    return picture;
}

namespace {

constexpr char kFixtureAssScript[] = R"([Script Info]
ScriptType: v4.00+
PlayResX: 64
PlayResY: 48

[V4+ Styles]
Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding
Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,1

[Events]
Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text
)";

// A Matroska file whose only stream is a DVD (bitmap) subtitle track with
// two 8x4 pictures, made with FFmpeg's own encoder: the ffmpeg program cannot
// turn text into pictures.
bool writeBitmapSubtitleFile(const QString& path)
{
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_DVD_SUBTITLE);
    platform::media::CodecContextPtr codec(encoder ? avcodec_alloc_context3(encoder) : nullptr);
    if (!codec)
        return false;
    codec->width = 64;
    codec->height = 48;
    codec->time_base = {1, 1000};
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0)
        return false;

    AVFormatContext* made = nullptr;
    if (avformat_alloc_output_context2(&made, nullptr, "matroska", path.toUtf8().constData()) < 0)
        return false;
    platform::media::OutputFormatPtr output(made);
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    if (!stream || avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0)
        return false;
    stream->time_base = {1, 1000};
    if (avio_open(&output->pb, path.toUtf8().constData(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(output.get(), nullptr) < 0)
        return false;

    std::array<std::uint8_t, 8 * 4> indices{};
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = std::uint8_t(i % 4);
    std::array<std::uint32_t, 4> palette{0x00000000, 0xffffffff, 0xff000000, 0xffff0000};
    std::vector<std::uint8_t> encoded(64 * 1024);
    for (int second = 0; second < 2; ++second) {
        AVSubtitleRect rect{};
        rect.type = SUBTITLE_BITMAP;
        rect.x = 4;
        rect.y = 4;
        rect.w = 8;
        rect.h = 4;
        rect.nb_colors = 4;
        rect.data[0] = indices.data();
        rect.linesize[0] = 8;
        rect.data[1] = reinterpret_cast<std::uint8_t*>(palette.data());
        AVSubtitleRect* rects[] = {&rect};
        AVSubtitle subtitle{};
        subtitle.num_rects = 1;
        subtitle.rects = rects;
        subtitle.pts = std::int64_t(second) * AV_TIME_BASE;
        subtitle.end_display_time = 500;
        const int size = avcodec_encode_subtitle(codec.get(), encoded.data(), int(encoded.size()), &subtitle);
        if (size <= 0)
            return false;
        platform::media::PacketPtr packet(av_packet_alloc());
        if (!packet || av_new_packet(packet.get(), size) < 0)
            return false;
        std::copy_n(encoded.data(), size, packet->data);
        packet->stream_index = stream->index;
        packet->pts = packet->dts = std::int64_t(second) * 1000;
        packet->duration = 500;
        if (av_interleaved_write_frame(output.get(), packet.get()) < 0)
            return false;
    }
    return av_write_trailer(output.get()) == 0;
}

} // namespace

QString makeAmrFile(const QString& folder, double seconds)
{
    const QString path = QDir(folder).filePath("tone.amr");
    constexpr int rate = 8000;
    std::vector<float> tone(size_t(seconds * rate));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 440.0 * double(i) / rate));
    platform::media::AudioFileWriter writer;
    platform::media::AudioFileSettings settings;
    settings.type = platform::media::AudioFileType::AMR;
    const bool made =
        writer.open(path, settings, rate, 1) && writer.write(tone.data(), tone.size()) && writer.finish();
    return made ? path : QString();
}

QString makeSubtitledMovie(const QString& folder)
{
    const QString path = QDir(folder).filePath("subtitled.mkv");
    const QString ass = QDir(folder).filePath("events.ass");
    const QString srt = QDir(folder).filePath("line.srt");
    const QString bitmap = QDir(folder).filePath("bitmap.mkv");
    const QByteArray script = QByteArray(kFixtureAssScript) + kAssFirstEvent + "\n" + kAssSecondEvent + "\n";
    if (!vdtest::writeFile(ass, script) ||
        !vdtest::writeFile(srt, QByteArray("1\n00:00:00,700 --> 00:00:01,200\n") + kSrtText + "\n\n") ||
        !writeBitmapSubtitleFile(bitmap))
        return {};
    QString errors;
    QStringList args{"-y", "-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=3"};
    for (const QString& input : {ass, ass, ass, srt, bitmap})
        args << "-i" << input;
    for (int stream = 0; stream < 6; ++stream)
        args << "-map" << QString::number(stream);
    args += QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-c:s", "copy"};
    const QStringList languages{"eng", "chi", "", "fre", "ger"};
    for (int track = 0; track < languages.size(); ++track)
        args << QStringLiteral("-metadata:s:s:%1").arg(track) << "language=" + languages[track];
    runFFmpeg(args << path, &errors);
    if (!QFileInfo(path).isFile()) {
        ADD_FAILURE() << "ffmpeg could not make the subtitled movie: " << errors.toStdString();
        return {};
    }
    return path;
}

} // namespace decodetest
