#include "platform/media/GifWriter.h"

#include "platform/media/Encoding.h"
#include "platform/media/FFmpegError.h"
#include "platform/media/FFmpegHandles.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace platform::media {

namespace {

// GIF delays are counted in hundredths of a second.
constexpr int kTimeBase = 100;
constexpr int kOutputBufferSize = 64 * 1024;

Error gifError(const QString& message, int code = -1)
{
    return Error::make(QStringLiteral("GifWriter"), code, message);
}

Error ffmpegError(int code)
{
    return gifError(ffmpegErrorText(code), code);
}

// The frame at the GIF's size, with a palette of its own.
QImage palettedFrame(const QImage& image, const QSize& size)
{
    const QImage fitted =
        image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return fitted.convertToFormat(QImage::Format_RGB32)
        .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::PreferDither);
}

// The muxer's output: appends to the temporary file.
int writeToFile(void* file, uint8_t* data, int size)
{
    const qint64 written = static_cast<QSaveFile*>(file)->write(reinterpret_cast<const char*>(data), size);
    return written == size ? size : AVERROR(EIO);
}

} // namespace

struct GifWriter::State
{
    QString path;
    unsigned loopCount = 0;
    // In this order, so that the muxer goes before its output and the output
    // before the file it writes to.
    std::unique_ptr<QSaveFile> file;
    IOContextPtr output;
    OutputFormatPtr format;
    CodecContextPtr encoder;
    AVStream* stream = nullptr;
    PacketPtr packet;
    QSize size;
    int64_t nextPts = 0;
    int lastDelay = 1;
    bool headerWritten = false;
    bool finished = false;
    std::optional<Error> failure;

    // Lets go of the encoder and the file; a file not committed by then is
    // removed. The muxer holds the last frame back until its trailer, which
    // alone frees it: an unfinished GIF gets one too, into the file that goes.
    void release()
    {
        if (headerWritten)
            av_write_trailer(format.get());
        headerWritten = false;
        encoder.reset();
        format.reset();
        output.reset();
        file.reset();
        stream = nullptr;
    }

    ~State() { release(); }

    bool fail(const Error& error, Error* out)
    {
        failure = error;
        release();
        setError(out, error);
        return false;
    }

    // Answers false with the reason when no more frames may be written.
    bool closed(Error* out) const
    {
        if (failure)
            setError(out, *failure);
        else if (finished)
            setError(out, gifError(QStringLiteral("The GIF is already finished.")));
        return failure || finished;
    }

    bool start(const QSize& frameSize, Error* out);
    bool encode(const QImage& paletted, int hundredths, Error* out);
};

// Opens the temporary file, the muxer and the encoder for frames of `frameSize`.
bool GifWriter::State::start(const QSize& frameSize, Error* out)
{
    if (path.isEmpty())
        return fail(gifError(QStringLiteral("No file name was given for the GIF.")), out);
    file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        return fail(gifError(QStringLiteral("Cannot write \"%1\": %2").arg(path, file->errorString())), out);
    auto* buffer = static_cast<unsigned char*>(av_malloc(kOutputBufferSize));
    output.reset(
        buffer ? avio_alloc_context(buffer, kOutputBufferSize, 1, file.get(), nullptr, writeToFile, nullptr)
               : nullptr);
    if (!output) {
        av_free(buffer);
        return fail(gifError(QStringLiteral("Out of memory.")), out);
    }
    AVFormatContext* made = nullptr;
    int status = avformat_alloc_output_context2(&made, nullptr, "gif", nullptr);
    format.reset(made);
    if (status < 0)
        return fail(ffmpegError(status), out);
    format->pb = output.get();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
    encoder.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!encoder)
        return fail(gifError(QStringLiteral("This FFmpeg has no GIF encoder.")), out);
    encoder->width = frameSize.width();
    encoder->height = frameSize.height();
    encoder->pix_fmt = AV_PIX_FMT_PAL8;
    encoder->time_base = AVRational{1, kTimeBase};
    // Frames are cropped to what changed, but never see through to the one
    // before: the GIF has no transparent colour, whatever the palettes.
    av_opt_set(encoder->priv_data, "gifflags", "offsetting", 0);
    if ((status = avcodec_open2(encoder.get(), codec, nullptr)) < 0)
        return fail(ffmpegError(status), out);
    stream = avformat_new_stream(format.get(), nullptr);
    if (!stream)
        return fail(gifError(QStringLiteral("Cannot add the picture stream.")), out);
    stream->time_base = encoder->time_base;
    avcodec_parameters_from_context(stream->codecpar, encoder.get());
    // The muxer's "loop": 0 repeats for ever, n repeats n times.
    av_opt_set_int(format->priv_data, "loop", loopCount, 0);
    if ((status = avformat_write_header(format.get(), nullptr)) < 0)
        return fail(ffmpegError(status), out);
    headerWritten = true;
    packet.reset(av_packet_alloc());
    if (!packet)
        return fail(gifError(QStringLiteral("Out of memory.")), out);
    size = frameSize;
    return true;
}

// Encodes one frame; each frame's time is the sum of the delays before it,
// which the muxer turns back into the delay of the frame before.
bool GifWriter::State::encode(const QImage& paletted, int hundredths, Error* out)
{
    FramePtr frame(av_frame_alloc());
    if (!frame)
        return fail(gifError(QStringLiteral("Out of memory.")), out);
    frame->format = AV_PIX_FMT_PAL8;
    frame->width = size.width();
    frame->height = size.height();
    const int status = av_frame_get_buffer(frame.get(), 0);
    if (status < 0)
        return fail(ffmpegError(status), out);
    for (int y = 0; y < size.height(); ++y)
        std::memcpy(frame->data[0] + y * frame->linesize[0], paletted.constScanLine(y), size_t(size.width()));
    auto* palette = reinterpret_cast<uint32_t*>(frame->data[1]);
    const QList<QRgb> colours = paletted.colorTable();
    for (int i = 0; i < 256; ++i)
        palette[i] = i < colours.size() ? (colours.at(i) | 0xFF000000u) : 0xFF000000u;
    frame->pts = nextPts;
    const EncodeResult result = encodeFrame(encoder.get(), frame.get(), format.get(), stream, packet.get());
    if (!result)
        return fail(ffmpegError(result.code), out);
    nextPts += hundredths;
    lastDelay = hundredths;
    return true;
}

GifWriter::GifWriter(const QString& path, unsigned loopCount) : d(std::make_unique<State>())
{
    d->path = path;
    d->loopCount = loopCount;
}

GifWriter::~GifWriter() = default;

QString GifWriter::path() const
{
    return d->path;
}

bool GifWriter::addFrame(const QImage& image, double delay, Error* error)
{
    if (d->closed(error))
        return false;
    if (image.isNull()) {
        setError(error, gifError(QStringLiteral("The frame has no picture.")));
        return false;
    }
    if (!d->format && !d->start(image.size(), error))
        return false;
    const int hundredths = std::max(1, int(std::lround(delay * kTimeBase)));
    return d->encode(palettedFrame(image, d->size), hundredths, error);
}

bool GifWriter::addFrame(const PixelBufferPtr& picture, double delay, Error* error)
{
    return addFrame(picture ? picture->toImage() : QImage(), delay, error);
}

bool GifWriter::finish(Error* error)
{
    if (d->closed(error))
        return false;
    if (!d->format)
        return d->fail(gifError(QStringLiteral("The GIF has no frames.")), error);
    const EncodeResult drained =
        encodeFrame(d->encoder.get(), nullptr, d->format.get(), d->stream, d->packet.get());
    if (!drained)
        return d->fail(ffmpegError(drained.code), error);
    // The last frame has no next one to take its delay from.
    av_opt_set_int(d->format->priv_data, "final_delay", d->lastDelay, 0);
    int status = av_write_trailer(d->format.get());
    d->headerWritten = false;
    if (status >= 0) {
        avio_flush(d->output.get());
        status = d->output->error;
    }
    if (status < 0)
        return d->fail(ffmpegError(status), error);
    if (!d->file->commit())
        return d->fail(
            gifError(QStringLiteral("Cannot move the GIF into place: %1").arg(d->file->errorString())),
            error);
    d->finished = true;
    d->release();
    return true;
}

} // namespace platform::media
