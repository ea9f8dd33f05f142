#include "engine/export/ExportClipPictures.h"

#include "platform/media/MediaDecoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <QLoggingCategory>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace engine {

namespace clip_pictures {

Q_LOGGING_CATEGORY(lcClipPictures, "vd.engine.export.clippictures")

const QString kClipPicturesErrorDomain = QStringLiteral("ExportClipPictures");
// Pictures decoded ahead of the loop: enough to ride out a slow picture of
// the decoder or a slow step of the writer.
constexpr std::size_t kPicturesAhead = 8;
// Container times are rounded: times this close count as equal.
constexpr double kClipTimeSlack = 1e-6;

platform::Error clipError(int code, const QString& message)
{
    return platform::Error::make(kClipPicturesErrorDomain, code, message);
}

int swsFlags(ExportClipPictures::Filter filter)
{
    return filter == ExportClipPictures::Filter::FastBilinear ? SWS_FAST_BILINEAR : SWS_BICUBIC;
}

struct Picture
{
    platform::media::PixelBufferPtr buffer;
    double time = 0;
};

} // namespace clip_pictures

struct ExportClipPictures::Decoding
{
    Options options;
    platform::media::InputFormatPtr input;
    const AVStream* stream = nullptr;
    platform::media::CodecContextPtr decoder;
    platform::media::SwsContextPtr scaler;
    int scalerWidth = 0;
    int scalerHeight = 0;
    int scalerFormat = -1;
    double origin = 0;
    double frameDuration = 0;
    double lastTime = 0;

    // Between the decoding thread and the loop.
    std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<clip_pictures::Picture> queued;
    bool ended = false;

    // The loop's own: the picture handed out last.
    std::optional<clip_pictures::Picture> current;

    // Last, so it stops before anything it uses goes.
    std::jthread thread;

    void run(std::stop_token stop)
    {
        const platform::media::PacketPtr packet(av_packet_alloc());
        const platform::media::FramePtr scratch(av_frame_alloc());
        const auto take = [this, &stop](AVFrame* frame) {
            return queueFrame(frame, stop);
        };
        while (packet && scratch && !stop.stop_requested()) {
            const int status = av_read_frame(input.get(), packet.get());
            if (status == AVERROR_EOF) {
                platform::media::decodePacket(decoder.get(), nullptr, scratch.get(), take);
                break;
            }
            if (status < 0) {
                qCWarning(clip_pictures::lcClipPictures) << "reading" << options.path << "stopped:" << status;
                break;
            }
            const bool more = packet->stream_index != stream->index ||
                              platform::media::decodePacket(decoder.get(), packet.get(), scratch.get(), take);
            av_packet_unref(packet.get());
            if (!more)
                break;
        }
        std::lock_guard lock(mutex);
        ended = true;
        changed.notify_all();
    }

    // Queues the frame's picture when it lies in the range; false once the
    // range has ended, the picture cannot be made, or the thread must stop.
    bool queueFrame(AVFrame* frame, std::stop_token& stop)
    {
        double time = platform::media::frameSeconds(stream, frame, origin);
        if (std::isnan(time))
            time = lastTime + frameDuration;
        lastTime = time;
        const double duration =
            frame->pkt_duration > 0 ? double(frame->pkt_duration) * av_q2d(stream->time_base) : frameDuration;
        if (time >= options.start + options.duration - clip_pictures::kClipTimeSlack)
            return false;
        if (time < options.start && time + duration <= options.start + clip_pictures::kClipTimeSlack)
            return true;
        platform::media::PixelBufferPtr picture = scaled(frame);
        if (!picture) {
            qCWarning(clip_pictures::lcClipPictures) << "cannot scale a picture of" << options.path;
            return false;
        }
        std::unique_lock lock(mutex);
        if (!changed.wait(lock, stop, [this] { return queued.size() < clip_pictures::kPicturesAhead; }))
            return false;
        queued.push_back({std::move(picture), time});
        changed.notify_all();
        return true;
    }

    platform::media::PixelBufferPtr scaled(const AVFrame* frame)
    {
        if (!scaler || scalerWidth != frame->width || scalerHeight != frame->height ||
            scalerFormat != frame->format) {
            // One scaler for the clip, working in slices on every core.
            scaler.reset(sws_alloc_context());
            SwsContext* made = scaler.get();
            if (!made)
                return nullptr;
            av_opt_set_int(made, "srcw", frame->width, 0);
            av_opt_set_int(made, "srch", frame->height, 0);
            av_opt_set_int(made, "src_format", frame->format, 0);
            av_opt_set_int(made, "dstw", options.size.width(), 0);
            av_opt_set_int(made, "dsth", options.size.height(), 0);
            av_opt_set_int(made, "dst_format", AV_PIX_FMT_YUV420P, 0);
            av_opt_set_int(made, "sws_flags", clip_pictures::swsFlags(options.filter), 0);
            av_opt_set_int(made, "threads", 0, 0);
            if (sws_init_context(made, nullptr, nullptr) < 0) {
                scaler.reset();
                return nullptr;
            }
            scalerWidth = frame->width;
            scalerHeight = frame->height;
            scalerFormat = frame->format;
        }
        const platform::media::FramePtr target(av_frame_alloc());
        if (!target)
            return nullptr;
        target->format = AV_PIX_FMT_YUV420P;
        target->width = options.size.width();
        target->height = options.size.height();
        if (av_frame_get_buffer(target.get(), 0) < 0 ||
            sws_scale_frame(scaler.get(), target.get(), frame) < 0)
            return nullptr;
        return platform::media::PixelBuffer::fromAVFrame(target.get());
    }

    std::optional<clip_pictures::Picture> next()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return !queued.empty() || ended; });
        if (queued.empty())
            return std::nullopt;
        clip_pictures::Picture picture = std::move(queued.front());
        queued.pop_front();
        changed.notify_all();
        return picture;
    }
};

std::unique_ptr<ExportClipPictures> ExportClipPictures::open(const Options& options, platform::Error* error)
{
    namespace media = platform::media;
    if (options.size.width() <= 0 || options.size.height() <= 0 || options.size.width() % 2 ||
        options.size.height() % 2) {
        platform::setError(error, clip_pictures::clipError(1, QStringLiteral("Unusable picture size")));
        return nullptr;
    }
    auto d = std::make_unique<Decoding>();
    d->options = options;
    media::MediaInputOptions inputOptions;
    inputOptions.fileProtocolOnly = true;
    d->input =
        media::openMediaInput(options.path, clip_pictures::kClipPicturesErrorDomain, error, inputOptions);
    if (!d->input)
        return nullptr;
    if (!media::isPlayerFormat(d->input.get())) {
        platform::setError(
            error, clip_pictures::clipError(2, QStringLiteral("Not a kind of file the reader reads")));
        return nullptr;
    }
    const int index = av_find_best_stream(d->input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        platform::setError(error, clip_pictures::clipError(3, QStringLiteral("No picture track")));
        return nullptr;
    }
    d->stream = d->input->streams[index];
    if (!media::displayTransform(d->stream).isIdentity()) {
        platform::setError(error,
                           clip_pictures::clipError(4, QStringLiteral("The pictures are shown turned")));
        return nullptr;
    }
    d->decoder = media::openStreamDecoder(d->stream, true);
    if (!d->decoder) {
        platform::setError(error,
                           clip_pictures::clipError(5, QStringLiteral("Cannot decode the picture track")));
        return nullptr;
    }
    for (unsigned i = 0; i < d->input->nb_streams; ++i) {
        if (int(i) != index)
            d->input->streams[i]->discard = AVDISCARD_ALL;
    }
    d->origin = d->input->start_time != AV_NOPTS_VALUE ? double(d->input->start_time) / AV_TIME_BASE : 0;
    const double rate = av_q2d(av_guess_frame_rate(d->input.get(), d->input->streams[index], nullptr));
    d->frameDuration = rate > 0 ? 1 / rate : 0;
    if (options.start > 0) {
        // To the key frame at or before the start; the pictures before it are
        // decoded and passed over.
        const auto timestamp = std::int64_t((options.start + d->origin) / av_q2d(d->stream->time_base));
        av_seek_frame(d->input.get(), index, timestamp, AVSEEK_FLAG_BACKWARD);
    }
    Decoding* decoding = d.get();
    d->thread = std::jthread([decoding](std::stop_token stop) { decoding->run(stop); });
    std::unique_ptr<ExportClipPictures> pictures(new ExportClipPictures);
    pictures->d = std::move(d);
    return pictures;
}

ExportClipPictures::~ExportClipPictures() = default;

platform::media::PixelBufferPtr ExportClipPictures::pictureForVideoTime(float target)
{
    while (!(d->current && target <= float(d->current->time))) {
        d->current.reset();
        std::optional<clip_pictures::Picture> next = d->next();
        if (!next)
            break;
        if (float(next->time) >= target) {
            d->current = std::move(next);
            break;
        }
    }
    return d->current ? d->current->buffer : nullptr;
}

} // namespace engine
