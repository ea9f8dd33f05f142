#include "engine/decode/PixelBufferTools.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace engine {

using platform::media::PixelBuffer;
using platform::media::PixelBufferLock;
using platform::media::PixelBufferPtr;
using platform::media::PixelFormat;

PixelFormat PixelBufferTools::pixelFormatTypeForBitmapInfo(std::uint32_t bitmapInfo)
{
    const std::uint32_t alpha = bitmapInfo & kAlphaInfoMask;
    const std::uint32_t byteOrder = bitmapInfo & ~kAlphaInfoMask;
    const bool little = byteOrder == kByteOrder32Little;
    const bool known = byteOrder == kByteOrderDefault || little || byteOrder == kByteOrder32Big;
    switch (alpha) {
    case kAlphaPremultipliedFirst:
    case kAlphaNoneSkipFirst:
    case kAlphaFirst:
        return little ? PixelFormat::BGRA32 : PixelFormat::ARGB32;
    case kAlphaPremultipliedLast:
    case kAlphaLast:
    case kAlphaNoneSkipLast:
        return !known ? PixelFormat::ARGB32 : little ? PixelFormat::ABGR32 : PixelFormat::RGBA32;
    case kAlphaNone:
        return !known ? PixelFormat::ARGB32 : little ? PixelFormat::BGR24 : PixelFormat::RGB24;
    default:
        return PixelFormat::Unknown;
    }
}

std::optional<std::uint32_t> PixelBufferTools::bitmapInfoForImage(const QImage& image)
{
    // QImage's 32-bit formats are native-endian words: ARGB32 is B, G, R, A
    // in memory on this machine.
    switch (image.format()) {
    case QImage::Format_ARGB32:
        return kByteOrder32Little | kAlphaFirst;
    case QImage::Format_ARGB32_Premultiplied:
        return kByteOrder32Little | kAlphaPremultipliedFirst;
    case QImage::Format_RGB32:
        return kByteOrder32Little | kAlphaNoneSkipFirst;
    case QImage::Format_RGBA8888:
        return kByteOrderDefault | kAlphaLast;
    case QImage::Format_RGBA8888_Premultiplied:
        return kByteOrderDefault | kAlphaPremultipliedLast;
    case QImage::Format_RGBX8888:
        return kByteOrderDefault | kAlphaNoneSkipLast;
    case QImage::Format_RGB888:
        return kByteOrderDefault | kAlphaNone;
    case QImage::Format_BGR888:
        return kByteOrder32Little | kAlphaNone;
    case QImage::Format_Alpha8:
        return kAlphaOnly;
    default:
        return std::nullopt;
    }
}

PixelBufferPtr PixelBufferTools::pixelBufferFromImage(const QImage& image)
{
    if (image.isNull() || std::min(image.width(), image.height()) <= 10)
        return nullptr;
    const std::optional<std::uint32_t> bitmapInfo = bitmapInfoForImage(image);
    const PixelFormat format = bitmapInfo ? pixelFormatTypeForBitmapInfo(*bitmapInfo) : PixelFormat::Unknown;
    if (format == PixelFormat::BGRA32) {
        // bits() detaches: the buffer gets its own copy and never writes into
        // the caller's image.
        QImage pixels = image;
        pixels.bits();
        return PixelBuffer::fromImage(pixels);
    }
    if (format == PixelFormat::RGBA32) {
        PixelBufferPtr buffer = PixelBuffer::create(PixelFormat::ARGB32, image.width(), image.height());
        if (!buffer)
            return nullptr;
        const size_t rowBytes = size_t(image.width()) * 4;
        for (int y = 0; y < image.height(); ++y) {
            std::uint8_t* row = buffer->baseAddress() + size_t(y) * size_t(buffer->bytesPerRow());
            row[0] = 255;
            std::memcpy(row + 1, image.constScanLine(y), rowBytes - 1);
        }
        return buffer;
    }
    return pixelBufferFromCGImage(image, image.size());
}

PixelBufferPtr PixelBufferTools::pixelBufferFromCGImage(const QImage& image, const QSize& size)
{
    PixelBufferPtr buffer = PixelBuffer::create(PixelFormat::BGRA32, size.width(), size.height());
    if (!buffer)
        return nullptr;
    const PixelBufferLock lock(buffer);
    QImage canvas(buffer->baseAddress(), buffer->width(), buffer->height(), buffer->bytesPerRow(),
                  QImage::Format_RGB32);
    canvas.fill(Qt::black);
    if (!image.isNull()) {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(canvas.rect(), image);
    }
    return buffer;
}

} // namespace engine
