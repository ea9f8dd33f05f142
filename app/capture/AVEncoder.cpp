#include "app/capture/AVEncoder.h"

#include "app/capture/CameraPictureFill.h"
#include "app/capture/CaptureLog.h"
#include "app/capture/PixelBufferCache.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/GeometryText.h"
#include "platform/media/MovieWriter.h"

#include <QPainter>

#include <cmath>
#include <map>

namespace app {

using namespace platform::media;

namespace {

platform::Error encoderError(const QString& message)
{
    return platform::Error::make(QStringLiteral("AVEncoder"), -1, message);
}

} // namespace

struct AVEncoder::State
{
    struct Table
    {
        std::map<quint64, BufferObjectPtr> bufferInfo;
        quint64 processIndex = 0;
        quint64 currentIndex = 0;
        int pendingConversions = 0;
        bool started = false;
        bool isStop = false;
        bool finished = false;
        bool writeFailed = false;
        FinishedHander hander;
        WriteFailureHandler writeFailureHandler;
        std::optional<platform::Error> firstError;
    };

    std::unique_ptr<MovieWriter> writer;
    platform::Guarded<Table> table;
    platform::DispatchQueuePtr encodeQueue =
        platform::Dispatch::createSerial(QStringLiteral("com.record.encode"));
    platform::DispatchQueuePtr processVideoQueue =
        platform::Dispatch::createSerial(QStringLiteral("com.process.videorecord"));
    // Keeps the encoder alive from startSession until its handler has run.
    std::shared_ptr<AVEncoder> keepAlive;
};

AVEncoder::AVEncoder(QString path, QSizeF size, float fps, unsigned compressLevel)
    : m_filePath(std::move(path)), m_videoSize(size), m_fps(fps), m_compressLevel(compressLevel),
      d(std::make_unique<State>())
{}

AVEncoder::~AVEncoder() = default;

double AVEncoder::bitRateFactor(unsigned compressLevel)
{
    return compressLevel == 0 ? 2.4 : compressLevel == 2 ? 10.8 : 4.8;
}

int AVEncoder::maxKeyFrameInterval(unsigned compressLevel)
{
    return compressLevel == 0 ? 90 : compressLevel == 2 ? 15 : 45;
}

std::shared_ptr<AVEncoder> AVEncoder::encoderWithFilePath(const QString& path, QSizeF videoSize, float fps,
                                                          unsigned compressLevel, const QVariantMap&,
                                                          const QVariantMap&, platform::Error* error)
{
    std::shared_ptr<AVEncoder> encoder(new AVEncoder(path, videoSize, fps, compressLevel));
    auto writer = std::make_unique<MovieWriter>(path, ContainerType::QuickTime);
    VideoSettings settings;
    settings.size = QSize(int(videoSize.width()), int(videoSize.height()));
    settings.averageBitRate = qint64(videoSize.width() * videoSize.height() * bitRateFactor(compressLevel));
    settings.maxKeyFrameInterval = maxKeyFrameInterval(compressLevel);
    settings.expectedFrameRate = fps > 0 ? fps : 30;
    settings.timeScale = 300;
    platform::Error writerError;
    if (!writer->addVideoTrack(settings, &writerError)) {
        qCWarning(lcCapture) << "Error creating AssetWriter" << writerError.message();
        platform::setError(error, writerError);
        return nullptr;
    }
    encoder->d->writer = std::move(writer);
    return encoder;
}

std::shared_ptr<AVEncoder> AVEncoder::encoderWithFilePath(const QString& path, QSizeF videoSize)
{
    return encoderWithFilePath(path, videoSize, 30.0f, 1);
}

unsigned AVEncoder::defaultFPSForVideoSize(QSizeF size, bool supportCameraPreview)
{
    // No GPU composition here, so the camera picture costs the same as on
    // machines without one.
    auto below = [&](double n) {
        return size.width() < n && size.height() < n;
    };
    if (supportCameraPreview)
        return below(1080) ? 20 : below(2000) ? 15 : 11;
    return below(1080) ? 25 : below(2000) ? 20 : 15;
}

uint32_t AVEncoder::pixelFormatTypeForImage(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return kPixelFormat32BGRA; // B, G, R, A in memory on this machine
    default:
        return kPixelFormat32ARGB;
    }
}

bool AVEncoder::enableEncodeAccelerationForImage(const QImage& image)
{
    if (image.isNull())
        return false;
    const uint32_t format = pixelFormatTypeForPixelFormat(PixelBuffer::fromImage(image)->pixelFormat());
    return format == kPixelFormat32ARGB || format == kPixelFormat32ABGR || format == kPixelFormat32BGRA ||
           format == kPixelFormat32RGBA;
}

uint32_t AVEncoder::pixelFormatTypeForBitmapInfo(uint32_t bitmapInfo)
{
    const uint32_t alpha = bitmapInfo & 0x1f;
    const uint32_t order = bitmapInfo & ~0x1fu;
    const bool first = alpha == 2 || alpha == 4 || alpha == 6 || alpha == 10 || alpha == 14;
    const bool last = alpha == 1 || alpha == 3 || alpha == 5 || alpha == 9 || alpha == 11;
    if (!first && !last && alpha != 0)
        return kPixelFormat8;
    const bool little = order == 0x2000;
    const bool known = order == 0 || little || order == 0x4000;
    if (!known)
        return kPixelFormat32ARGB;
    if (first)
        return little ? kPixelFormat32BGRA : kPixelFormat32ARGB;
    if (last)
        return little ? kPixelFormat32ABGR : kPixelFormat32RGBA;
    return little ? kPixelFormat24BGR : kPixelFormat24RGB;
}

uint32_t AVEncoder::bitmapInfoForPixelFormatType(uint32_t type)
{
    switch (type) {
    case kPixelFormat32BGRA:
        return 8198;
    case kPixelFormat32ARGB:
        return 16390;
    case kPixelFormat32ABGR:
        return 8193;
    case kPixelFormat32RGBA:
        return 16385;
    case kPixelFormat8:
        return 7;
    default:
        return 0;
    }
}

uint32_t AVEncoder::pixelFormatTypeForPixelFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat::BGRA32:
        return kPixelFormat32BGRA;
    case PixelFormat::ARGB32:
        return kPixelFormat32ARGB;
    case PixelFormat::RGBA32:
        return kPixelFormat32RGBA;
    case PixelFormat::ABGR32:
        return kPixelFormat32ABGR;
    case PixelFormat::RGB24:
        return kPixelFormat24RGB;
    case PixelFormat::BGR24:
        return kPixelFormat24BGR;
    case PixelFormat::Gray8:
        return kPixelFormat8;
    default:
        return 0;
    }
}

qint64 AVEncoder::frameTimeValue(float seconds)
{
    const float ticks = seconds * 300.0f;
    return double(seconds) > 0.01 ? qint64(ticks + 1.0f) : qint64(ticks);
}

bool AVEncoder::isRecording() const
{
    return d->writer && d->writer->status() == MovieWriter::Status::Writing;
}

void AVEncoder::setMovieFragmentInterval(double seconds)
{
    d->writer->setMovieFragmentInterval(seconds);
}

void AVEncoder::setWriteFailureHandler(WriteFailureHandler handler)
{
    d->table.with([&](State::Table& t) { t.writeFailureHandler = std::move(handler); });
}

void AVEncoder::startSession()
{
    platform::Error error;
    const bool started = d->writer->start(&error);
    d->table.with([&](State::Table& t) {
        t.bufferInfo.clear();
        t.processIndex = 0;
        t.currentIndex = 0;
        t.started = started;
        if (!started)
            t.firstError = error;
    });
    d->keepAlive = shared_from_this();
}

PixelBufferPtr AVEncoder::pixelBufferFromImage(const QImage& image, const PixelBufferPtr& camera,
                                               const QRectF& renderRect, const QVariantList& thumbs)
{
    const QSize frameSize(int(m_videoSize.width()), int(m_videoSize.height()));
    if (image.isNull() || std::min(image.width(), image.height()) <= 10) {
        PixelBufferPtr black;
        if (m_enableBufferCache)
            black = PixelBufferCache::cache().newPixelBufferForType(kPixelFormat32BGRA, QSizeF(frameSize));
        if (!black)
            black = PixelBuffer::create(PixelFormat::BGRA32, frameSize.width(), frameSize.height());
        if (black)
            black->fillBlack();
        return black;
    }
    const bool drawCamera = camera && renderRect.width() * renderRect.height() > 0.0001;
    if (!drawCamera && thumbs.isEmpty() && (m_scaleType == 1 || image.size() == frameSize))
        return PixelBuffer::fromImage(image);

    QImage canvas = image.convertToFormat(QImage::Format_RGB32);
    if (m_scaleType != 1 && canvas.size() != frameSize)
        canvas = canvas.scaled(frameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double w = canvas.width();
    const double h = canvas.height();
    if (drawCamera) {
        const QImage cameraImage = camera->toImage();
        const QSizeF target(renderRect.width() * w, renderRect.height() * h);
        const double x = std::clamp(renderRect.x() * w, 0.0, std::max(0.0, w - target.width()));
        const double yUp = std::clamp(renderRect.y() * h, 0.0, std::max(0.0, h - target.height()));
        const QRectF place(QPointF(x, h - yUp - target.height()), target);
        painter.drawImage(place, cameraImage, cameraPictureFillSourceRect(cameraImage.size(), target));
    }
    for (const QVariant& thumb : thumbs) {
        const QVariantMap overlay = thumb.toMap();
        const QImage picture = overlay.value(QStringLiteral("image")).value<QImage>();
        const QRectF rect = platform::rectFromString(overlay.value(QStringLiteral("rect")).toString());
        if (picture.isNull())
            continue;
        const double x = std::clamp(rect.x(), 0.0, std::max(0.0, w - rect.width()));
        const double yUp = std::clamp(rect.y(), 0.0, std::max(0.0, h - rect.height()));
        painter.drawImage(QRectF(QPointF(x, h - yUp - rect.height()), rect.size()), picture);
    }
    painter.end();
    return PixelBuffer::fromImage(canvas);
}

void AVEncoder::queueConversion(std::function<PixelBufferPtr()> convert, MediaTime time)
{
    quint64 sequence = 0;
    const bool accepted = d->table.with([&](State::Table& t) {
        if (t.isStop || !t.started || t.writeFailed)
            return false;
        sequence = t.processIndex++;
        ++t.pendingConversions;
        return true;
    });
    if (!accepted)
        return;
    std::weak_ptr<AVEncoder> weak = weak_from_this();
    d->encodeQueue->async([weak, sequence, convert = std::move(convert), time] {
        auto self = weak.lock();
        if (!self)
            return;
        BufferObjectPtr object = BufferObject::objectForPixbuffer(convert());
        object->setDuration(float(time.seconds()));
        self->d->table.with([&](State::Table& t) {
            t.bufferInfo[sequence] = object;
            --t.pendingConversions;
        });
        self->d->processVideoQueue->async([weak] {
            if (auto encoder = weak.lock())
                encoder->processNextFrame();
        });
    });
}

void AVEncoder::encodeFrameWithImage(const QImage& image, MediaTime time)
{
    encodeFrameWithImage(image, nullptr, QRectF(), {}, time);
}

void AVEncoder::encodeFrameWithImage(const QImage& image, const QVariantList& thumbs, MediaTime time)
{
    encodeFrameWithImage(image, nullptr, QRectF(), thumbs, time);
}

void AVEncoder::encodeFrameWithImage(const QImage& image, const PixelBufferPtr& cameraPrevew,
                                     const QRectF& renderRect, MediaTime time)
{
    encodeFrameWithImage(image, cameraPrevew, renderRect, {}, time);
}

void AVEncoder::encodeFrameWithImage(const QImage& image, const PixelBufferPtr& cameraPrevew,
                                     const QRectF& renderRect, const QVariantList& thumbs, MediaTime time)
{
    std::weak_ptr<AVEncoder> weak = weak_from_this();
    queueConversion(
        [weak, image, cameraPrevew, renderRect, thumbs]() -> PixelBufferPtr {
            auto self = weak.lock();
            return self ? self->pixelBufferFromImage(image, cameraPrevew, renderRect, thumbs) : nullptr;
        },
        time);
}

void AVEncoder::encodeFrameWithBuffer(const BufferObjectPtr& object, MediaTime time)
{
    if (!object)
        return;
    queueConversion([buffer = object->pixBuffer()] { return buffer; }, time);
}

void AVEncoder::encodeFrameWithARGBData(const QByteArray& data, QSizeF size, MediaTime time)
{
    if (data.isEmpty() || std::min(size.width(), size.height()) <= 0)
        return;
    const int width = int(size.width());
    const int height = int(size.height());
    if (data.size() < qsizetype(width) * height * 4)
        return;
    queueConversion(
        [data, width, height]() -> PixelBufferPtr {
            auto* holder = new QByteArray(data);
            std::array<PixelBuffer::Plane, 3> planes{};
            planes[0] = {reinterpret_cast<uint8_t*>(holder->data()), width * 4};
            return PixelBuffer::wrap(PixelFormat::ARGB32, width, height, planes, [holder] { delete holder; });
        },
        time);
}

void AVEncoder::processNextFrame()
{
    while (true) {
        BufferObjectPtr object = d->table.with([](State::Table& t) -> BufferObjectPtr {
            auto it = t.bufferInfo.find(t.currentIndex);
            if (it == t.bufferInfo.end())
                return nullptr;
            BufferObjectPtr found = it->second;
            t.bufferInfo.erase(it);
            ++t.currentIndex;
            return found;
        });
        if (!object)
            break;
        const bool writeFailed = d->table.with([](const State::Table& t) { return t.writeFailed; });
        if (object->pixBuffer() && !writeFailed) {
            // The writer converts any layout to its own: a picture made from
            // a source (a decoded one) is written from that source, which
            // spares converting it to BGRA and back.
            const PixelBufferPtr& source = object->pixBuffer()->sourcePicture();
            platform::Error error;
            if (!d->writer->appendVideo(source ? source : object->pixBuffer(), frameTimeValue(object->duration()),
                                        &error))
                writingFailed(error);
        }
        if (m_enableBufferCache)
            PixelBufferCache::cache().addBufferObject(object);
    }
    finishIfDone();
}

// The writer takes nothing once it has failed: pictures queued behind the
// failed one are dropped, and so are the ones still to come.
void AVEncoder::writingFailed(const platform::Error& error)
{
    qCWarning(lcCapture) << "frame not written, the movie ends here:" << m_filePath << error.message();
    const WriteFailureHandler handler = d->table.with([&](State::Table& t) {
        t.writeFailed = true;
        if (!t.firstError)
            t.firstError = error;
        return std::exchange(t.writeFailureHandler, nullptr);
    });
    if (handler)
        platform::Dispatch::main()->async([handler, error] { handler(error); });
}

void AVEncoder::finishIfDone()
{
    const bool done = d->table.with([](State::Table& t) {
        if (!t.isStop || t.finished || t.pendingConversions > 0 || !t.bufferInfo.empty())
            return false;
        t.finished = true;
        return true;
    });
    if (!done)
        return;
    platform::Error error;
    const bool started = d->table.with([](State::Table& t) { return t.started; });
    if (started && !d->writer->finish(&error)) {
        d->table.with([&](State::Table& t) {
            if (!t.firstError)
                t.firstError = error;
        });
    }
    if (!started)
        d->writer->cancel();
    auto [hander, failure] = d->table.with([started](State::Table& t) {
        if (!started && !t.firstError)
            t.firstError = encoderError(QStringLiteral("The encoder was finished before it started"));
        return std::make_pair(std::move(t.hander), t.firstError);
    });
    // The encoder stays alive until its handler has run.
    std::shared_ptr<AVEncoder> self = std::move(d->keepAlive);
    platform::Dispatch::main()->async([self, path = m_filePath, hander = std::move(hander), failure = failure] {
        if (hander)
            hander(path, failure);
        PixelBufferCache::cache().clearAllObjects();
    });
}

void AVEncoder::finishSessionWithHander(FinishedHander hander)
{
    d->table.with([&](State::Table& t) {
        t.hander = std::move(hander);
        t.isStop = true;
    });
    std::weak_ptr<AVEncoder> weak = weak_from_this();
    d->processVideoQueue->async([weak] {
        if (auto encoder = weak.lock())
            encoder->processNextFrame();
    });
}

void AVEncoder::waitUntilWritten()
{
    // Every conversion queues its write step before it ends, so once the
    // conversion queue is drained the writer queue holds all that is left.
    d->encodeQueue->sync([] {});
    d->processVideoQueue->sync([] {});
}

void AVEncoder::setFinishedHander(FinishedHander hander)
{
    d->table.with([&](State::Table& t) { t.hander = std::move(hander); });
}

} // namespace app
