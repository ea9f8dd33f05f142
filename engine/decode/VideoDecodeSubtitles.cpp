#include "engine/decode/VideoDecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// "H:MM:SS.cc", the time form of ASS dialogue lines.
QString assTimeText(double seconds)
{
    const qint64 centiseconds = std::llround(std::max(seconds, 0.0) * 100.0);
    return QStringLiteral("%1:%2:%3.%4")
        .arg(centiseconds / 360000)
        .arg(centiseconds / 6000 % 60, 2, 10, QLatin1Char('0'))
        .arg(centiseconds / 100 % 60, 2, 10, QLatin1Char('0'))
        .arg(centiseconds % 100, 2, 10, QLatin1Char('0'));
}

// FFmpeg hands out an ASS event as "ReadOrder,Layer,Style,Name,MarginL,
// MarginR,MarginV,Effect,Text", its times apart. The track's readers want the
// line an ASS file holds, in the order of the header's Format line:
// "Dialogue: Layer,Start,End,Style,Name,MarginL,MarginR,MarginV,Effect,Text".
QString assDialogueLine(const QString& event, double start, double end)
{
    const int afterReadOrder = event.indexOf(QLatin1Char(','));
    const int afterLayer = afterReadOrder < 0 ? -1 : event.indexOf(QLatin1Char(','), afterReadOrder + 1);
    if (afterLayer < 0)
        return {};
    return QStringLiteral("Dialogue: %1,%2,%3,%4")
        .arg(event.mid(afterReadOrder + 1, afterLayer - afterReadOrder - 1), assTimeText(start),
             assTimeText(end), event.mid(afterLayer + 1));
}

platform::media::InputFormatPtr openSubtitleInput(const QString& path)
{
    AVDictionary* options = nullptr;
    // A file may not make the decoder fetch an address.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* opened = nullptr;
    const int result = avformat_open_input(&opened, path.toUtf8().constData(), nullptr, &options);
    av_dict_free(&options);
    if (result < 0)
        return nullptr;
    return platform::media::InputFormatPtr(opened);
}

} // namespace

std::vector<SubtitleTrack> VideoDecode::openSubtitleStreams(const QString& path)
{
    m_subtitleStreams.clear();
    m_subtitleFormat = openSubtitleInput(path);
    if (!m_subtitleFormat)
        return {};
    if (avformat_find_stream_info(m_subtitleFormat.get(), nullptr) < 0) {
        m_subtitleFormat.reset();
        return {};
    }
    std::vector<SubtitleTrack> tracks;
    for (unsigned i = 0; i < m_subtitleFormat->nb_streams; ++i) {
        AVStream* stream = m_subtitleFormat->streams[i];
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE)
            continue;
        platform::media::CodecContextPtr codec = streamCodec(stream);
        if (!codec)
            continue;
        codec->pkt_timebase = stream->time_base;
        if (avcodec_open2(codec.get(), avcodec_find_decoder(codec->codec_id), nullptr) < 0)
            continue;
        const AVDictionaryEntry* language = av_dict_get(stream->metadata, "language", nullptr, 0);
        const QString name = language ? QString::fromUtf8(language->value)
                                      : QStringLiteral("subtitle%1").arg(m_subtitleStreams.size() + 1);
        tracks.push_back(
            {QByteArray(reinterpret_cast<const char*>(codec->subtitle_header), codec->subtitle_header_size),
             name});
        m_subtitleStreams.push_back({int(i), std::move(codec), name});
    }
    return tracks;
}

std::vector<SubtitleEvent> VideoDecode::decodeNextSubtitle(bool& end)
{
    if (!m_subtitleFormat)
        return {};
    end = false;
    platform::media::PacketPtr packet(av_packet_alloc());
    if (!packet)
        return {};
    if (av_read_frame(m_subtitleFormat.get(), packet.get()) < 0) {
        end = true;
        closeSubtitleDecoders();
        return {};
    }
    const auto stream =
        std::find_if(m_subtitleStreams.begin(), m_subtitleStreams.end(),
                     [&](const SubtitleStream& s) { return s.streamIndex == packet->stream_index; });
    if (stream == m_subtitleStreams.end() || !stream->codec)
        return {};
    AVSubtitle subtitle{};
    int gotSubtitle = 0;
    if (avcodec_decode_subtitle2(stream->codec.get(), &subtitle, &gotSubtitle, packet.get()) < 0 ||
        !gotSubtitle)
        return {};
    const double timeBase = av_q2d(m_subtitleFormat->streams[packet->stream_index]->time_base);
    const double packetStart = packet->pts == AV_NOPTS_VALUE ? 0.0 : double(packet->pts) * timeBase;
    const double start = packetStart + subtitle.start_display_time / 1000.0;
    const double stop = subtitle.end_display_time > subtitle.start_display_time
                            ? packetStart + subtitle.end_display_time / 1000.0
                            : packetStart + double(packet->duration) * timeBase;
    std::vector<SubtitleEvent> events(subtitle.num_rects);
    for (unsigned i = 0; i < subtitle.num_rects; ++i) {
        const AVSubtitleRect* rect = subtitle.rects[i];
        if (rect->type == SUBTITLE_ASS && rect->ass)
            events[i] = {stream->name, assDialogueLine(QString::fromUtf8(rect->ass), start, stop)};
    }
    avsubtitle_free(&subtitle);
    return events;
}

void VideoDecode::decodeAllSubtitles()
{
    bool end = false;
    while (m_subtitleFormat && !end) {
        for (const SubtitleEvent& event : decodeNextSubtitle(end)) {
            if (!event.text.isEmpty() && m_subtitleCallback)
                m_subtitleCallback(event.name, event.text);
        }
    }
    closeSubtitleDecoders();
}

void VideoDecode::closeSubtitleDecoders()
{
    for (SubtitleStream& stream : m_subtitleStreams)
        stream.codec.reset();
}

int VideoDecode::subtitleCount() const
{
    return int(m_subtitleStreams.size());
}

QStringList VideoDecode::subtitleNames() const
{
    QStringList names;
    for (const SubtitleStream& stream : m_subtitleStreams)
        names << stream.name;
    return names;
}

} // namespace engine
