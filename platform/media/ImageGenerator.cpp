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
#include <stop_token>
#include <thread>
#include <vector>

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

Error conversionError(const QString& path)
{
    return Error::make(kGeneratorErrorDomain, 5,
                       QStringLiteral("Cannot convert a picture of \"%1\"").arg(path));
}

// Requests whose pictures the worker decodes while earlier ones are still
// being converted, and the threads converting them.
constexpr size_t kPicturesAhead = 6;
constexpr size_t kConversionLanes = 3;

// Converts decoded pictures on a thread of its own, in the order given, so
// that the worker decodes on meanwhile.
class ConversionLane
{
public:
    ConversionLane() : m_thread([this] { run(); }) {}
    ~ConversionLane()
    {
        {
            std::lock_guard guard(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    ConversionLane(const ConversionLane&) = delete;
    ConversionLane& operator=(const ConversionLane&) = delete;

    // The picture scaled to `size`, null when that fails.
    std::future<PixelBufferPtr> convert(FramePtr picture, QSize size)
    {
        Job job{std::move(picture), size, {}};
        std::future<PixelBufferPtr> result = job.result.get_future();
        {
            std::lock_guard guard(m_lock);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_all();
        return result;
    }

private:
    struct Job
    {
        FramePtr picture;
        QSize size;
        std::promise<PixelBufferPtr> result;
    };

    void run()
    {
        std::unique_lock guard(m_lock);
        for (;;) {
            m_wake.wait(guard, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return; // stopping, every job answered
            Job job = std::move(m_jobs.front());
            m_jobs.pop_front();
            guard.unlock();
            job.result.set_value(m_scaler.scale(job.picture.get(), job.size));
            guard.lock();
        }
    }

    PictureScaler m_scaler{PictureScaler::Quality::Batch};
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::thread m_thread; // last: it starts once the rest is made
};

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

    // The picture of a decoded one, at the size to convert it to.
    struct Decoded
    {
        FramePtr picture;
        double time = kGeneratorNaN;
        QSize size;
    };

    // A request whose picture is decoded (or failed) and being converted.
    struct Started
    {
        Request request;
        double time = kGeneratorNaN;
        std::future<PixelBufferPtr> converted; // invalid when decoding failed
        Error error;
    };

    QString path;
    Error openError;
    QSize naturalSize;
    QTransform transform;

    mutable std::mutex lock;
    std::condition_variable_any wake;
    std::deque<Request> requests;
    Settings settings;
    // Requests asked before the latest cancel carry an older generation.
    quint64 generation = 0;
    std::atomic<quint64> cancelledBelow{0};
    // Stopped by the generator's destruction; it completes what is left,
    // as cancelled, and returns.
    std::jthread worker;

    // Worker thread only from here on.
    InputFormatPtr input;
    int streamIndex = -1;
    CodecContextPtr decoder;
    PictureScaler scaler{PictureScaler::Quality::Batch};
    // Made on first use; pictures go to them in turn.
    std::vector<std::unique_ptr<ConversionLane>> lanes;
    size_t nextLane = 0;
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
    void run(const std::stop_token& stop);
    void serve(Request request);
    // Decodes the request's picture and has it converted on a lane, or at
    // once on the calling thread.
    Started start(Request request, bool onLane);
    void finish(Started& started);
    bool isCancelled(const Request& request) const { return request.generation < cancelledBelow.load(); }
    std::optional<Decoded> pictureAt(double time, const Settings& settings, const Request& request,
                                     Error* error);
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
        if (streamIndex < 0 && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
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

void ImageGenerator::Private::run(const std::stop_token& stop)
{
    // Oldest first; they complete in that order.
    std::deque<Started> started;
    std::unique_lock guard(lock);
    for (;;) {
        wake.wait(guard, stop, [&] { return !requests.empty() || !started.empty(); });
        while (!requests.empty() && started.size() < kPicturesAhead) {
            Request request = std::move(requests.front());
            requests.pop_front();
            // A lone request is converted at once: the lanes pay off only
            // while there is more to decode.
            const bool onLane = !requests.empty() || !started.empty();
            guard.unlock();
            started.push_back(start(std::move(request), onLane));
            guard.lock();
        }
        if (started.empty())
            return; // stopping with nothing left to complete
        guard.unlock();
        finish(started.front());
        started.pop_front();
        guard.lock();
    }
}

void ImageGenerator::Private::serve(Request request)
{
    Started started = start(std::move(request), false);
    finish(started);
}

ImageGenerator::Private::Started ImageGenerator::Private::start(Request request, bool onLane)
{
    Settings current;
    {
        std::lock_guard guard(lock);
        current = settings;
    }
    Started started{std::move(request), kGeneratorNaN, {}, {}};
    if (isCancelled(started.request))
        return started;
    std::optional<Decoded> decoded =
        pictureAt(started.request.time, current, started.request, &started.error);
    if (!decoded)
        return started;
    started.time = decoded->time;
    if (onLane) {
        if (lanes.empty()) {
            for (size_t i = 0; i < kConversionLanes; ++i)
                lanes.push_back(std::make_unique<ConversionLane>());
        }
        ConversionLane& lane = *lanes[nextLane];
        nextLane = (nextLane + 1) % lanes.size();
        started.converted = lane.convert(std::move(decoded->picture), decoded->size);
    } else {
        std::promise<PixelBufferPtr> converted;
        converted.set_value(scaler.scale(decoded->picture.get(), decoded->size));
        started.converted = converted.get_future();
    }
    return started;
}

void ImageGenerator::Private::finish(Started& started)
{
    const bool decoded = started.converted.valid();
    const PixelBufferPtr converted = decoded ? started.converted.get() : nullptr;
    const Request& request = started.request;
    if (isCancelled(request)) {
        request.handler(request.time, {}, kGeneratorNaN, Result::Cancelled,
                        Error::make(kGeneratorErrorDomain, 3, QStringLiteral("The request was cancelled")));
    } else if (converted) {
        request.handler(request.time, converted->sharedImage(), started.time, Result::Succeeded, {});
    } else if (decoded) {
        request.handler(request.time, {}, kGeneratorNaN, Result::Failed, conversionError(path));
    } else {
        request.handler(request.time, {}, kGeneratorNaN, Result::Failed, started.error);
    }
}

bool ImageGenerator::Private::continuesWithoutSeek(double time) const
{
    if (needsSeek || !holdsPicture || std::isnan(heldTime) || time < heldTime)
        return false;
    const AVStream* stream = input->streams[streamIndex];
    const auto target = int64_t((time + origin) / av_q2d(stream->time_base));
    const AVIndexEntry* key =
        avformat_index_get_entry_from_timestamp(const_cast<AVStream*>(stream), target, AVSEEK_FLAG_BACKWARD);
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
    timeBeforeHeld = !std::isnan(before)      ? before
                     : heldTime <= kTimeSlack ? -std::numeric_limits<double>::infinity()
                                              : heldTime;
}

std::optional<ImageGenerator::Private::Decoded>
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
    const bool heldAnswers =
        holdsPicture && !needsSeek && heldTime >= time - kTimeSlack && timeBeforeHeld < time - kTimeSlack;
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
    // A new reference: the held picture stays for the requests after.
    FramePtr picture(av_frame_clone(held.get()));
    if (!picture) {
        *error = conversionError(path);
        return std::nullopt;
    }
    return Decoded{std::move(picture), heldTime, sizeFittingInside(naturalSize, current.maximumSize)};
}

ImageGenerator::ImageGenerator(const QString& path) : d(std::make_shared<Private>())
{
    d->path = path;
    d->open();
    d->worker = std::jthread([d = d](const std::stop_token& stop) { d->run(stop); });
}

ImageGenerator::~ImageGenerator()
{
    {
        std::lock_guard guard(d->lock);
        d->cancelledBelow = d->generation + 1;
    }
    d->worker.request_stop();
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
    const CompletionHandler keep = [&](double, const QImage& made, double madeTime, Result,
                                       const Error& why) {
        image = made;
        pictureTime = madeTime;
        failure = why;
    };
    if (d->worker.get_id() == std::this_thread::get_id()) {
        d->serve({time, keep, d->cancelledBelow.load()});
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
