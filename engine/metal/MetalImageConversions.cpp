#include "engine/metal/MetalImageConversions.h"

#include "engine/metal/QVMetalShared.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

namespace engine {

using platform::metal::PixelFormat;
using AlphaInfo = BitmapImage::AlphaInfo;
using ByteOrder = BitmapImage::ByteOrder;

namespace {

bool alphaIsFirst(AlphaInfo alpha)
{
    return alpha == AlphaInfo::PremultipliedFirst || alpha == AlphaInfo::First ||
           alpha == AlphaInfo::NoneSkipFirst;
}

bool alphaIsLast(AlphaInfo alpha)
{
    return alpha == AlphaInfo::PremultipliedLast || alpha == AlphaInfo::Last ||
           alpha == AlphaInfo::NoneSkipLast;
}

bool bigEndianOrDefault(ByteOrder order)
{
    return order == ByteOrder::Default || order == ByteOrder::Order32Big;
}

bool isEightBitFourChannel(const BitmapImage& bitmap)
{
    return bitmap.bitsPerComponent == 8 && bitmap.bitsPerPixel == 32 && !bitmap.floatComponents;
}

// Each pixel's bytes rotated left by one: the first byte moves to the end.
QByteArray bytesRotatedLeft(const BitmapImage& bitmap)
{
    const qsizetype length = qsizetype(bitmap.height) * bitmap.bytesPerRow;
    QByteArray shifted(length, '\0');
    const qsizetype available = std::min(length, bitmap.bytes.size());
    if (available > 1)
        std::memcpy(shifted.data(), bitmap.bytes.constData() + 1, std::size_t(available - 1));
    const int pixelSize = bitmap.bitsPerPixel / 8;
    for (int row = 0; row < bitmap.height; ++row) {
        for (int column = 0; column < bitmap.width; ++column) {
            const qsizetype first = qsizetype(row) * bitmap.bytesPerRow + qsizetype(column) * pixelSize;
            if (first + pixelSize <= available)
                shifted[first + pixelSize - 1] = bitmap.bytes[first];
        }
    }
    return shifted;
}

// QImage's name for a 32-bit layout whose bytes already lie as B, G, R, A
// (little-endian words with alpha first) or else as R, G, B, A (default
// order with alpha last).
QImage::Format fourChannelImageFormat(AlphaInfo alpha, bool bgraBytes)
{
    const bool premultiplied =
        alpha == AlphaInfo::PremultipliedFirst || alpha == AlphaInfo::PremultipliedLast;
    const bool opaque =
        alpha == AlphaInfo::NoneSkipFirst || alpha == AlphaInfo::NoneSkipLast || alpha == AlphaInfo::None;
    if (bgraBytes)
        return premultiplied ? QImage::Format_ARGB32_Premultiplied
               : opaque      ? QImage::Format_RGB32
                             : QImage::Format_ARGB32;
    return premultiplied ? QImage::Format_RGBA8888_Premultiplied
           : opaque      ? QImage::Format_RGBX8888
                         : QImage::Format_RGBA8888;
}

QImage imageOnBytes(const QByteArray& bytes, int width, int height, int bytesPerRow, QImage::Format format)
{
    if (bytes.size() < qsizetype(height) * bytesPerRow)
        return {};
    return QImage(reinterpret_cast<const uchar*>(bytes.constData()), width, height, bytesPerRow, format)
        .copy();
}

QImage fourChannelImage(const BitmapImage& bitmap)
{
    const bool first = alphaIsFirst(bitmap.alphaInfo);
    const bool little = bitmap.byteOrder == ByteOrder::Order32Little ||
                        bitmap.byteOrder == ByteOrder::Order16Little ||
                        bitmap.byteOrder == ByteOrder::Order16Big;
    if (bitmap.alphaInfo == AlphaInfo::Only)
        return {};
    // Bytes A, R, G, B (default order, alpha first) and A, B, G, R
    // (little-endian words, alpha last) lie one byte off a QImage layout.
    const bool offByOne = little ? alphaIsLast(bitmap.alphaInfo) : first;
    const QByteArray bytes = offByOne ? bytesRotatedLeft(bitmap) : bitmap.bytes;
    const QImage::Format format = fourChannelImageFormat(bitmap.alphaInfo, little);
    return imageOnBytes(bytes, bitmap.width, bitmap.height, bitmap.bytesPerRow, format);
}

platform::metal::TexturePtr newImageTexture(PixelFormat format, int width, int height)
{
    const platform::metal::DevicePtr device = QVMetalShared::sharedDevice();
    if (!device || width <= 0 || height <= 0)
        return nullptr;
    platform::metal::TextureDescriptor descriptor =
        platform::metal::TextureDescriptor::texture2D(format, std::size_t(width), std::size_t(height), false);
    descriptor.usage = platform::metal::TextureUsageShaderRead | platform::metal::TextureUsageShaderWrite |
                       platform::metal::TextureUsageRenderTarget;
    descriptor.storageMode = platform::metal::StorageMode::Managed;
    return device->newTexture(descriptor);
}

platform::metal::TexturePtr uploadedTexture(PixelFormat format, int width, int height,
                                            const QByteArray& bytes, int bytesPerRow)
{
    if (bytes.size() < qsizetype(height) * bytesPerRow)
        return nullptr;
    platform::metal::TexturePtr texture = newImageTexture(format, width, height);
    if (texture)
        texture->replaceRegion(platform::metal::Region::make2D(0, 0, std::size_t(width), std::size_t(height)),
                               0, bytes.constData(), std::size_t(bytesPerRow));
    return texture;
}

// Draws the picture into premultiplied RGBA rows of width x 4 bytes.
platform::metal::TexturePtr redrawnTexture(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    const QImage redrawn = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const QByteArray bytes(reinterpret_cast<const char*>(redrawn.constBits()), redrawn.sizeInBytes());
    return uploadedTexture(PixelFormat::RGBA8Unorm, redrawn.width(), redrawn.height(), bytes,
                           int(redrawn.bytesPerLine()));
}

QImage imageOfTextureBitmap(const TextureBitmap& bitmap)
{
    switch (bitmap.format) {
    case PixelFormat::BGRA8Unorm:
        return imageOnBytes(bitmap.bytes, bitmap.width, bitmap.height, bitmap.bytesPerRow,
                            QImage::Format_ARGB32);
    case PixelFormat::RGBA8Unorm:
    case PixelFormat::RGBA8Uint:
        return imageOnBytes(bitmap.bytes, bitmap.width, bitmap.height, bitmap.bytesPerRow,
                            QImage::Format_RGBA8888);
    case PixelFormat::R8Unorm:
    case PixelFormat::R8Uint:
        return imageOnBytes(bitmap.bytes, bitmap.width, bitmap.height, bitmap.bytesPerRow,
                            QImage::Format_Grayscale8);
    case PixelFormat::A8Unorm:
        return imageOnBytes(bitmap.bytes, bitmap.width, bitmap.height, bitmap.bytesPerRow,
                            QImage::Format_Alpha8);
    case PixelFormat::RG8Unorm:
    case PixelFormat::RG8Uint: {
        QImage image(bitmap.width, bitmap.height, QImage::Format_RGB888);
        image.fill(Qt::black);
        for (int row = 0; row < bitmap.height; ++row) {
            const auto* source = reinterpret_cast<const uchar*>(bitmap.bytes.constData()) +
                                 qsizetype(row) * bitmap.bytesPerRow;
            uchar* line = image.scanLine(row);
            for (int column = 0; column < bitmap.width; ++column) {
                line[column * 3] = source[column * 2];
                line[column * 3 + 1] = source[column * 2 + 1];
            }
        }
        return image;
    }
    case PixelFormat::Invalid:
        break;
    }
    return {};
}

} // namespace

namespace {

// The bitmap form of a picture in a format it names, without the bytes;
// none for other formats.
std::optional<BitmapImage> layoutOfImage(const QImage& image)
{
    BitmapImage bitmap;
    switch (image.format()) {
    case QImage::Format_ARGB32:
        bitmap.alphaInfo = AlphaInfo::First;
        bitmap.byteOrder = ByteOrder::Order32Little;
        break;
    case QImage::Format_ARGB32_Premultiplied:
        bitmap.alphaInfo = AlphaInfo::PremultipliedFirst;
        bitmap.byteOrder = ByteOrder::Order32Little;
        break;
    case QImage::Format_RGB32:
        bitmap.alphaInfo = AlphaInfo::NoneSkipFirst;
        bitmap.byteOrder = ByteOrder::Order32Little;
        break;
    case QImage::Format_RGBA8888:
        bitmap.alphaInfo = AlphaInfo::Last;
        break;
    case QImage::Format_RGBA8888_Premultiplied:
        bitmap.alphaInfo = AlphaInfo::PremultipliedLast;
        break;
    case QImage::Format_RGBX8888:
        bitmap.alphaInfo = AlphaInfo::NoneSkipLast;
        break;
    case QImage::Format_RGB888:
        bitmap.bitsPerPixel = 24;
        break;
    case QImage::Format_Grayscale8:
        bitmap.bitsPerPixel = 8;
        break;
    case QImage::Format_Alpha8:
        bitmap.bitsPerPixel = 8;
        bitmap.alphaInfo = AlphaInfo::Only;
        break;
    default:
        return std::nullopt;
    }
    bitmap.width = image.width();
    bitmap.height = image.height();
    bitmap.bytesPerRow = int(image.bytesPerLine());
    return bitmap;
}

} // namespace

BitmapImage BitmapImage::fromImage(const QImage& image)
{
    if (image.isNull())
        return {};
    std::optional<BitmapImage> bitmap = layoutOfImage(image);
    if (!bitmap)
        return fromImage(
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB888));
    bitmap->bytes = QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    return *bitmap;
}

QImage BitmapImage::toImage() const
{
    if (isNull() || bitsPerComponent != 8 || floatComponents)
        return {};
    switch (bitsPerPixel) {
    case 32:
        return fourChannelImage(*this);
    case 24:
        if (alphaInfo != AlphaInfo::None)
            return {};
        return imageOnBytes(bytes, width, height, bytesPerRow,
                            byteOrder == ByteOrder::Order32Little ? QImage::Format_BGR888
                                                                  : QImage::Format_RGB888);
    case 8:
        if (alphaInfo == AlphaInfo::None)
            return imageOnBytes(bytes, width, height, bytesPerRow, QImage::Format_Grayscale8);
        if (alphaInfo == AlphaInfo::Only)
            return imageOnBytes(bytes, width, height, bytesPerRow, QImage::Format_Alpha8);
        return {};
    default:
        return {};
    }
}

PixelFormat mtl_formatType(const BitmapImage& bitmap)
{
    if (!isEightBitFourChannel(bitmap))
        return PixelFormat::Invalid;
    const bool first = alphaIsFirst(bitmap.alphaInfo);
    const bool last = alphaIsLast(bitmap.alphaInfo);
    if ((first || last) && bigEndianOrDefault(bitmap.byteOrder))
        return PixelFormat::RGBA8Unorm;
    if ((first || last) && bitmap.byteOrder == ByteOrder::Order32Little)
        return PixelFormat::BGRA8Unorm;
    return PixelFormat::Invalid;
}

PixelFormat mtl_formatType(const QImage& image)
{
    return mtl_formatType(BitmapImage::fromImage(image));
}

int mtl_bytesOffset(const BitmapImage& bitmap)
{
    if (mtl_formatType(bitmap) == PixelFormat::Invalid)
        return 0;
    const bool shifted =
        bigEndianOrDefault(bitmap.byteOrder) ? alphaIsFirst(bitmap.alphaInfo) : alphaIsLast(bitmap.alphaInfo);
    return shifted ? -1 : 0;
}

int mtl_bytesOffset(const QImage& image)
{
    return mtl_bytesOffset(BitmapImage::fromImage(image));
}

platform::metal::TexturePtr texture(const BitmapImage& bitmap)
{
    const PixelFormat format = mtl_formatType(bitmap);
    if (format == PixelFormat::Invalid)
        return old_texture(bitmap);
    if (bitmap.isNull())
        return nullptr;
    const QByteArray bytes = mtl_bytesOffset(bitmap) ? bytesRotatedLeft(bitmap) : bitmap.bytes;
    return uploadedTexture(format, bitmap.width, bitmap.height, bytes, bitmap.bytesPerRow);
}

platform::metal::TexturePtr texture(const QImage& image)
{
    return texture(BitmapImage::fromImage(image));
}

PixelFormat directUploadFormat(const QImage& image)
{
    const std::optional<BitmapImage> layout = image.isNull() ? std::nullopt : layoutOfImage(image);
    if (!layout || mtl_bytesOffset(*layout) != 0)
        return PixelFormat::Invalid;
    return mtl_formatType(*layout);
}

bool uploadImage(const QImage& image, const platform::metal::TexturePtr& target)
{
    if (!target || directUploadFormat(image) != target->pixelFormat() ||
        target->width() != std::size_t(image.width()) || target->height() != std::size_t(image.height()))
        return false;
    // The upload holds the picture (a reference, not a copy) until it has run.
    const auto held = std::make_shared<const QImage>(image);
    target->replaceLevel(0, held->constBits(), std::size_t(held->bytesPerLine()), held);
    return true;
}

platform::metal::TexturePtr old_texture(const BitmapImage& bitmap)
{
    if (bitmap.isNull())
        return nullptr;
    if (isEightBitFourChannel(bitmap) && bitmap.bytesPerRow == bitmap.width * 4) {
        PixelFormat format = PixelFormat::Invalid;
        if (bitmap.byteOrder == ByteOrder::Order32Little && alphaIsFirst(bitmap.alphaInfo))
            format = PixelFormat::BGRA8Unorm;
        else if (bigEndianOrDefault(bitmap.byteOrder) && alphaIsLast(bitmap.alphaInfo))
            format = PixelFormat::RGBA8Unorm;
        else if (bitmap.byteOrder == ByteOrder::Order16Little || bitmap.byteOrder == ByteOrder::Order16Big)
            format = PixelFormat::BGRA8Unorm;
        if (format != PixelFormat::Invalid)
            return uploadedTexture(format, bitmap.width, bitmap.height, bitmap.bytes, bitmap.bytesPerRow);
    }
    return redrawnTexture(bitmap.toImage());
}

platform::metal::TexturePtr old_texture(const QImage& image)
{
    return old_texture(BitmapImage::fromImage(image));
}

QImage imageWithAlphaChannel(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

TextureBitmap ciImageWithTexture(const platform::metal::TexturePtr& texture)
{
    if (!texture)
        return {};
    const int pixelSize = platform::metal::bytesPerPixel(texture->pixelFormat());
    const int width = int(texture->width());
    const int height = int(texture->height());
    const int bytesPerRow = width * pixelSize;
    if (bytesPerRow <= 0 || height <= 0)
        return {};
    TextureBitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bytesPerRow = bytesPerRow;
    bitmap.format = texture->pixelFormat();
    bitmap.bytes = QByteArray(qsizetype(bytesPerRow) * height, '\0');
    texture->getBytes(bitmap.bytes.data(), std::size_t(bytesPerRow),
                      platform::metal::Region::make2D(0, 0, std::size_t(width), std::size_t(height)), 0);
    return bitmap;
}

QImage imageWithTexture(const platform::metal::TexturePtr& texture)
{
    const TextureBitmap bitmap = ciImageWithTexture(texture);
    return bitmap.isNull() ? QImage() : imageOfTextureBitmap(bitmap);
}

QImage imageWithTexture(const platform::metal::TexturePtr& texture, const QRectF& rect)
{
    const QImage picture = imageWithTexture(texture);
    if (picture.isNull())
        return {};
    const int left = int(std::floor(rect.left()));
    const int right = int(std::ceil(rect.right()));
    const int bottom = int(std::floor(rect.top()));
    const int top = int(std::ceil(rect.bottom()));
    const QRect area =
        QRect(left, picture.height() - top, right - left, top - bottom).intersected(picture.rect());
    return area.isEmpty() ? QImage() : picture.copy(area);
}

QImage getCorrectPositionImage(const QImage& image)
{
    return image.mirrored(false, true);
}

} // namespace engine
