#include "platform/media/MediaDecoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
#include <libswscale/swscale.h>
}

#include <QByteArray>
#include <QSet>

#include <algorithm>
#include <cmath>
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

namespace {

// Pixels a second that one decoding thread is given in real-time play: a
// 1080p30 stream as coded (1088 rows), which one thread decodes several
// times over.
constexpr double kRealTimePixelsPerThread = 1920.0 * 1088.0 * 30.0;

// `threads` 0: as many as FFmpeg sees fit.
CodecContextPtr openDecoder(const AVStream* stream, int threads)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        return nullptr;
    decoder->pkt_timebase = stream->time_base;
    decoder->thread_count = threads;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return nullptr;
    return decoder;
}

} // namespace

CodecContextPtr openStreamDecoder(const AVStream* stream, bool threaded)
{
    return openDecoder(stream, threaded ? 0 : 1);
}

CodecContextPtr openRealTimeDecoder(const AVStream* stream)
{
    const AVRational rate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
    return openDecoder(stream, realTimeDecoderThreads(stream->codecpar->width, stream->codecpar->height,
                                                      rate.den ? av_q2d(rate) : 0, av_cpu_count()));
}

int realTimeDecoderThreads(int width, int height, double frameRate, int cpuCount)
{
    if (width <= 0 || height <= 0 || !(frameRate > 0) || cpuCount <= 0)
        return 0;
    const double threads = std::ceil(double(width) * double(height) * frameRate / kRealTimePixelsPerThread);
    return int(std::clamp(threads, 1.0, double(cpuCount + 1)));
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

// One conversion of the scaler, rebuilt when the pictures it converts
// between change.
class PictureScaler::Step
{
public:
    // Converts `source` into the `targetFormat` picture of `targetSize` at
    // `target` with its rows `targetLines` apart.
    bool run(const AVFrame* source, QSize targetSize, int targetFormat, uint8_t* const target[4],
             const int targetLines[4], int flags)
    {
        const Ends ends{source->width, source->height, source->format, targetSize, targetFormat, flags};
        if (!m_context || !(ends == m_ends)) {
            m_ends = ends;
            m_context.reset(sws_getContext(source->width, source->height, AVPixelFormat(source->format),
                                           targetSize.width(), targetSize.height(),
                                           AVPixelFormat(targetFormat), flags, nullptr, nullptr, nullptr));
        }
        return m_context && sws_scale(m_context.get(), source->data, source->linesize, 0, source->height,
                                      target, targetLines) > 0;
    }

private:
    struct Ends
    {
        int width = 0;
        int height = 0;
        int format = -1;
        QSize targetSize;
        int targetFormat = -1;
        int flags = 0;
        bool operator==(const Ends&) const = default;
    };

    Ends m_ends;
    SwsContextPtr m_context;
};

PictureScaler::PictureScaler(Quality quality)
    : m_quality(quality), m_resize(std::make_unique<Step>()), m_colours(std::make_unique<Step>())
{}

PictureScaler::~PictureScaler() = default;

const AVFrame* PictureScaler::resized(const AVFrame* picture, QSize size, int flags)
{
    if (!m_resized || m_resized->width != size.width() || m_resized->height != size.height() ||
        m_resized->format != picture->format) {
        m_resized.reset(av_frame_alloc());
        if (!m_resized)
            return nullptr;
        m_resized->width = size.width();
        m_resized->height = size.height();
        m_resized->format = picture->format;
        if (av_frame_get_buffer(m_resized.get(), 0) < 0) {
            m_resized.reset();
            return nullptr;
        }
    }
    if (!m_resize->run(picture, size, picture->format, m_resized->data, m_resized->linesize, flags))
        return nullptr;
    return m_resized.get();
}

PixelBufferPtr PictureScaler::scale(const AVFrame* picture, QSize size)
{
    if (size.isEmpty())
        size = QSize(picture->width, picture->height);
    const int flags = m_quality == Quality::Fast ? SWS_BILINEAR : SWS_BICUBIC;
    const AVFrame* source = picture;
    if (m_quality == Quality::Batch && size != QSize(picture->width, picture->height) &&
        picture->format != AV_PIX_FMT_BGRA) {
        source = resized(picture, size, flags);
        if (!source)
            return nullptr;
    }
    PixelBufferPtr buffer = PixelBuffer::create(PixelFormat::BGRA32, size.width(), size.height());
    if (!buffer)
        return nullptr;
    uint8_t* const target[4] = {buffer->baseAddress()};
    const int lines[4] = {buffer->bytesPerRow()};
    if (!m_colours->run(source, size, AV_PIX_FMT_BGRA, target, lines, flags))
        return nullptr;
    return buffer;
}

} // namespace platform::media
