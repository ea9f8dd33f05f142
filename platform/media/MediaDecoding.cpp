#include "platform/media/MediaDecoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <QByteArray>
#include <QSet>

#include <limits>

namespace platform::media {

InputFormatPtr openMediaInput(const QString& path, const QString& errorDomain, Error* error,
                              MediaInputOptions options)
{
    AVFormatContext* context = avformat_alloc_context();
    if (!context) {
        setError(error, Error::make(errorDomain, AVERROR(ENOMEM), QStringLiteral("Out of memory")));
        return nullptr;
    }
    context->interrupt_callback = {options.interruptCallback, options.interruptOpaque};
    AVDictionary* settings = nullptr;
    QByteArray url = path.toUtf8();
    if (options.fileProtocolOnly) {
        av_dict_set(&settings, "protocol_whitelist", "file", 0);
        // Spelled out, so that a colon in the path never names another protocol.
        url.prepend("file:");
    }
    int result = avformat_open_input(&context, url.constData(), nullptr, &settings);
    av_dict_free(&settings);
    if (result < 0) {
        setError(error, Error::make(errorDomain, result, QStringLiteral("Cannot open \"%1\"").arg(path)));
        return nullptr;
    }
    InputFormatPtr input(context);
    result = avformat_find_stream_info(context, nullptr);
    if (result < 0) {
        setError(error, Error::make(errorDomain, result, QStringLiteral("Cannot read \"%1\"").arg(path)));
        return nullptr;
    }
    return input;
}

CodecContextPtr openStreamDecoder(const AVStream* stream, bool threaded)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return nullptr;
    decoder->pkt_timebase = stream->time_base;
    if (threaded)
        decoder->thread_count = 0;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return nullptr;
    return decoder;
}

bool decodePacket(AVCodecContext* decoder, const AVPacket* packet, AVFrame* scratch,
                  const std::function<bool(AVFrame*)>& frame)
{
    if (avcodec_send_packet(decoder, packet) < 0 && packet)
        return true; // a damaged packet: skip it, as players do
    while (avcodec_receive_frame(decoder, scratch) >= 0) {
        const bool more = frame(scratch);
        av_frame_unref(scratch);
        if (!more)
            return false;
    }
    return true;
}

bool isPlayerFormat(const QByteArray& demuxerName)
{
    // The demuxers of those families, as libavformat names them.
    static const QSet<QByteArray> playable = {
        "mov,mp4,m4a,3gp,3g2,mj2", "mpeg", "mp3", "wav", "aiff", "caf", "aac", "ac3"};
    return playable.contains(demuxerName);
}

bool isPlayerFormat(const AVFormatContext* input)
{
    return isPlayerFormat(QByteArray(input->iformat->name));
}

QTransform displayTransform(const AVStream* stream)
{
    const auto* matrix =
        reinterpret_cast<const int32_t*>(av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return {};
    const auto fixed = [](int32_t value) {
        return double(value) / 65536.0;
    };
    return QTransform(fixed(matrix[0]), fixed(matrix[1]), fixed(matrix[3]), fixed(matrix[4]),
                      fixed(matrix[6]), fixed(matrix[7]));
}

double frameSeconds(const AVStream* stream, const AVFrame* frame, double originSeconds)
{
    const int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        return std::numeric_limits<double>::quiet_NaN();
    return double(pts) * av_q2d(stream->time_base) - originSeconds;
}

namespace {

// Pictures from this many pixels up are scaled on the scaler's threads.
constexpr qint64 kThreadedScalingPixels = 640 * 360;

} // namespace

PictureScaler::PictureScaler(Quality quality, int threads) : m_quality(quality), m_threads(threads) {}
PictureScaler::~PictureScaler() = default;

bool PictureScaler::prepare(const Conversion& conversion)
{
    if (m_context && conversion == m_conversion)
        return true;
    m_conversion = conversion;
    m_context.reset(sws_alloc_context());
    if (!m_context)
        return false;
    SwsContext* context = m_context.get();
    av_opt_set_int(context, "srcw", conversion.width, 0);
    av_opt_set_int(context, "srch", conversion.height, 0);
    av_opt_set_int(context, "src_format", conversion.format, 0);
    av_opt_set_int(context, "dstw", conversion.size.width(), 0);
    av_opt_set_int(context, "dsth", conversion.size.height(), 0);
    av_opt_set_int(context, "dst_format", AV_PIX_FMT_BGRA, 0);
    av_opt_set_int(context, "sws_flags", m_quality == Quality::Fast ? SWS_BILINEAR : SWS_BICUBIC, 0);
    // Small pictures stay on the caller's thread: handing out their few rows
    // costs more than it saves, and each threaded context keeps its threads.
    const bool large = qint64(conversion.size.width()) * conversion.size.height() >= kThreadedScalingPixels;
    av_opt_set_int(context, "threads", large ? m_threads : 1, 0);
    if (sws_init_context(context, nullptr, nullptr) < 0) {
        m_context.reset();
        return false;
    }
    return true;
}

PixelBufferPtr PictureScaler::scale(const AVFrame* picture, QSize size)
{
    if (size.isEmpty())
        size = QSize(picture->width, picture->height);
    if (!prepare({picture->width, picture->height, picture->format, size}))
        return nullptr;
    PixelBufferPtr buffer = PixelBuffer::create(PixelFormat::BGRA32, size.width(), size.height());
    if (!buffer)
        return nullptr;
    // The frame API hands the rows to the scaler's threads; it takes the
    // target as a counted buffer, here one that borrows the pixel buffer's
    // memory for the length of the call.
    FramePtr target(av_frame_alloc());
    if (!target)
        return nullptr;
    target->format = AV_PIX_FMT_BGRA;
    target->width = size.width();
    target->height = size.height();
    target->data[0] = buffer->baseAddress();
    target->linesize[0] = buffer->bytesPerRow();
    target->buf[0] = av_buffer_create(
        target->data[0], size_t(buffer->bytesPerRow()) * size_t(size.height()), [](void*, uint8_t*) {}, nullptr,
        0);
    if (!target->buf[0] || sws_scale_frame(m_context.get(), target.get(), picture) < 0)
        return nullptr;
    return buffer;
}

} // namespace platform::media
