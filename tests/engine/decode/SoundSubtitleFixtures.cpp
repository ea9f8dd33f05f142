#include "SoundSubtitleFixtures.h"

#include "platform/media/AudioFileWriter.h"
#include "platform/media/FFmpegHandles.h"
#include "support/Files.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <QDir>
#include <QProcess>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace vdtest {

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

bool runFfmpeg(const QStringList& args)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", QStringList{"-nostdin", "-hide_banner", "-loglevel", "error", "-y"} + args);
    const bool finished = ffmpeg.waitForFinished(120000);
    return finished && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

bool makeTaggedMp3(const QString& path, bool withCover, double seconds)
{
    QStringList args{"-f", "lavfi", "-i",
                     QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds)};
    if (withCover)
        args << "-f" << "lavfi" << "-i" << "color=c=red:size=16x16:duration=1" << "-frames:v" << "1"
             << "-map" << "0" << "-map" << "1" << "-c:v" << "png" << "-disposition:v" << "attached_pic";
    args << "-ac" << "2" << "-c:a" << "libmp3lame" << "-id3v2_version" << "3"
         << "-metadata" << QStringLiteral("artist=%1").arg(kMp3Artist)
         << "-metadata" << QStringLiteral("title=%1").arg(kMp3Title)
         << "-metadata" << QStringLiteral("album=%1").arg(kMp3Album) << "-metadata" << "date=2019" << path;
    return runFfmpeg(args);
}

bool makeAmrFile(const QString& path, double seconds)
{
    constexpr int rate = 8000;
    std::vector<float> tone(size_t(seconds * rate));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 440.0 * double(i) / rate));
    platform::media::AudioFileWriter writer;
    platform::media::AudioFileSettings settings;
    settings.type = platform::media::AudioFileType::AMR;
    return writer.open(path, settings, rate, 1) && writer.write(tone.data(), tone.size()) && writer.finish();
}

bool makeSubtitledMkv(const QString& folder, const QString& path)
{
    const QString ass = QDir(folder).filePath("events.ass");
    const QString srt = QDir(folder).filePath("line.srt");
    const QString bitmap = QDir(folder).filePath("bitmap.mkv");
    const QByteArray script = QByteArray(kFixtureAssScript) + kAssFirstEvent + "\n" + kAssSecondEvent + "\n";
    if (!writeFile(ass, script) ||
        !writeFile(srt, QByteArray("1\n00:00:00,700 --> 00:00:01,200\n") + kSrtText + "\n\n") ||
        !writeBitmapSubtitleFile(bitmap))
        return false;
    return runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=3", "-i", ass, "-i", ass,
                      "-i", ass, "-i", srt, "-i", bitmap, "-map", "0", "-map", "1", "-map", "2", "-map", "3",
                      "-map", "4", "-map", "5", "-c:v", "libx264", "-preset", "ultrafast", "-c:s", "copy",
                      "-metadata:s:s:0", "language=eng", "-metadata:s:s:1", "language=chi",
                      "-metadata:s:s:2", "language=", "-metadata:s:s:3", "language=fre",
                      "-metadata:s:s:4", "language=ger", path});
}

} // namespace vdtest
