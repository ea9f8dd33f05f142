#include "engine/model/QVImageSource.h"

#include "engine/model/ImageFromPixelBuffer.h"
#include "engine/model/QVVideoGeneral.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/StoredValues.h"

#include <QFileInfo>
#include <QImageReader>

#include <cmath>

namespace engine {

std::shared_ptr<QVImageSource> QVImageSource::create()
{
    auto source = std::make_shared<QVImageSource>();
    source->init();
    return source;
}

std::shared_ptr<QVImageSource> QVImageSource::sourceWithFilePath(const QString& path)
{
    auto source = std::make_shared<QVImageSource>();
    source->initWithFilePath(path, true);
    return source;
}

void QVImageSource::init()
{
    QVSource::init();
    setSourceType(ImageSource);
    setSubType(ClipSubType);
    setDuration(4.0);
}

void QVImageSource::initWithFilePath(const QString& path, bool isFetchData)
{
    Q_UNUSED(isFetchData)
    QVSource::init();
    setFilePath(path);
}

void QVImageSource::initWithDataInfo(const QVariantMap& info, const QString& projectPath, bool isFetchData)
{
    QVSource::initWithDataInfo(info, projectPath, isFetchData);
    m_isFillMode = platform::storedBool(info.value(kIsFillModeKey));
    setUp(isFetchData);
}

QVariantMap QVImageSource::sourceInfo() const
{
    QVariantMap info = QVSource::sourceInfo();
    info.insert(kIsFillModeKey, m_isFillMode);
    return info;
}

void QVImageSource::setFilePath(const QString& path)
{
    QVSource::setFilePath(path);
    loadInBackground();
}

void QVImageSource::loadInBackground()
{
    const QString path = filePath();
    if (path.isEmpty())
        return;
    std::weak_ptr<QVSource> weak = weak_from_this();
    platform::Dispatch::global()->async([weak, path] {
        const QImage image = imageWithPath(path);
        platform::Dispatch::main()->async([weak, path, image] {
            const auto self = std::static_pointer_cast<QVImageSource>(weak.lock());
            // A picture loaded for a file the source no longer shows is dropped.
            if (!self || self->filePath() != path || image.isNull())
                return;
            self->m_image = image;
            self->setOriginalSize(QSizeF(image.size()));
        });
    });
}

void QVImageSource::setUp(bool isFetchData)
{
    QVSource::setUp(isFetchData);
    if (isFetchData && !filePath().isEmpty())
        fetchSourceData();
}

void QVImageSource::fetchSourceData()
{
    QVSource::fetchSourceData();
    if (isGif()) {
        if (!m_gifImageArray.isEmpty())
            return;
        m_gifDuration = durationForGifPath(filePath());
        gifImageArrayForGifPath(filePath());
        return;
    }
    const QImage picture = image();
    if (!thumbnail().isNull() && !picture.isNull()) {
        setOriginalSize(QSizeF(picture.size()));
        const double height = std::round(120.0 / picture.width() * picture.height());
        setThumbnail(QVVideoGeneral::generationImageWithImage(picture, QSizeF(120, height)));
    }
}

QImage QVImageSource::image()
{
    if (m_image.isNull())
        generalImage();
    return m_image;
}

void QVImageSource::generalImage()
{
    m_image = imageWithPath(filePath());
    setOriginalSize(QSizeF(m_image.size()));
}

QImage QVImageSource::imageWithPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    return imageWithContentsOfFile(path);
}

QImage QVImageSource::thumbnailImage()
{
    if (!m_thumbnailImage.isNull())
        return m_thumbnailImage;
    const QImage picture = image();
    const double width = picture.width();
    const double height = picture.height();
    if (!(width > 0 && height > 0))
        return {};
    if (isGif()) {
        if (!m_gifImageArray.isEmpty())
            m_thumbnailImage = m_gifImageArray.last();
        return m_thumbnailImage;
    }
    const float scale = std::max(float(100.0 / height), float(100.0 / width));
    m_thumbnailImage =
        QVVideoGeneral::generationImageWithImage(picture, QSizeF(width * scale, height * scale));
    return m_thumbnailImage;
}

QImage QVImageSource::thunbnailImageWithImageSize(double width, double height)
{
    const QImage picture = image();
    if (picture.isNull())
        return {};
    const float scale = std::max(float(height / picture.height()), float(width / picture.width()));
    return QVVideoGeneral::generationImageWithImage(
        picture, QSizeF(picture.width() * scale, picture.height() * scale));
}

bool QVImageSource::isGif() const
{
    const QString extension = QFileInfo(filePath()).suffix();
    return extension == QLatin1String("gif") || extension == QLatin1String("GIF");
}

double QVImageSource::durationForGifPath(const QString& path)
{
    const auto frames = gifFrameDelaysOfFile(path).value_or(QList<GifFrameDelay>());
    m_gifcount = frames.size();
    double total = 0;
    for (qsizetype i = 0; i < frames.size(); ++i)
        total += gifImageDeleyTime(frames, i);
    return total;
}

double QVImageSource::gifImageDeleyTime(const QList<GifFrameDelay>& frames, qsizetype index)
{
    if (index < 0 || index >= frames.size() || !frames[index].hasControlExtension)
        return 0;
    return frames[index].delay;
}

void QVImageSource::gifImageArrayForGifPath(const QString& path)
{
    QList<QImage> frames;
    QImageReader reader(path);
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read())
        frames << frame;
    m_gifImageArray = frames;
}

QStringList QVImageSource::supportedFileTypes()
{
    return {"png", "jpg", "jpeg", "jpeg-2000", "OpenEXR", "tiff", "PNG", "JPG", "JPEG", "JPEG-2000", "TIFF"};
}

std::shared_ptr<QVSource> QVImageSource::newInstance() const
{
    return std::make_shared<QVImageSource>();
}

void QVImageSource::copyInto(QVSource& copy)
{
    QVSource::copyInto(copy);
    auto& image = static_cast<QVImageSource&>(copy);
    image.m_isFillMode = m_isFillMode;
    image.m_image = m_image;
    image.m_gifcount = m_gifcount;
    image.m_gifDuration = m_gifDuration;
    image.m_gifImageArray = m_gifImageArray;
    if (image.m_gifImageArray.isEmpty() && image.isGif())
        image.fetchSourceData();
}

} // namespace engine
