#include "render/utilities/ImageConversions.h"

#include <QBuffer>

namespace inkpane {

QImage imageWithCGImage(const QImage& bitmap)
{
    QImage image = CGImage(bitmap);
    image.setDevicePixelRatio(1);
    return image;
}

QImage imageWithData(const QByteArray& data)
{
    return CGImage(QImage::fromData(data));
}

QImage imageWithContentsOfFile(const QString& path)
{
    return CGImage(QImage(path));
}

QByteArray dataOfImageType(const QImage& image, const char* format)
{
    QByteArray data;
    if (image.isNull())
        return data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        data.clear();
    return data;
}

QByteArray dataOfPNGFile(const QImage& image)
{
    return dataOfImageType(image, "PNG");
}

QByteArray dataOfJPEGFile(const QImage& image)
{
    return dataOfImageType(image, "JPEG");
}

QImage CGImage(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

} // namespace inkpane
