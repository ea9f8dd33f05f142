#include "platform/media/MediaAsset.h"

#include "platform/media/FFmpegHandles.h"
#include "platform/media/MediaDecoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <cmath>

namespace platform::media {

namespace {

Error assetError(const QString& message, int code = -1)
{
    return Error::make(QStringLiteral("MediaAsset"), code, message);
}

// Local files only: a playlist inside a file never makes a probe reach the network.
InputFormatPtr openInput(const QString& path, Error* error)
{
    MediaInputOptions options;
    options.fileProtocolOnly = true;
    return openMediaInput(path, QStringLiteral("MediaAsset"), error, options);
}

// Runs every decoded frame of `streamIndex` through `frame` until it answers
// false or the file ends.
void decodeStream(AVFormatContext* input, int streamIndex, AVCodecContext* decoder,
                  const std::function<bool(AVFrame*)>& frame)
{
    const PacketPtr packet(av_packet_alloc());
    const FramePtr decoded(av_frame_alloc());
    bool more = true;
    while (more && av_read_frame(input, packet.get()) >= 0) {
        if (packet->stream_index == streamIndex)
            more = decodePacket(decoder, packet.get(), decoded.get(), frame);
        av_packet_unref(packet.get());
    }
    if (more)
        decodePacket(decoder, nullptr, decoded.get(), frame);
}

} // namespace

std::optional<MediaAsset> MediaAsset::open(const QString& path, Error* error)
{
    InputFormatPtr input = openInput(path, error);
    if (!input)
        return std::nullopt;
    return describe(path, input.get());
}

MediaAsset MediaAsset::describe(const QString& path, const AVFormatContext* input)
{
    MediaAsset asset;
    asset.m_path = path;
    asset.m_formatName = QString::fromUtf8(input->iformat->name);
    asset.m_duration = input->duration > 0 ? double(input->duration) / AV_TIME_BASE : 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const AVCodecParameters* par = stream->codecpar;
        if (par->codec_type != AVMEDIA_TYPE_VIDEO && par->codec_type != AVMEDIA_TYPE_AUDIO)
            continue;
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC)
            continue;
        MediaTrackInfo track;
        track.streamIndex = int(i);
        track.mediaType = par->codec_type == AVMEDIA_TYPE_VIDEO ? MediaType::Video : MediaType::Audio;
        track.codecName = QString::fromUtf8(avcodec_get_name(par->codec_id));
        track.size = QSize(par->width, par->height);
        track.preferredTransform = displayTransform(stream);
        track.frameRate = stream->avg_frame_rate.den ? av_q2d(stream->avg_frame_rate) : 0;
        track.frameCount = stream->nb_frames;
        track.channels = par->ch_layout.nb_channels;
        track.sampleRate = par->sample_rate;
        track.duration =
            stream->duration > 0 ? stream->duration * av_q2d(stream->time_base) : asset.m_duration;
        asset.m_tracks.append(track);
    }
    return asset;
}

QList<MediaTrackInfo> MediaAsset::tracksWithMediaType(MediaType type) const
{
    QList<MediaTrackInfo> result;
    for (const MediaTrackInfo& track : m_tracks) {
        if (track.mediaType == type)
            result.append(track);
    }
    return result;
}

bool MediaAsset::readVideoFrames(const QString& path,
                                 const std::function<bool(const PixelBufferPtr&, double)>& frame,
                                 Error* error)
{
    InputFormatPtr input = openInput(path, error);
    if (!input)
        return false;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        setError(error, assetError(QStringLiteral("\"%1\" has no picture track").arg(path)));
        return false;
    }
    const AVStream* stream = input->streams[index];
    CodecContextPtr decoder = openStreamDecoder(stream);
    if (!decoder) {
        setError(error, assetError(QStringLiteral("Cannot decode the pictures of \"%1\"").arg(path)));
        return false;
    }
    PictureScaler scaler;
    const double start =
        stream->start_time != AV_NOPTS_VALUE ? stream->start_time * av_q2d(stream->time_base) : 0;
    decodeStream(input.get(), index, decoder.get(), [&](AVFrame* decoded) {
        const PixelBufferPtr picture = scaler.scale(decoded);
        if (!picture)
            return false;
        const double seconds = frameSeconds(stream, decoded, start);
        return frame(picture, std::isnan(seconds) ? 0 : seconds);
    });
    return true;
}

QImage MediaAsset::imageAt(const QString& path, double seconds, Error* error)
{
    QImage image;
    readVideoFrames(
        path,
        [&](const PixelBufferPtr& frame, double time) {
            if (time + 1e-3 < seconds)
                return true;
            image = frame->toImage();
            return false;
        },
        error);
    return image;
}

bool MediaAsset::readAudioMono(const QString& path, std::vector<float>* samples, int* sampleRate,
                               Error* error)
{
    InputFormatPtr input = openInput(path, error);
    if (!input)
        return false;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        setError(error, assetError(QStringLiteral("\"%1\" has no sound track").arg(path)));
        return false;
    }
    CodecContextPtr decoder = openStreamDecoder(input->streams[index]);
    if (!decoder) {
        setError(error, assetError(QStringLiteral("Cannot decode the sound of \"%1\"").arg(path)));
        return false;
    }
    SwrContextPtr resampler;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    decodeStream(input.get(), index, decoder.get(), [&](AVFrame* decoded) {
        if (!resampler) {
            SwrContext* made = nullptr;
            swr_alloc_set_opts2(&made, &mono, AV_SAMPLE_FMT_FLT, decoded->sample_rate, &decoded->ch_layout,
                                AVSampleFormat(decoded->format), decoded->sample_rate, 0, nullptr);
            resampler.reset(made);
            if (!resampler || swr_init(resampler.get()) < 0)
                return false;
            if (sampleRate)
                *sampleRate = decoded->sample_rate;
        }
        const size_t offset = samples->size();
        samples->resize(offset + decoded->nb_samples + 64);
        auto* out = reinterpret_cast<uint8_t*>(samples->data() + offset);
        const int count =
            swr_convert(resampler.get(), &out, decoded->nb_samples + 64,
                        const_cast<const uint8_t**>(decoded->extended_data), decoded->nb_samples);
        samples->resize(offset + std::max(0, count));
        return true;
    });
    return true;
}

} // namespace platform::media
