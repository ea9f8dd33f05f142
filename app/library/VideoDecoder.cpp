#include "app/library/VideoDecoder.h"

#include "platform/foundation/Dispatch.h"
#include "platform/media/ImageGenerator.h"

#include <QLoggingCategory>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace app {

Q_LOGGING_CATEGORY(lcVideoDecoder, "vd.library.decoder", QtWarningMsg)

namespace {

using platform::media::ImageGenerator;

// Times go to the generator on a grid of 1/300 s.
constexpr double kTimeScale = 300;
// How far from its time the sequential fetch may take a picture.
constexpr float kSequentialTolerance = 1.0f / 11;

double onTimeGrid(double seconds)
{
    return std::trunc(seconds * kTimeScale) / kTimeScale;
}

// A tolerance as a time on the grid; never below zero, which a time past
// the movie's end would otherwise give.
double toleranceOnGrid(float seconds)
{
    return double(std::lround(std::max(0.0f, seconds) * kTimeScale)) / kTimeScale;
}

bool swapsSides(const QTransform& transform)
{
    return std::abs(transform.m12()) > std::abs(transform.m11());
}

QImage turned(const QImage& picture, const QTransform& transform)
{
    if (picture.isNull() || transform.isIdentity() || transform.type() == QTransform::TxTranslate)
        return picture;
    // QImage drops the matrix's translation and keeps the whole picture.
    return picture.transformed(transform, Qt::SmoothTransformation);
}

std::optional<platform::Error> errorWithoutPicture(const QImage& picture, const platform::Error& error)
{
    if (!picture.isNull())
        return std::nullopt;
    return error;
}

} // namespace

std::shared_ptr<VideoDecoder> VideoDecoder::decoderWithVideoPath(const QString& path)
{
    std::shared_ptr<VideoDecoder> decoder(new VideoDecoder());
    if (!decoder->setVideoPath(path))
        return nullptr;
    return decoder;
}

VideoDecoder::~VideoDecoder() = default;

QString VideoDecoder::videoPath() const
{
    std::lock_guard guard(m_lock);
    return m_videoPath;
}

bool VideoDecoder::setVideoPath(const QString& path)
{
    std::optional<platform::media::MediaAsset> asset = platform::media::MediaAsset::open(path);
    std::shared_ptr<ImageGenerator> dropped;
    std::lock_guard guard(m_lock);
    m_videoPath = path;
    m_urlAsset = std::move(asset);
    // Released after the lock: a generator waits for its worker as it goes.
    dropped = std::move(m_generator);
    return m_urlAsset.has_value();
}

std::optional<platform::media::MediaAsset> VideoDecoder::urlAsset() const
{
    std::lock_guard guard(m_lock);
    return m_urlAsset;
}

std::shared_ptr<ImageGenerator> VideoDecoder::generator() const
{
    std::lock_guard guard(m_lock);
    return m_generator;
}

float VideoDecoder::duration() const
{
    std::lock_guard guard(m_lock);
    return m_urlAsset ? float(m_urlAsset->duration()) : 0.0f;
}

std::shared_ptr<ImageGenerator> VideoDecoder::preparedGenerator(const QSizeF& maximumSize)
{
    std::shared_ptr<ImageGenerator> generator;
    {
        std::lock_guard guard(m_lock);
        if (!m_urlAsset)
            m_urlAsset = platform::media::MediaAsset::open(m_videoPath);
        if (!m_generator)
            m_generator = std::make_shared<ImageGenerator>(m_videoPath);
        generator = m_generator;
    }
    // The generator scales pictures as stored: a movie shown on its side
    // has the maximum turned with it.
    const QSize maximum = maximumSize.toSize();
    generator->setMaximumSize(swapsSides(generator->preferredTransform()) ? maximum.transposed() : maximum);
    return generator;
}

void VideoDecoder::setUpThen(const QSizeF& maximumSize, SetUpWork work)
{
    platform::Dispatch::global()->async([weak = weak_from_this(), maximumSize, work = std::move(work)] {
        const std::shared_ptr<VideoDecoder> self = weak.lock();
        if (self)
            work(*self, self->preparedGenerator(maximumSize));
    });
}

void VideoDecoder::asyncFetchImageWithtimes(const QList<double>& times, const QSizeF& maximumSize,
                                            Completion complention)
{
    setUpThen(maximumSize, [times, complention = std::move(complention)](
                               VideoDecoder&, const std::shared_ptr<ImageGenerator>& generator) {
        qCDebug(lcVideoDecoder) << "fetching" << times.size() << "pictures at once";
        generator->setRequestedTimeToleranceBefore(0);
        generator->setRequestedTimeToleranceAfter(0);
        QList<double> gridTimes;
        gridTimes.reserve(times.size());
        for (double time : times)
            gridTimes << onTimeGrid(time);
        // Deliveries come one after another on the generator's thread.
        auto delivered = std::make_shared<qint64>(0);
        generator->generateImagesAsynchronously(
            gridTimes, [complention, delivered, transform = generator->preferredTransform()](
                           double requested, const QImage& picture, double, ImageGenerator::Result,
                           const platform::Error& error) {
                if (!complention)
                    return;
                complention((*delivered)++, turned(picture, transform), errorWithoutPicture(picture, error),
                            float(requested));
            });
    });
}

void VideoDecoder::asyncFetchImageWithtimes(const QList<double>& times, Completion complention)
{
    asyncFetchImageWithtimes(times, kDefaultMaximumSize, std::move(complention));
}

void VideoDecoder::fetchImageWithtimes(const QList<double>& times, const QSizeF& maximumSize, Completion complention)
{
    setUpThen(maximumSize, [times, complention = std::move(complention)](
                               VideoDecoder& self, const std::shared_ptr<ImageGenerator>& generator) {
        const QTransform transform = generator->preferredTransform();
        const float duration = self.duration();
        for (qsizetype index = 0; index < times.size(); ++index) {
            const auto time = float(times.at(index));
            generator->setRequestedTimeToleranceAfter(toleranceOnGrid(std::min(time, kSequentialTolerance)));
            generator->setRequestedTimeToleranceBefore(
                toleranceOnGrid(std::min(duration - time, kSequentialTolerance)));
            platform::Error error;
            const QImage picture = generator->copyImageAtTime(onTimeGrid(time), nullptr, &error);
            if (!complention)
                continue;
            const QImage image = turned(picture, transform);
            const std::optional<platform::Error> failure = errorWithoutPicture(picture, error);
            platform::Dispatch::main()->sync([&] { complention(index, image, failure, time); });
        }
    });
}

void VideoDecoder::fetchImageWithtimes(const QList<double>& times, Completion complention)
{
    fetchImageWithtimes(times, kDefaultMaximumSize, std::move(complention));
}

} // namespace app
