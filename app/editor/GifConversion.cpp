#include "app/editor/GifConversion.h"

#include "platform/media/FFmpegError.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace app {

Q_LOGGING_CATEGORY(lcGif, "vd.editor.gif")

namespace {

const QString kErrorDomain = QStringLiteral("GifConversion");
// GIF delays are counted in hundredths of a second.
constexpr int kTimeBase = 100;

struct OutputDeleter
{
    void operator()(AVFormatContext* context) const
    {
        if (context && context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
struct CodecDeleter
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

struct Frame
{
    QImage image; // Indexed8
    int hundredths = 1;
};

} // namespace

struct GifConversion::State
{
    mutable std::mutex mutex;
    unsigned loopCount = 0;
    unsigned count = 0;
    QString gifPath;
    QSize size;
    std::vector<Frame> frames;
    bool saved = false;
    std::optional<platform::Error> lastError;

    std::optional<platform::Error> write(const QString& path) const;
};

GifConversion::GifConversion() : d(std::make_unique<State>()) {}

GifConversion::~GifConversion() = default;

void GifConversion::setLoopCount(unsigned loopCount)
{
    std::lock_guard lock(d->mutex);
    d->loopCount = loopCount;
}

void GifConversion::setCount(unsigned count)
{
    std::lock_guard lock(d->mutex);
    d->count = count;
    d->frames.reserve(count);
}

void GifConversion::setGifPath(const QString& path)
{
    std::lock_guard lock(d->mutex);
    d->gifPath = path;
}

QString GifConversion::gifPath() const
{
    std::lock_guard lock(d->mutex);
    return d->gifPath;
}

void GifConversion::addImageToGif(const QImage& image, double delay)
{
    if (image.isNull())
        return;
    QSize size;
    {
        std::lock_guard lock(d->mutex);
        if (d->saved)
            return;
        if (d->size.isEmpty())
            d->size = image.size();
        size = d->size;
    }
    // The palette conversion is the slow part; it runs outside the lock.
    QImage frame =
        image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    frame = frame.convertToFormat(QImage::Format_RGB32)
                .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::PreferDither);
    const int hundredths = std::max(1, int(std::lround(delay * kTimeBase)));
    std::lock_guard lock(d->mutex);
    if (!d->saved)
        d->frames.push_back(Frame{std::move(frame), hundredths});
}

void GifConversion::saveWithComplention(const std::function<void()>& completion)
{
    QString path;
    {
        std::lock_guard lock(d->mutex);
        d->saved = true;
        path = d->gifPath;
    }
    std::optional<platform::Error> error = d->write(path);
    if (error)
        qCWarning(lcGif).noquote() << "cannot write" << path << ":" << error->message();
    {
        std::lock_guard lock(d->mutex);
        d->lastError = std::move(error);
    }
    if (completion)
        completion();
}

std::optional<platform::Error> GifConversion::lastError() const
{
    std::lock_guard lock(d->mutex);
    return d->lastError;
}

std::optional<platform::Error> GifConversion::State::write(const QString& path) const
{
    auto fail = [](int code, const QString& message) {
        return platform::Error::make(kErrorDomain, code, message);
    };
    if (path.isEmpty())
        return fail(1, QStringLiteral("No file name was given for the GIF."));
    if (frames.empty())
        return fail(2, QStringLiteral("The GIF has no frames."));

    // Written next to the target and moved into place once complete.
    const QString partial = path + QStringLiteral(".partial");
    AVFormatContext* rawOutput = nullptr;
    int status =
        avformat_alloc_output_context2(&rawOutput, nullptr, "gif", QFile::encodeName(partial).constData());
    std::unique_ptr<AVFormatContext, OutputDeleter> output(rawOutput);
    if (status < 0)
        return fail(status, platform::media::ffmpegErrorText(status));

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
    std::unique_ptr<AVCodecContext, CodecDeleter> encoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!encoder)
        return fail(3, QStringLiteral("This FFmpeg has no GIF encoder."));
    encoder->width = size.width();
    encoder->height = size.height();
    encoder->pix_fmt = AV_PIX_FMT_PAL8;
    encoder->time_base = AVRational{1, kTimeBase};
    if ((status = avcodec_open2(encoder.get(), codec, nullptr)) < 0)
        return fail(status, platform::media::ffmpegErrorText(status));

    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    if (!stream)
        return fail(4, QStringLiteral("Cannot add the picture stream."));
    stream->time_base = encoder->time_base;
    avcodec_parameters_from_context(stream->codecpar, encoder.get());

    // The muxer's "loop": 0 repeats for ever, n repeats n times.
    av_opt_set_int(output->priv_data, "loop", loopCount, 0);
    // The muxer takes each delay from the next frame's time; the last one
    // has no next frame and is given here.
    av_opt_set_int(output->priv_data, "final_delay", frames.back().hundredths, 0);
    if ((status = avio_open(&output->pb, QFile::encodeName(partial).constData(), AVIO_FLAG_WRITE)) < 0)
        return fail(status, platform::media::ffmpegErrorText(status));
    auto cleanUp = [&partial] {
        QFile::remove(partial);
    };
    if ((status = avformat_write_header(output.get(), nullptr)) < 0) {
        cleanUp();
        return fail(status, platform::media::ffmpegErrorText(status));
    }

    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    // The encoder gives one packet per frame, in order; each packet carries
    // its frame's display time, which the muxer writes as the frame's delay.
    size_t packetIndex = 0;
    auto drain = [&]() -> int {
        int result = 0;
        while ((result = avcodec_receive_packet(encoder.get(), packet.get())) >= 0) {
            if (packetIndex < frames.size())
                packet->duration = frames[packetIndex++].hundredths;
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if ((result = av_interleaved_write_frame(output.get(), packet.get())) < 0)
                return result;
        }
        return result == AVERROR(EAGAIN) || result == AVERROR_EOF ? 0 : result;
    };

    int64_t pts = 0;
    for (const Frame& source : frames) {
        std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
        frame->format = AV_PIX_FMT_PAL8;
        frame->width = size.width();
        frame->height = size.height();
        if ((status = av_frame_get_buffer(frame.get(), 0)) < 0)
            break;
        for (int y = 0; y < size.height(); ++y)
            memcpy(frame->data[0] + y * frame->linesize[0], source.image.constScanLine(y),
                   size_t(size.width()));
        auto* palette = reinterpret_cast<uint32_t*>(frame->data[1]);
        const QList<QRgb> colours = source.image.colorTable();
        for (int i = 0; i < 256; ++i)
            palette[i] = i < colours.size() ? (colours.at(i) | 0xFF000000u) : 0xFF000000u;
        frame->pts = pts;
        pts += source.hundredths;
        if ((status = avcodec_send_frame(encoder.get(), frame.get())) < 0 || (status = drain()) < 0)
            break;
    }
    if (status >= 0 && (status = avcodec_send_frame(encoder.get(), nullptr)) >= 0)
        status = drain();
    if (status >= 0)
        status = av_write_trailer(output.get());
    output.reset();
    if (status < 0) {
        cleanUp();
        return fail(status, platform::media::ffmpegErrorText(status));
    }
    // rename() replaces an existing file in one step.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        cleanUp();
        return fail(5, QStringLiteral("Cannot move the GIF into place."));
    }
    return std::nullopt;
}

} // namespace app
