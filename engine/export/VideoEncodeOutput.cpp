#include "engine/export/VideoEncode.h"
#include "engine/export/VideoEncodeState.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace engine {

namespace videoencode_output {

// The standard picture formats of H.263, largest first.
constexpr int kH263Sizes[][2] = {{1408, 1152}, {704, 576}, {352, 288}, {176, 144}, {128, 96}};

// The encoder FFmpeg should use for a codec: the library wrappers where this
// FFmpeg has both (its own Vorbis encoder is experimental), and the ProRes
// encoder that knows every profile.
const AVCodec* encoderForCodec(AVCodecID id)
{
    const char* preferred = nullptr;
    switch (id) {
    case AV_CODEC_ID_H264: preferred = "libx264"; break;
    case AV_CODEC_ID_HEVC: preferred = "libx265"; break;
    case AV_CODEC_ID_MP3: preferred = "libmp3lame"; break;
    case AV_CODEC_ID_VORBIS: preferred = "libvorbis"; break;
    case AV_CODEC_ID_VP8: preferred = "libvpx"; break;
    case AV_CODEC_ID_VP9: preferred = "libvpx-vp9"; break;
    case AV_CODEC_ID_THEORA: preferred = "libtheora"; break;
    case AV_CODEC_ID_PRORES: preferred = "prores_ks"; break;
    default: break;
    }
    if (preferred) {
        if (const AVCodec* codec = avcodec_find_encoder_by_name(preferred))
            return codec;
    }
    return id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(id);
}

bool encoderTakesFormat(const AVCodec* codec, AVPixelFormat format)
{
    if (!codec->pix_fmts)
        return true;
    for (const AVPixelFormat* each = codec->pix_fmts; *each != AV_PIX_FMT_NONE; ++each) {
        if (*each == format)
            return true;
    }
    return false;
}

AVRational frameRateRational(float frameRate)
{
    return av_d2q(frameRate, 1001000);
}

} // namespace videoencode_output

bool VideoEncode::openOutput(const QString& outputPath, const QString& videoCodec, int videoBitRateKbps,
                             const QString& audioCodec, int sampleRate, float width, float height, float frameRate,
                             const QString& channelLayout, int audioBitRateKbps, QVTranscodeCallback report,
                             void* owner)
{
    State& state = *m_state;
    state.outputPath = outputPath;
    state.videoCodecName = videoCodec;
    state.videoBitRateKbps = videoBitRateKbps;
    state.audioCodecName = audioCodec;
    state.sampleRate = sampleRate;
    state.channelLayoutName = channelLayout;
    state.audioBitRateKbps = audioBitRateKbps;
    if (videoCodec.isEmpty()) {
        audioOnly = true;
    } else {
        m_outputWidth = width;
        m_outputHeight = height;
        state.frameRate = frameRate;
    }
    m_audioBlockIndex = 0;

    m_lastError = openOutputStreams();
    if (m_lastError.isEmpty())
        return true;
    if (report)
        report(owner, false, true, m_lastError, 0);
    const bool createdFile = state.output && state.output->pb;
    close();
    // What an open that failed half way wrote is no file.
    if (createdFile)
        QFile::remove(outputPath);
    return false;
}

QString VideoEncode::openOutputStreams()
{
    State& state = *m_state;
    const QByteArray pathBytes = state.outputPath.toUtf8();
    const AVOutputFormat* format = state.outputPath.isEmpty()
        ? nullptr
        : av_guess_format(nullptr, pathBytes.constData(), nullptr);
    const QByteArray url = videoencode_detail::localFileUrl(state.outputPath);
    AVFormatContext* context = nullptr;
    if (!format || avformat_alloc_output_context2(&context, format, nullptr, url.constData()) < 0 || !context)
        return QStringLiteral("FFmpeg output format error");
    state.output.reset(context);
    if (!(format->flags & AVFMT_NOFILE)) {
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const int opened = avio_open2(&context->pb, url.constData(), AVIO_FLAG_WRITE, nullptr, &options);
        av_dict_free(&options);
        if (opened < 0) {
            videoencode_detail::printConsoleNote("打开输出文件失败");
            return QStringLiteral("FFmpeg output filepath error");
        }
    }
    state.videoPacket.reset(av_packet_alloc());
    state.audioPacket.reset(av_packet_alloc());
    if (!state.videoPacket || !state.audioPacket)
        return QStringLiteral("FFmpeg output format error");

    if (!audioOnly) {
        const QString error = openVideoStream();
        if (!error.isEmpty())
            return error;
    }
    // A container that holds no sound at all (an animated GIF) gets pictures
    // only; any other gets its sound stream.
    const bool takesSound = format->audio_codec != AV_CODEC_ID_NONE || audioOnly;
    if (takesSound) {
        const QString audioError = openAudioStream();
        if (!audioError.isEmpty())
            return audioError;
    }

    if (avformat_write_header(context, nullptr) < 0) {
        videoencode_detail::printConsoleNote("写入header 失败");
        return QStringLiteral("FFmpeg write header failed");
    }
    state.headerWritten = true;
    if (state.amrEncoder)
        m_audioFrameSize = platform::media::AmrNbEncoder::kFrameSamples;
    else if (state.audioCodec && state.audioCodec->frame_size > 0)
        m_audioFrameSize = state.audioCodec->frame_size;
    else
        m_audioFrameSize = 1024;
    return {};
}

QString VideoEncode::openVideoStream()
{
    namespace output = videoencode_output;
    State& state = *m_state;
    AVFormatContext* context = state.output.get();
    const QString extension = fileExtension(state.outputPath);

    const auto codecId = AVCodecID(codecIdForName(state.videoCodecName));
    const AVCodec* encoder = output::encoderForCodec(codecId);
    if (!encoder) {
        videoencode_detail::printConsoleNote("找不到编码器");
        return QStringLiteral("FFmpeg findn't video encoder");
    }
    AVStream* stream = avformat_new_stream(context, nullptr);
    if (!stream)
        return QStringLiteral("FFmpeg open video encoder failed");
    state.videoStream = stream;
    if (state.inputVideoStream) {
        // The picture keeps the input's tags, its "rotate" among them, and
        // its turn as a display matrix, which is what MP4 and QuickTime
        // files store.
        av_dict_copy(&stream->metadata, state.inputVideoStream->metadata, AV_DICT_DONT_OVERWRITE);
        if (m_info.rotation != 0) {
            auto* matrix = reinterpret_cast<int32_t*>(
                av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            // Setting takes the clockwise angle (reading gives the
            // counter-clockwise one).
            if (matrix)
                av_display_rotation_set(matrix, double(m_info.rotation));
        }
    }
    platform::media::CodecContextPtr codec(avcodec_alloc_context3(encoder));
    if (!codec)
        return QStringLiteral("FFmpeg open video encoder failed");

    // The size: the input's picture scaled into the asked box, or for H.263
    // one of its standard formats.
    const double referenceWidth = state.inputVideoCodec ? state.inputVideoCodec->width : m_outputWidth;
    const double referenceHeight = state.inputVideoCodec ? state.inputVideoCodec->height : m_outputHeight;
    int width = 0;
    int height = 0;
    if (codecId == AV_CODEC_ID_H263) {
        if (m_outputWidth > referenceWidth || m_outputHeight > referenceHeight) {
            bool found = false;
            for (const auto& size : output::kH263Sizes) {
                if (size[0] < referenceWidth && size[1] < referenceHeight) {
                    width = size[0];
                    height = size[1];
                    found = true;
                    break;
                }
            }
            if (!found) {
                videoencode_detail::printConsoleNote("h263 size error");
                return QStringLiteral("FFmpeg h263 size error");
            }
        } else {
            width = int(m_outputWidth);
            height = int(m_outputHeight);
        }
    } else if (referenceWidth > 0 && referenceHeight > 0) {
        const bool turned = m_info.rotation == 90 || m_info.rotation == 270;
        const double boxWidth = turned ? m_outputHeight : m_outputWidth;
        const double boxHeight = turned ? m_outputWidth : m_outputHeight;
        const double scale = std::min(boxWidth / referenceWidth, boxHeight / referenceHeight);
        // A little slack so that 719.99997 still reads 720.
        width = int(std::floor(referenceWidth * scale + 1e-4));
        if (width % 16 != 0)
            width += 16 - width % 16;
        height = int(std::floor(referenceHeight * scale + 1e-4)) & ~1;
    }
    m_outputWidth = float(width);
    m_outputHeight = float(height);
    if (width <= 0 || height <= 0 || !(state.frameRate > 0))
        return QStringLiteral("FFmpeg open video encoder failed");

    codec->codec_type = AVMEDIA_TYPE_VIDEO;
    codec->codec_id = codecId;
    codec->width = width;
    codec->height = height;
    codec->framerate = output::frameRateRational(state.frameRate);
    // Encoders of fixed rates (MPEG-1 and -2) take the nearest they know.
    if (encoder->supported_framerates)
        codec->framerate = encoder->supported_framerates[av_find_nearest_q_idx(codec->framerate,
                                                                               encoder->supported_framerates)];
    codec->time_base = av_inv_q(codec->framerate);
    codec->bit_rate = int64_t(state.videoBitRateKbps) * 1000;
    codec->gop_size = std::max(int(keyFrameInterval), 10);
    codec->max_b_frames = 0;
    codec->codec_tag = 0;
    codec->thread_count = 0;
    codec->color_range = AVCOL_RANGE_MPEG;

    AVPixelFormat pixelFormat = AV_PIX_FMT_YUV420P;
    if (codecId == AV_CODEC_ID_PRORES) {
        const QString& name = state.videoCodecName;
        const char* profile = nullptr;
        if (containsText(name, QStringLiteral("Apple ProRes 422"))) {
            pixelFormat = AV_PIX_FMT_YUV422P10LE;
            profile = "standard";
            if (containsText(name, QStringLiteral("LT")))
                profile = "lt";
            else if (containsText(name, QStringLiteral("Proxy")))
                profile = "proxy";
            else if (containsText(name, QStringLiteral("HQ")))
                profile = "hq";
        } else {
            // The 4444 family: 10-bit 4:4:4 is what the encoder takes.
            pixelFormat = AV_PIX_FMT_YUV444P10LE;
            if (containsText(name, QStringLiteral("4444")))
                profile = containsText(name, QStringLiteral("XQ")) ? "4444xq" : "4444";
        }
        if (profile)
            av_opt_set(codec->priv_data, "profile", profile, 0);
    } else if (codecId == AV_CODEC_ID_MJPEG) {
        pixelFormat = AV_PIX_FMT_YUVJ420P;
    }
    // Encoders of palette or full-range pictures (GIF, AMV) take no plain
    // 4:2:0; give them the nearest they do take.
    if (!output::encoderTakesFormat(encoder, pixelFormat))
        pixelFormat = avcodec_find_best_pix_fmt_of_list(encoder->pix_fmts, pixelFormat, 0, nullptr);
    codec->pix_fmt = pixelFormat;

    if (codecId == AV_CODEC_ID_MPEG1VIDEO || codecId == AV_CODEC_ID_MPEG2VIDEO || extension == QLatin1String("mpeg")) {
        codec->rc_max_rate = 2 * codec->bit_rate;
        codec->rc_buffer_size = 230000;
        auto* properties = reinterpret_cast<AVCPBProperties*>(
            av_stream_new_side_data(stream, AV_PKT_DATA_CPB_PROPERTIES, sizeof(AVCPBProperties)));
        if (properties) {
            properties->max_bitrate = 0;
            properties->min_bitrate = 0;
            properties->avg_bitrate = 0;
            properties->buffer_size = 235520;
            properties->vbv_delay = UINT64_MAX;
        }
    }
    if (extension == QLatin1String("swf") || extension == QLatin1String("avi"))
        stream->time_base = codec->time_base;
    if (context->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    videoencode_detail::printConsoleNote(encoder->name);
    AVDictionary* options = nullptr;
    if (codecId == AV_CODEC_ID_H264) {
        av_dict_set(&options, "preset", "slow", 0);
        av_dict_set(&options, "tune", "zerolatency", 0);
    }
    const int opened = avcodec_open2(codec.get(), encoder, &options);
    av_dict_free(&options);
    if (opened < 0 || avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0)
        return QStringLiteral("FFmpeg open video encoder failed");
    if (stream->time_base.num == 0)
        stream->time_base = codec->time_base;
    state.videoCodecTimeBase = codec->time_base;
    state.videoCodec = std::move(codec);
    return {};
}

QString VideoEncode::openAudioStream()
{
    namespace output = videoencode_output;
    State& state = *m_state;
    AVFormatContext* context = state.output.get();

    AVCodecID codecId = AV_CODEC_ID_NONE;
    if (state.audioCodecName.isEmpty() && useDefaultAudioCodec)
        codecId = AV_CODEC_ID_AAC;
    else
        codecId = AVCodecID(codecIdForName(state.audioCodecName));

    // AMR narrow-band: our own encoder writes the stream's frames.
    if (codecId == AV_CODEC_ID_AMR_NB) {
        auto amr = std::make_unique<platform::media::AmrNbEncoder>();
        AVStream* stream = amr->isValid() ? avformat_new_stream(context, nullptr) : nullptr;
        if (!stream) {
            videoencode_detail::printConsoleNote("找不到音频编码器");
            return QStringLiteral("FFmpeg findn't audio encoder");
        }
        stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        stream->codecpar->codec_id = AV_CODEC_ID_AMR_NB;
        stream->codecpar->sample_rate = platform::media::AmrNbEncoder::kSampleRate;
        stream->codecpar->ch_layout = AV_CHANNEL_LAYOUT_MONO;
        stream->codecpar->bit_rate = 12200;
        stream->codecpar->frame_size = platform::media::AmrNbEncoder::kFrameSamples;
        stream->time_base = {1, platform::media::AmrNbEncoder::kSampleRate};
        state.audioStream = stream;
        state.amrEncoder = std::move(amr);
        state.outputRate = platform::media::AmrNbEncoder::kSampleRate;
        state.fifoFormat = AV_SAMPLE_FMT_S16;
        state.fifoChannels = 1;
        state.fifo.reset(av_audio_fifo_alloc(state.fifoFormat, 1, platform::media::AmrNbEncoder::kFrameSamples));
        return state.fifo ? QString() : QStringLiteral("FFmpeg open audio encoder failed");
    }

    const AVCodec* encoder = output::encoderForCodec(codecId);
    if (!encoder) {
        videoencode_detail::printConsoleNote("找不到音频编码器");
        return QStringLiteral("FFmpeg findn't audio encoder");
    }
    AVStream* stream = avformat_new_stream(context, nullptr);
    platform::media::CodecContextPtr codec(avcodec_alloc_context3(encoder));
    if (!stream || !codec)
        return QStringLiteral("FFmpeg open audio encoder failed");
    state.audioStream = stream;
    codec->codec_type = AVMEDIA_TYPE_AUDIO;
    codec->codec_id = codecId;
    codec->sample_fmt = encoder->sample_fmts ? encoder->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    codec->bit_rate = int64_t(state.audioBitRateKbps) * 1000;

    int rate = state.sampleRate;
    AVChannelLayout layout = AV_CHANNEL_LAYOUT_MONO;
    if (codecId == AV_CODEC_ID_MP2) {
        layout = AV_CHANNEL_LAYOUT_STEREO;
    } else if (state.channelLayoutName == QLatin1String("Stereo")) {
        layout = AV_CHANNEL_LAYOUT_STEREO;
    } else if (state.channelLayoutName == QLatin1String("5.1 Surround")) {
        layout = AV_CHANNEL_LAYOUT_5POINT1;
    }
    // Encoders of fixed rates (MP2, AC-3, MP3) take the nearest they know.
    if (rate > 0 && encoder->supported_samplerates) {
        int nearest = encoder->supported_samplerates[0];
        for (const int* each = encoder->supported_samplerates; *each != 0; ++each) {
            if (std::abs(*each - rate) < std::abs(nearest - rate))
                nearest = *each;
        }
        rate = nearest;
    }
    codec->sample_rate = rate;
    av_channel_layout_copy(&codec->ch_layout, &layout);
    codec->strict_std_compliance = FF_COMPLIANCE_EXPERIMENTAL;
    codec->time_base = {1, rate > 0 ? rate : 1};
    codec->thread_count = 0;
    stream->time_base = codec->time_base;
    if (context->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    // A refused encoder is an error: a file whose sound stream never opened
    // would play without sound.
    if (rate <= 0 || avcodec_open2(codec.get(), encoder, nullptr) < 0
        || avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0)
        return QStringLiteral("FFmpeg open audio encoder failed");
    state.outputRate = codec->sample_rate;
    state.fifoFormat = codec->sample_fmt;
    state.fifoChannels = codec->ch_layout.nb_channels;
    const int frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
    state.fifo.reset(av_audio_fifo_alloc(state.fifoFormat, state.fifoChannels, frameSize));
    if (!state.fifo)
        return QStringLiteral("FFmpeg open audio encoder failed");
    state.audioCodec = std::move(codec);
    return {};
}

bool VideoEncode::finish()
{
    State& state = *m_state;
    bool written = false;
    if (state.output && state.headerWritten) {
        encodeFifoFrames(true);
        if (state.audioCodec)
            drainEncoder(state.audioCodec.get(), state.audioStream->index);
        if (state.videoCodec)
            drainEncoder(state.videoCodec.get(), state.videoStream->index);
        std::lock_guard guard(m_writeLock);
        written = av_write_trailer(state.output.get()) >= 0;
        if (!written)
            m_lastError = QStringLiteral("FFmpeg write trailer failed");
    }
    close();
    return written;
}

} // namespace engine
