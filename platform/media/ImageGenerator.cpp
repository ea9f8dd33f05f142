#include "platform/media/ImageGenerator.h"

#include "platform/media/FFmpegHandles.h"
#include "platform/media/MediaDecoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cmath>
#include <condition_variable>
#include <deque>
#include <future>
#include <limits>
#include <mutex>
#include <thread>

namespace platform::media {

namespace {

const QString kGeneratorErrorDomain = QStringLiteral("ImageGenerator");
constexpr double kGeneratorNaN = std::numeric_limits<double>::quiet_NaN();
// Times are asked on a millisecond grid at best; this only absorbs rounding.
constexpr double kTimeSlack = 1e-6;

// The stored size scaled down, aspect kept, to fit inside `maximum`; the
// stored size itself when it fits or no maximum is set.
QSize sizeFittingInside(QSize stored, QSize maximum)
{
    if (maximum.isEmpty() || (stored.width() <= maximum.width() && stored.height() <= maximum.height()))
        return stored;
    const double scale =
        std::min(double(maximum.width()) / stored.width(), double(maximum.height()) / stored.height());
    return QSize(std::max(1, int(std::lround(stored.width() * scale))),
                 std::max(1, int(std::lround(stored.height() * scale))));
}

} // namespace

class ImageGenerator::Private
{
public:
    struct Request
    {
        double time = 0;
        CompletionHandler handler;
        quint64 generation = 0;
    };

    struct Settings
    {
        QSize maximumSize;
        double toleranceBefore = std::numeric_limits<double>::infinity();
        double toleranceAfter = std::numeric_limits<double>::infinity();
        ApertureMode apertureMode = ApertureMode::CleanAperture;
    };

    struct Picture
    {
        QImage image;
        double time = kGeneratorNaN;
    };

    QString path;
    Error openError;
    QSize naturalSize;
    QTransform transform;

    mutable std::mutex lock;
    std::condition_variable wake;
    std::deque<Request> requests;
    Settings settings;
    // Requests asked before the latest cancel carry an older generation.
    quint64 generation = 0;
    std::atomic<quint64> cancelledBelow{0};
    bool stopping = false;
    std::thread worker;

    // Worker thread only from here on.
    InputFormatPtr input;
    int streamIndex = -1;
    CodecContextPtr decoder;
    PictureScaler scaler{PictureScaler::Quality::Smooth, 0};
    FramePtr held{av_frame_alloc()};
    FramePtr scratch{av_frame_alloc()};
    PacketPtr packet{av_packet_alloc()};
    bool holdsPicture = false;
    double heldTime = kGeneratorNaN;
    // The time of the picture decoded before the held one.
    double timeBeforeHeld = kGeneratorNaN;
    // The time of the last packet given to the decoder: with frame threads
    // it runs some pictures ahead of the held one.
    double readTime = kGeneratorNaN;
    double origin = 0;
    bool needsSeek = true;

    void open();
    void run();
    void serve(Request& request);
    bool isCancelled(const Request& request) const { return request.generation < cancelledBelow.load(); }
    std::optional<Picture> pictureAt(double time, const Settings& settings, const Request& request, Error* error);
    bool continuesWithoutSeek(double time) const;
    void seekBefore(double time);
    void hold(AVFrame* frame);
    void noteRead(const AVPacket& fed);
};

void ImageGenerator::Private::open()
{
    MediaInputOptions options;
    options.fileProtocolOnly = true;
    input = openMediaInput(path, kGeneratorErrorDomain, &openError, options);
    if (!input)
        return;
    origin = input->start_time != AV_NOPTS_VALUE ? double(input->start_time) / AV_TIME_BASE : 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        if (streamIndex < 0 && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
            && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            streamIndex = int(i);
        } else {
            input->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    if (streamIndex < 0) {
        openError = Error::make(kGeneratorErrorDomain, 1, QStringLiteral("\"%1\" has no pictures").arg(path));
        input.reset();
        return;
    }
    const AVStream* stream = input->streams[streamIndex];
    naturalSize = QSize(stream->codecpar->width, stream->codecpar->height);
    transform = displayTransform(stream);
    decoder = openStreamDecoder(stream, true);
    if (!decoder) {
        openError = Error::make(kGeneratorErrorDomain, 2,
                                QStringLiteral("Cannot decode the pictures of \"%1\"").arg(path));
        input.reset();
    }
}

void ImageGenerator::Private::run()
{
    std::unique_lock guard(lock);
    for (;;) {
        wake.wait(guard, [this] { return stopping || !requests.empty(); });
        if (requests.empty())
            return; // stopping with nothing left to complete
        Request request = std::move(requests.front());
        requests.pop_front();
        guard.unlock();
        serve(request);
        guard.lock();
    }
}

void ImageGenerator::Private::serve(Request& request)
{
    Settings current;
    {
        std::lock_guard guard(lock);
        current = settings;
    }
    Error error;
    std::optional<Picture> picture;
    if (!isCancelled(request))
        picture = pictureAt(request.time, current, request, &error);
    if (isCancelled(request)) {
        request.handler(request.time, {}, kGeneratorNaN, Result::Cancelled,
                        Error::make(kGeneratorErrorDomain, 3, QStringLiteral("The request was cancelled")));
    } else if (picture) {
        request.handler(request.time, picture->image, picture->time, Result::Succeeded, {});
    } else {
        request.handler(request.time, {}, kGeneratorNaN, Result::Failed, error);
    }
}

bool ImageGenerator::Private::continuesWithoutSeek(double time) const
{
    if (needsSeek || !holdsPicture || std::isnan(heldTime) || time < heldTime)
        return false;
    const AVStream* stream = input->streams[streamIndex];
    const auto target = int64_t((time + origin) / av_q2d(stream->time_base));
    const AVIndexEntry* key = avformat_index_get_entry_from_timestamp(const_cast<AVStream*>(stream), target,
                                                                      AVSEEK_FLAG_BACKWARD);
    if (!key)
        return time - heldTime < 1.0;
    const double keyTime = double(key->timestamp) * av_q2d(stream->time_base) - origin;
    if (keyTime <= heldTime + kTimeSlack)
        return true; // a seek would land on pictures already passed
    // Reading on decodes the pictures up to that key picture; a seek throws
    // away those already read but not yet out of the decoder. The cheaper
    // one wins.
    const double readAhead = std::isnan(readTime) ? heldTime : std::max(readTime, heldTime);
    return keyTime - readAhead <= readAhead - heldTime;
}

void ImageGenerator::Private::seekBefore(double time)
{
    const auto target = int64_t((std::max(time, 0.0) + origin) * AV_TIME_BASE);
    avformat_seek_file(input.get(), -1, std::numeric_limits<int64_t>::min(), target, target, 0);
    avcodec_flush_buffers(decoder.get());
    holdsPicture = false;
    heldTime = kGeneratorNaN;
    timeBeforeHeld = kGeneratorNaN;
    readTime = kGeneratorNaN;
    needsSeek = false;
}

void ImageGenerator::Private::noteRead(const AVPacket& fed)
{
    const int64_t stamp = fed.pts != AV_NOPTS_VALUE ? fed.pts : fed.dts;
    if (stamp == AV_NOPTS_VALUE)
        return;
    const double time = double(stamp) * av_q2d(input->streams[streamIndex]->time_base) - origin;
    // Pictures are stored out of order where some refer to later ones.
    readTime = std::isnan(readTime) ? time : std::max(readTime, time);
}

void ImageGenerator::Private::hold(AVFrame* frame)
{
    const double time = frameSeconds(input->streams[streamIndex], frame, origin);
    const double before = holdsPicture ? heldTime : kGeneratorNaN;
    av_frame_unref(held.get());
    av_frame_ref(held.get(), frame);
    holdsPicture = true;
    heldTime = std::isnan(time) ? before : time;
    // The first picture after a seek may follow any other: only the file's
    // first picture answers for every time before it.
    timeBeforeHeld = !std::isnan(before)   ? before
                     : heldTime <= kTimeSlack ? -std::numeric_limits<double>::infinity()
                                              : heldTime;
}

std::optional<ImageGenerator::Private::Picture>
ImageGenerator::Private::pictureAt(double time, const Settings& current, const Request& request, Error* error)
{
    if (!input) {
        *error = openError;
        return std::nullopt;
    }
    time = std::max(time, 0.0);
    const auto accepts = [&](double pictureTime) {
        return pictureTime >= time - kTimeSlack || time - pictureTime <= current.toleranceBefore;
    };
    const bool heldAnswers = holdsPicture && !needsSeek && heldTime >= time - kTimeSlack
                             && timeBeforeHeld < time - kTimeSlack;
    if (!heldAnswers) {
        if (!continuesWithoutSeek(time))
            seekBefore(time);
        bool found = false;
        bool more = true;
        while (!found && more && !isCancelled(request)) {
            const int read = av_read_frame(input.get(), packet.get());
            const AVPacket* fed = nullptr;
            if (read >= 0) {
                if (packet->stream_index != streamIndex) {
                    av_packet_unref(packet.get());
                    continue;
                }
                fed = packet.get();
                noteRead(*fed);
            } else {
                // The end: the decoder gives up the pictures it still holds,
                // to this request and the later ones, then the last one stands.
                more = false;
            }
            decodePacket(decoder.get(), fed, scratch.get(), [&](AVFrame* frame) {
                hold(frame);
                found = accepts(heldTime);
                return !found;
            });
            av_packet_unref(packet.get());
        }
        if (!holdsPicture) {
            *error = Error::make(kGeneratorErrorDomain, 4,
                                 QStringLiteral("No picture of \"%1\" at %2 s").arg(path).arg(time));
            return std::nullopt;
        }
    }
    const PixelBufferPtr scaled = scaler.scale(held.get(), sizeFittingInside(naturalSize, current.maximumSize));
    if (!scaled) {
        *error = Error::make(kGeneratorErrorDomain, 5, QStringLiteral("Cannot convert a picture of \"%1\"").arg(path));
        return std::nullopt;
    }
    return Picture{scaled->sharedImage(), heldTime};
}

ImageGenerator::ImageGenerator(const QString& path) : d(std::make_shared<Private>())
{
    d->path = path;
    d->open();
    d->worker = std::thread([d = d] { d->run(); });
}

ImageGenerator::~ImageGenerator()
{
    {
        std::lock_guard guard(d->lock);
        d->stopping = true;
        d->cancelledBelow = d->generation + 1;
    }
    d->wake.notify_all();
    // Dropped from one of its own completion handlers, the worker finishes
    // on its own, holding what it needs.
    if (d->worker.get_id() == std::this_thread::get_id())
        d->worker.detach();
    else
        d->worker.join();
}

QSize ImageGenerator::naturalSize() const
{
    return d->naturalSize;
}

QTransform ImageGenerator::preferredTransform() const
{
    return d->transform;
}

QSize ImageGenerator::maximumSize() const
{
    std::lock_guard guard(d->lock);
    return d->settings.maximumSize;
}

void ImageGenerator::setMaximumSize(QSize size)
{
    std::lock_guard guard(d->lock);
    d->settings.maximumSize = size;
}

double ImageGenerator::requestedTimeToleranceBefore() const
{
    std::lock_guard guard(d->lock);
    return d->settings.toleranceBefore;
}

void ImageGenerator::setRequestedTimeToleranceBefore(double seconds)
{
    std::lock_guard guard(d->lock);
    d->settings.toleranceBefore = seconds;
}

double ImageGenerator::requestedTimeToleranceAfter() const
{
    std::lock_guard guard(d->lock);
    return d->settings.toleranceAfter;
}

void ImageGenerator::setRequestedTimeToleranceAfter(double seconds)
{
    std::lock_guard guard(d->lock);
    d->settings.toleranceAfter = seconds;
}

ImageGenerator::ApertureMode ImageGenerator::apertureMode() const
{
    std::lock_guard guard(d->lock);
    return d->settings.apertureMode;
}

void ImageGenerator::setApertureMode(ApertureMode mode)
{
    std::lock_guard guard(d->lock);
    d->settings.apertureMode = mode;
}

QImage ImageGenerator::copyImageAtTime(double time, double* actualTime, Error* error)
{
    QImage image;
    double pictureTime = kGeneratorNaN;
    Error failure;
    const CompletionHandler keep = [&](double, const QImage& made, double madeTime, Result, const Error& why) {
        image = made;
        pictureTime = madeTime;
        failure = why;
    };
    if (d->worker.get_id() == std::this_thread::get_id()) {
        Private::Request request{time, keep, d->cancelledBelow.load()};
        d->serve(request);
    } else {
        std::promise<void> done;
        generateImagesAsynchronously({time}, [&](double requested, const QImage& made, double madeTime,
                                                 Result result, const Error& why) {
            keep(requested, made, madeTime, result, why);
            done.set_value();
        });
        done.get_future().wait();
    }
    if (actualTime)
        *actualTime = pictureTime;
    if (image.isNull())
        setError(error, failure);
    return image;
}

void ImageGenerator::generateImagesAsynchronously(const QList<double>& times, CompletionHandler handler)
{
    {
        std::lock_guard guard(d->lock);
        for (double time : times)
            d->requests.push_back({time, handler, d->generation});
    }
    d->wake.notify_all();
}

void ImageGenerator::cancelAllImageGeneration()
{
    {
        std::lock_guard guard(d->lock);
        ++d->generation;
        d->cancelledBelow = d->generation;
    }
    d->wake.notify_all();
}

} // namespace platform::media
