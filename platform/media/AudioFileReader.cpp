#include "platform/media/AudioFileReader.h"

#include "platform/media/FFmpegHandles.h"
#include "platform/media/Resampler.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace platform::media {

using platform::media::CodecContextPtr;
using platform::media::FramePtr;
using platform::media::InputFormatPtr;
using platform::media::PacketPtr;
using platform::media::SwrContextPtr;

namespace {

bool fail(Error* error, int code, const QString& message)
{
    setError(error, Error::make(AudioFileReader::kErrorDomain, code, message));
    return false;
}

} // namespace

struct AudioFileReader::Impl
{
    InputFormatPtr format;
    CodecContextPtr codec;
    SwrContextPtr resampler;
    FramePtr frame;
    PacketPtr packet;
    int streamIndex = -1;
    AudioTrackInfo info;
    int outRate = 0;
    int outChannels = 0;
    bool inputEnded = false;
    bool decoderDrained = false;
    bool resamplerFlushed = false;

    // Converts `f` (nullptr flushes the resampler) and appends to `out`.
    bool convert(const AVFrame* f, std::vector<float>& out)
    {
        const int inSamples = f ? f->nb_samples : 0;
        const int capacity = swr_get_out_samples(resampler.get(), inSamples);
        if (capacity <= 0)
            return true;
        const size_t start = out.size();
        out.resize(start + size_t(capacity) * size_t(outChannels));
        auto* dst = reinterpret_cast<uint8_t*>(out.data() + start);
        const int converted =
            swr_convert(resampler.get(), &dst, capacity,
                        f ? const_cast<const uint8_t**>(f->extended_data) : nullptr, inSamples);
        if (converted < 0) {
            out.resize(start);
            return false;
        }
        out.resize(start + size_t(converted) * size_t(outChannels));
        return true;
    }
};

AudioFileReader::AudioFileReader() : d(std::make_unique<Impl>()) {}

AudioFileReader::~AudioFileReader() = default;

const AudioTrackInfo& AudioFileReader::info() const
{
    return d->info;
}

int AudioFileReader::outputSampleRate() const
{
    return d->outRate;
}

int AudioFileReader::outputChannels() const
{
    return d->outChannels;
}

bool AudioFileReader::open(const QString& path, int outputSampleRate, int outputChannels, Error* error)
{
    d = std::make_unique<Impl>();
    AVFormatContext* format = nullptr;
    const QByteArray utf8 = path.toUtf8();
    if (avformat_open_input(&format, utf8.constData(), nullptr, nullptr) < 0)
        return fail(error, 1, QStringLiteral("Cannot read %1.").arg(path));
    d->format.reset(format);
    if (avformat_find_stream_info(format, nullptr) < 0)
        return fail(error, 1, QStringLiteral("Cannot read %1.").arg(path));
    // The first sound track, not the one FFmpeg would rank best.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            d->streamIndex = int(i);
            break;
        }
    }
    if (d->streamIndex < 0)
        return fail(error, 2, QStringLiteral("%1 has no sound track.").arg(path));
    AVStream* stream = format->streams[d->streamIndex];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return fail(error, 3, QStringLiteral("The sound of %1 cannot be decoded.").arg(path));
    d->codec.reset(avcodec_alloc_context3(decoder));
    if (!d->codec || avcodec_parameters_to_context(d->codec.get(), stream->codecpar) < 0 ||
        avcodec_open2(d->codec.get(), decoder, nullptr) < 0)
        return fail(error, 3, QStringLiteral("The sound of %1 cannot be decoded.").arg(path));

    d->info.containerName = QString::fromLatin1(format->iformat->name);
    d->info.codecName = QString::fromLatin1(avcodec_get_name(stream->codecpar->codec_id));
    d->info.sampleRate = stream->codecpar->sample_rate;
    d->info.channels = stream->codecpar->ch_layout.nb_channels;
    if (stream->duration != AV_NOPTS_VALUE)
        d->info.duration = double(stream->duration) * av_q2d(stream->time_base);
    else if (format->duration != AV_NOPTS_VALUE)
        d->info.duration = double(format->duration) / AV_TIME_BASE;

    d->outRate = outputSampleRate > 0 ? outputSampleRate : d->info.sampleRate;
    d->outChannels = outputChannels > 0 ? outputChannels : d->info.channels;
    // Files whose channel layout is unknown are read by their channel count.
    d->resampler = makeResampler(std::max(1, d->codec->ch_layout.nb_channels), d->codec->sample_fmt,
                                 d->codec->sample_rate, d->outChannels, AV_SAMPLE_FMT_FLT, d->outRate);
    if (!d->resampler)
        return fail(error, 3, QStringLiteral("The sound of %1 cannot be converted.").arg(path));
    d->frame.reset(av_frame_alloc());
    d->packet.reset(av_packet_alloc());
    return true;
}

int64_t AudioFileReader::read(std::vector<float>& samples, Error* error)
{
    samples.clear();
    if (!d->codec) {
        fail(error, 4, QStringLiteral("No file is open."));
        return -1;
    }
    while (samples.empty()) {
        const int received = avcodec_receive_frame(d->codec.get(), d->frame.get());
        if (received == 0) {
            const bool ok = d->convert(d->frame.get(), samples);
            av_frame_unref(d->frame.get());
            if (!ok) {
                fail(error, 5, QStringLiteral("Cannot convert sound."));
                return -1;
            }
            continue;
        }
        if (received == AVERROR_EOF) {
            if (d->resamplerFlushed)
                return 0;
            d->resamplerFlushed = true;
            if (!d->convert(nullptr, samples)) {
                fail(error, 5, QStringLiteral("Cannot convert sound."));
                return -1;
            }
            continue;
        }
        if (received != AVERROR(EAGAIN)) {
            fail(error, 5, QStringLiteral("Cannot decode sound."));
            return -1;
        }
        if (d->inputEnded) {
            // Nothing more to send: the decoder is flushing.
            avcodec_send_packet(d->codec.get(), nullptr);
            continue;
        }
        const int status = av_read_frame(d->format.get(), d->packet.get());
        if (status < 0) {
            d->inputEnded = true;
            avcodec_send_packet(d->codec.get(), nullptr);
            continue;
        }
        if (d->packet->stream_index == d->streamIndex) {
            // A broken packet is skipped, as players do.
            avcodec_send_packet(d->codec.get(), d->packet.get());
        }
        av_packet_unref(d->packet.get());
    }
    return int64_t(samples.size() / size_t(d->outChannels));
}

bool AudioFileReader::readAll(const QString& path, int outputSampleRate, int outputChannels,
                              std::vector<float>& samples, AudioTrackInfo* info, Error* error)
{
    AudioFileReader reader;
    samples.clear();
    if (!reader.open(path, outputSampleRate, outputChannels, error))
        return false;
    if (info)
        *info = reader.info();
    std::vector<float> chunk;
    for (;;) {
        const int64_t frames = reader.read(chunk, error);
        if (frames < 0)
            return false;
        if (frames == 0)
            return true;
        samples.insert(samples.end(), chunk.begin(), chunk.end());
    }
}

} // namespace platform::media
