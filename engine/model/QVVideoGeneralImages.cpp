// The image and pixel-buffer helpers of QVVideoGeneral.
#include "engine/model/QVVideoGeneral.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace engine {

using platform::media::PixelBuffer;
using platform::media::PixelBufferLock;
using platform::media::PixelBufferPtr;
using platform::media::PixelFormat;

namespace {

int roundHalfEven(double value)
{
    return int(std::nearbyint(value));
}

std::uint8_t clampToByte(double value)
{
    const long rounded = std::lround(float(value));
    return std::uint8_t(std::clamp(rounded, 0L, 255L));
}

} // namespace

PixelBufferPtr QVVideoGeneral::pixelBufferFromCGImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    // RGB32 is B, G, R and an ignored 0xFF byte in memory, with rows of
    // exactly 4 x width bytes. bits() detaches, so the buffer never writes
    // into the caller's image.
    QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    pixels.bits();
    return PixelBuffer::fromImage(pixels);
}

QImage QVVideoGeneral::generationImageWithImage(const QImage& image, const QSizeF& size)
{
    if (image.isNull() || (size.width() == 0 && size.height() == 0))
        return {};
    QImage result = createContextWithSize(size);
    if (result.isNull())
        return {};
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), image);
    return result;
}

QImage QVVideoGeneral::createContextWithSize(const QSizeF& size)
{
    QImage context(roundHalfEven(size.width()), roundHalfEven(size.height()),
                   QImage::Format_ARGB32_Premultiplied);
    context.fill(Qt::transparent);
    return context;
}

QImage QVVideoGeneral::imageCompressionWithFilePath(const QString& path, double minSize)
{
    if (!QFileInfo::exists(path))
        return {};
    return imageCompressionWithImage(QImage(path), minSize);
}

QImage QVVideoGeneral::imageCompressionWithImage(const QImage& image, double minSize)
{
    if (image.isNull())
        return {};
    // Pictures without alpha travel as JPEG at its strongest compression,
    // others as PNG.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    const bool hasAlpha = image.hasAlphaChannel();
    image.save(&buffer, hasAlpha ? "PNG" : "JPEG", hasAlpha ? -1 : 0);
    QImage reencoded = QImage::fromData(encoded);
    if (reencoded.isNull())
        return {};
    const double width = reencoded.width();
    const double height = reencoded.height();
    if (minSize > width && minSize > height)
        return reencoded;
    const float factor = float(std::min(minSize / width, minSize / height));
    QImage shrunk = createContextWithSize({width * factor, height * factor});
    QPainter painter(&shrunk);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(shrunk.size())), reencoded);
    painter.end();
    return shrunk;
}

float QVVideoGeneral::fetchAngleWithInterfaceOrientation(int orientation)
{
    switch (orientation) {
    case 2:
        return 180;
    case 3:
        return 90;
    case 4:
        return 270;
    default:
        return 0;
    }
}

QImage QVVideoGeneral::rotateImage(const QImage& image, int orientation, bool changeSize)
{
    if (orientation < 2 || image.isNull())
        return image;
    const float angle = fetchAngleWithInterfaceOrientation(orientation);
    const int width = int(std::lround(float(image.width())));
    const int height = int(std::lround(float(image.height())));
    const bool quarterTurn = orientation == 3 || orientation == 4;
    const int canvasWidth = changeSize && quarterTurn ? height : width;
    const int canvasHeight = changeSize && quarterTurn ? width : height;

    QImage canvas(canvasWidth, canvasHeight, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(canvasWidth / 2.0, canvasHeight / 2.0);
    painter.rotate(angle);
    // A quarter turn draws the picture into the turned frame, so that it
    // fills the canvas once turned.
    if (quarterTurn) {
        painter.translate(-canvasHeight / 2.0, -canvasWidth / 2.0);
        painter.drawImage(QRectF(0, 0, canvasHeight, canvasWidth), image);
    } else {
        painter.translate(-canvasWidth / 2.0, -canvasHeight / 2.0);
        painter.drawImage(QRectF(0, 0, canvasWidth, canvasHeight), image);
    }
    painter.end();
    return canvas;
}

QByteArray QVVideoGeneral::fetchImageDataWithYUVPixelBuffer(const PixelBufferPtr& buffer)
{
    if (!buffer || buffer->pixelFormat() != PixelFormat::NV12)
        return {};
    const PixelBufferLock lock(buffer, PixelBuffer::ReadOnly);
    return makeImageData(buffer->baseAddressOfPlane(0), buffer->bytesPerRowOfPlane(0),
                         buffer->baseAddressOfPlane(1), buffer->bytesPerRowOfPlane(1), buffer->width(),
                         buffer->height());
}

QByteArray QVVideoGeneral::makeImageData(const std::uint8_t* luma, int lumaBytesPerRow,
                                         const std::uint8_t* chroma, int chromaBytesPerRow, int width,
                                         int height)
{
    if (!luma || !chroma || width <= 0 || height <= 0)
        return {};
    QByteArray bgra(qsizetype(width) * height * 4, Qt::Uninitialized);
    auto* out = reinterpret_cast<std::uint8_t*>(bgra.data());
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* lumaRow = luma + qsizetype(y) * lumaBytesPerRow;
        const std::uint8_t* chromaRow = chroma + qsizetype(y / 2) * chromaBytesPerRow;
        for (int x = 0; x < width; ++x) {
            const double Y = lumaRow[x];
            const double Cb = double(chromaRow[x & ~1]) - 128;
            const double Cr = double(chromaRow[x | 1]) - 128;
            std::uint8_t* pixel = out + (qsizetype(y) * width + x) * 4;
            pixel[0] = clampToByte(Y + 1.765 * Cb);
            pixel[1] = clampToByte(Y - 0.343 * Cb - 0.711 * Cr);
            pixel[2] = clampToByte(Y + 1.4 * Cr);
            pixel[3] = 255;
        }
    }
    return bgra;
}

} // namespace engine
