#include "engine/decode/PixelBufferTools.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace engine {

using platform::media::PixelBuffer;
using platform::media::PixelBufferLock;
using platform::media::PixelBufferPtr;
using platform::media::PixelFormat;

std::uint32_t PixelBufferTools::pixelFormatTypeForBitmapInfo(std::uint32_t bitmapInfo)
{
    const std::uint32_t alpha = bitmapInfo & kAlphaInfoMask;
    const std::uint32_t byteOrder = bitmapInfo & ~kAlphaInfoMask;
    const bool little = byteOrder == kByteOrder32Little;
    const bool known = byteOrder == kByteOrderDefault || little || byteOrder == kByteOrder32Big;
    switch (alpha) {
    case kAlphaPremultipliedFirst:
    case kAlphaNoneSkipFirst:
    case kAlphaFirst:
        return little ? kCVPixelFormatType_32BGRA : kCVPixelFormatType_32ARGB;
    case kAlphaPremultipliedLast:
    case kAlphaLast:
    case kAlphaNoneSkipLast:
        return !known ? kCVPixelFormatType_32ARGB : little ? kCVPixelFormatType_32ABGR : kCVPixelFormatType_32RGBA;
    case kAlphaNone:
        return !known ? kCVPixelFormatType_32ARGB : little ? kCVPixelFormatType_24BGR : kCVPixelFormatType_24RGB;
    default:
        return kCVPixelFormatType_8Indexed;
    }
}

PixelFormat PixelBufferTools::pixelFormatForType(std::uint32_t type)
{
    switch (type) {
    case kCVPixelFormatType_32ARGB:
        return PixelFormat::ARGB32;
    case kCVPixelFormatType_32BGRA:
        return PixelFormat::BGRA32;
    case kCVPixelFormatType_32ABGR:
        return PixelFormat::ABGR32;
    case kCVPixelFormatType_32RGBA:
        return PixelFormat::RGBA32;
    case kCVPixelFormatType_24RGB:
        return PixelFormat::RGB24;
    case kCVPixelFormatType_24BGR:
        return PixelFormat::BGR24;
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
    const std::uint32_t type = bitmapInfo ? pixelFormatTypeForBitmapInfo(*bitmapInfo) : kCVPixelFormatType_8Indexed;
    if (type == kCVPixelFormatType_32ARGB || type == kCVPixelFormatType_32BGRA ||
        type == kCVPixelFormatType_32RGBA || type == kCVPixelFormatType_32ABGR)
        return pixelBufferFromBitmap(image.constBits(), image.width(), image.height(),
                                     int(image.bytesPerLine()), *bitmapInfo);
    return pixelBufferFromCGImage(image, image.size());
}

PixelBufferPtr PixelBufferTools::pixelBufferFromBitmap(const std::uint8_t* pixels, int width, int height,
                                                       int bytesPerRow, std::uint32_t bitmapInfo)
{
    if (!pixels || std::min(width, height) <= 10 || bytesPerRow <= 0)
        return nullptr;
    const std::uint32_t type = pixelFormatTypeForBitmapInfo(bitmapInfo);
    if (type == kCVPixelFormatType_24RGB || type == kCVPixelFormatType_24BGR) {
        if (bytesPerRow < width * 3)
            return nullptr;
        const QImage image(pixels, width, height, bytesPerRow,
                           type == kCVPixelFormatType_24RGB ? QImage::Format_RGB888 : QImage::Format_BGR888);
        return pixelBufferFromCGImage(image, image.size());
    }
    if (type == kCVPixelFormatType_8Indexed || bytesPerRow < width * 4)
        return nullptr;
    // Four-byte pixels with alpha last become the alpha-first format of the
    // same colour order (RGBA to ARGB, ABGR to BGRA): every pixel moves as a
    // whole, its alpha with it.
    const PixelFormat format = type == kCVPixelFormatType_32RGBA   ? PixelFormat::ARGB32
                               : type == kCVPixelFormatType_32ABGR ? PixelFormat::BGRA32
                                                                   : pixelFormatForType(type);
    PixelBufferPtr buffer = PixelBuffer::create(format, width, height);
    if (!buffer)
        return nullptr;
    const PixelBufferLock lock(buffer);
    const size_t rowBytes = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = pixels + size_t(y) * size_t(bytesPerRow);
        std::uint8_t* out = buffer->baseAddress() + size_t(y) * size_t(buffer->bytesPerRow());
        if (type == kCVPixelFormatType_32RGBA) {
            for (size_t i = 0; i < rowBytes; i += 4) {
                out[i] = in[i + 3];
                out[i + 1] = in[i];
                out[i + 2] = in[i + 1];
                out[i + 3] = in[i + 2];
            }
        } else if (type == kCVPixelFormatType_32ABGR) {
            for (size_t i = 0; i < rowBytes; i += 4) {
                out[i] = in[i + 1];
                out[i + 1] = in[i + 2];
                out[i + 2] = in[i + 3];
                out[i + 3] = in[i];
            }
        } else {
            std::memcpy(out, in, rowBytes);
        }
    }
    return buffer;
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
