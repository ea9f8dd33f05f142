#include "platform/media/AudioFileWriter.h"

#include "platform/media/AmrNbEncoder.h"
#include "platform/media/Encoding.h"
#include "platform/media/FFmpegError.h"
#include "platform/media/FFmpegHandles.h"
#include "platform/media/Resampler.h"

#include <QFile>

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace platform::media {

using platform::media::AudioFifoPtr;
using platform::media::CodecContextPtr;
using platform::media::FramePtr;
using platform::media::OutputFormatPtr;
using platform::media::PacketPtr;
using platform::media::SwrContextPtr;

namespace {

struct Container
{
    const char* muxer;
    AVCodecID codec;
    const char* encoderName; // nullptr: the default encoder of `codec`
};

Container containerFor(AudioFileType type)
{
    switch (type) {
    case AudioFileType::M4A:
        return {"ipod", AV_CODEC_ID_AAC, nullptr};
    case AudioFileType::MP3:
        return {"mp3", AV_CODEC_ID_MP3, "libmp3lame"};
    case AudioFileType::WAV:
        return {"wav", AV_CODEC_ID_PCM_S16LE, nullptr};
    case AudioFileType::CAF:
        return {"caf", AV_CODEC_ID_PCM_S16LE, nullptr};
    case AudioFileType::AMR:
        return {"amr", AV_CODEC_ID_AMR_NB, nullptr};
    }
    return {"ipod", AV_CODEC_ID_AAC, nullptr};
}

int64_t defaultBitRate(AudioFileType type)
{
    switch (type) {
    case AudioFileType::M4A:
        return 256000;
    case AudioFileType::MP3:
        return 192000;
    default:
        return 0;
    }
}

AVSampleFormat preferredFormat(const AVCodec* codec)
{
    if (!codec->sample_fmts)
        return AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT)
            return *f;
    }
    return codec->sample_fmts[0];
}

} // namespace

struct AudioFileWriter::Impl
{
    QString path;
    AudioFileType type = AudioFileType::M4A;
    OutputFormatPtr format;
    CodecContextPtr codec;             // not for AMR
    std::unique_ptr<AmrNbEncoder> amr; // AMR only
    SwrContextPtr resampler;
    AudioFifoPtr fifo;
    FramePtr frame;
    PacketPtr packet;
    AVStream* stream = nullptr;
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_S16;
    int sampleRate = 44100;
    int channels = 2;
    int frameSize = 1024;
    int inputSampleRate = 44100;
    int inputChannels = 2;
    int64_t nextPts = 0;
    int64_t framesIn = 0;
    bool headerWritten = false;

    bool fail(Error* error, int code, const QString& message)
    {
        setError(error, Error::make(kErrorDomain, code, message));
        return false;
    }

    bool failWriting(Error* error, int status)
    {
        return fail(
            error, 5,
            QStringLiteral("Cannot write %1: %2").arg(path, platform::media::ffmpegErrorText(status)));
    }

    // Encodes one frame of `samples` samples from the FIFO (nullptr frame
    // flushes the encoder).
    bool encode(AVFrame* f, Error* error)
    {
        if (amr) {
            const QByteArray data = amr->encodeFrame(reinterpret_cast<const int16_t*>(f->data[0]));
            if (data.isEmpty())
                return fail(error, 4, QStringLiteral("Cannot encode AMR sound."));
            if (av_new_packet(packet.get(), int(data.size())) < 0)
                return fail(error, 4, QStringLiteral("Out of memory."));
            memcpy(packet->data, data.constData(), size_t(data.size()));
            packet->pts = packet->dts = f->pts;
            packet->duration = AmrNbEncoder::kFrameSamples;
            const int status =
                platform::media::writePacket(format.get(), stream, packet.get(), AVRational{1, sampleRate});
            return status < 0 ? failWriting(error, status) : true;
        }
        const platform::media::EncodeResult result =
            platform::media::encodeFrame(codec.get(), f, format.get(), stream, packet.get());
        if (result.failure == platform::media::EncodeResult::Failure::File)
            return failWriting(error, result.code);
        if (!result)
            return fail(
                error, 4,
                QStringLiteral("Cannot encode sound: %1").arg(platform::media::ffmpegErrorText(result.code)));
        return true;
    }

    // Moves whole frames (or, when flushing, the rest) from the FIFO into the
    // encoder.
    bool pump(bool flush, Error* error)
    {
        while (av_audio_fifo_size(fifo.get()) >= frameSize || (flush && av_audio_fifo_size(fifo.get()) > 0)) {
            int count = std::min(frameSize, av_audio_fifo_size(fifo.get()));
            av_frame_unref(frame.get());
            frame->format = sampleFormat;
            frame->sample_rate = sampleRate;
            av_channel_layout_default(&frame->ch_layout, channels);
            // AMR frames are always whole: the last one is padded with silence.
            frame->nb_samples = amr ? frameSize : count;
            if (av_frame_get_buffer(frame.get(), 0) < 0)
                return fail(error, 4, QStringLiteral("Out of memory."));
            if (amr)
                av_samples_set_silence(frame->data, 0, frameSize, channels, sampleFormat);
            if (av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(frame->data), count) < count)
                return fail(error, 4, QStringLiteral("Cannot buffer sound."));
            frame->pts = nextPts;
            nextPts += frame->nb_samples;
            if (!encode(frame.get(), error))
                return false;
        }
        return true;
    }

    // Converts input samples (nullptr flushes the resampler) into the FIFO.
    bool resample(const float* input, size_t frames, Error* error)
    {
        const int capacity = swr_get_out_samples(resampler.get(), int(frames));
        if (capacity <= 0)
            return true;
        uint8_t** planes = nullptr;
        if (av_samples_alloc_array_and_samples(&planes, nullptr, channels, capacity, sampleFormat, 0) < 0)
            return fail(error, 4, QStringLiteral("Out of memory."));
        const auto* in = reinterpret_cast<const uint8_t*>(input);
        const int converted =
            swr_convert(resampler.get(), planes, capacity, input ? &in : nullptr, int(frames));
        bool ok = converted >= 0;
        if (ok && converted > 0)
            ok = av_audio_fifo_write(fifo.get(), reinterpret_cast<void**>(planes), converted) == converted;
        av_freep(&planes[0]);
        av_freep(&planes);
        return ok ? true : fail(error, 4, QStringLiteral("Cannot convert sound."));
    }

    void close(bool removeFile)
    {
        format.reset();
        codec.reset();
        amr.reset();
        resampler.reset();
        fifo.reset();
        stream = nullptr;
        headerWritten = false;
        if (removeFile && !path.isEmpty())
            QFile::remove(path);
    }
};

AudioFileWriter::AudioFileWriter() : d(std::make_unique<Impl>()) {}

AudioFileWriter::~AudioFileWriter()
{
    cancel();
}

bool AudioFileWriter::isOpen() const
{
    return d->format != nullptr;
}

QString AudioFileWriter::path() const
{
    return d->path;
}

int64_t AudioFileWriter::framesWritten() const
{
    return d->framesIn;
}

double AudioFileWriter::duration() const
{
    return d->inputSampleRate > 0 ? double(d->framesIn) / d->inputSampleRate : 0.0;
}

bool AudioFileWriter::open(const QString& path, const AudioFileSettings& settings, int inputSampleRate,
                           int inputChannels, Error* error)
{
    cancel();
    if (inputSampleRate <= 0 || inputChannels <= 0 || settings.sampleRate <= 0 || settings.channels <= 0)
        return d->fail(error, 1, QStringLiteral("Invalid sound format."));
    d->path = path;
    d->type = settings.type;
    d->inputSampleRate = inputSampleRate;
    d->inputChannels = inputChannels;
    d->nextPts = 0;
    d->framesIn = 0;
    const Container container = containerFor(settings.type);
    const QByteArray utf8 = path.toUtf8();

    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, container.muxer, utf8.constData()) < 0 || !format)
        return d->fail(error, 2,
                       QStringLiteral("Cannot make a %1 file.").arg(QString::fromLatin1(container.muxer)));
    d->format.reset(format);
    d->stream = avformat_new_stream(format, nullptr);
    if (!d->stream)
        return d->fail(error, 2, QStringLiteral("Out of memory."));

    if (settings.type == AudioFileType::AMR) {
        d->amr = std::make_unique<AmrNbEncoder>();
        if (!d->amr->isValid())
            return d->fail(error, 3, QStringLiteral("The AMR encoder is not available."));
        d->sampleFormat = AV_SAMPLE_FMT_S16;
        d->sampleRate = AmrNbEncoder::kSampleRate;
        d->channels = 1;
        d->frameSize = AmrNbEncoder::kFrameSamples;
        AVCodecParameters* par = d->stream->codecpar;
        par->codec_type = AVMEDIA_TYPE_AUDIO;
        par->codec_id = AV_CODEC_ID_AMR_NB;
        par->sample_rate = d->sampleRate;
        av_channel_layout_default(&par->ch_layout, 1);
        d->stream->time_base = {1, d->sampleRate};
    } else {
        const AVCodec* encoder = container.encoderName ? avcodec_find_encoder_by_name(container.encoderName)
                                                       : avcodec_find_encoder(container.codec);
        if (!encoder)
            return d->fail(error, 3, QStringLiteral("No encoder for this sound file type."));
        d->codec.reset(avcodec_alloc_context3(encoder));
        AVCodecContext* codec = d->codec.get();
        d->sampleFormat = preferredFormat(encoder);
        d->sampleRate = settings.sampleRate;
        d->channels = settings.channels;
        codec->sample_fmt = d->sampleFormat;
        codec->sample_rate = d->sampleRate;
        av_channel_layout_default(&codec->ch_layout, d->channels);
        codec->time_base = {1, d->sampleRate};
        const int64_t bitRate = settings.bitRate > 0 ? settings.bitRate : defaultBitRate(settings.type);
        if (bitRate > 0)
            codec->bit_rate = bitRate;
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int status = avcodec_open2(codec, encoder, nullptr);
        if (status < 0)
            return d->fail(error, 3,
                           QStringLiteral("Cannot open the sound encoder: %1")
                               .arg(platform::media::ffmpegErrorText(status)));
        avcodec_parameters_from_context(d->stream->codecpar, codec);
        d->stream->time_base = codec->time_base;
        // PCM encoders take any frame size.
        d->frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
    }

    d->resampler = makeResampler(inputChannels, AV_SAMPLE_FMT_FLT, inputSampleRate, d->channels,
                                 d->sampleFormat, d->sampleRate);
    if (!d->resampler)
        return d->fail(error, 3, QStringLiteral("Cannot convert the sound format."));
    d->fifo.reset(av_audio_fifo_alloc(d->sampleFormat, d->channels, d->frameSize * 4));
    d->frame.reset(av_frame_alloc());
    d->packet.reset(av_packet_alloc());
    if (!d->fifo || !d->frame || !d->packet)
        return d->fail(error, 2, QStringLiteral("Out of memory."));

    int status = avio_open(&format->pb, utf8.constData(), AVIO_FLAG_WRITE);
    if (status < 0) {
        d->format.reset();
        return d->fail(
            error, 6,
            QStringLiteral("Cannot create %1: %2").arg(path, platform::media::ffmpegErrorText(status)));
    }
    status = avformat_write_header(format, nullptr);
    if (status < 0) {
        d->close(true);
        return d->fail(
            error, 6,
            QStringLiteral("Cannot write %1: %2").arg(path, platform::media::ffmpegErrorText(status)));
    }
    d->headerWritten = true;
    return true;
}

bool AudioFileWriter::write(const float* interleaved, size_t frames, Error* error)
{
    if (!isOpen())
        return d->fail(error, 7, QStringLiteral("The sound file is not open."));
    if (frames == 0)
        return true;
    if (!d->resample(interleaved, frames, error) || !d->pump(false, error))
        return false;
    d->framesIn += int64_t(frames);
    return true;
}

bool AudioFileWriter::finish(Error* error)
{
    if (!isOpen())
        return d->fail(error, 7, QStringLiteral("The sound file is not open."));
    bool ok = d->resample(nullptr, 0, error) && d->pump(true, error);
    if (ok && d->codec)
        ok = d->encode(nullptr, error);
    if (ok) {
        const int status = av_write_trailer(d->format.get());
        if (status < 0)
            ok = d->fail(error, 5,
                         QStringLiteral("Cannot finish %1: %2")
                             .arg(d->path, platform::media::ffmpegErrorText(status)));
    }
    if (ok && d->format->pb) {
        avio_flush(d->format->pb);
        if (d->format->pb->error < 0)
            ok = d->fail(error, 5,
                         QStringLiteral("Cannot write %1: %2")
                             .arg(d->path, platform::media::ffmpegErrorText(d->format->pb->error)));
    }
    d->close(!ok);
    return ok;
}

void AudioFileWriter::cancel()
{
    if (isOpen())
        d->close(true);
}

} // namespace platform::media
