#pragma once

#include "platform/metal/Texture.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>

namespace engine {

// The raw bitmap form of a picture: its bytes with their layout, as a bitmap
// context describes them. QImage formats map onto it (fromImage); tests and
// loaders may also fill it by hand to reach layouts QImage has no name for
// (A, R, G, B bytes in default order, for one).
struct BitmapImage
{
    // Where alpha sits in a pixel, and whether colours carry it premultiplied.
    enum class AlphaInfo {
        None,
        PremultipliedLast,
        PremultipliedFirst,
        Last,
        First,
        NoneSkipLast,
        NoneSkipFirst,
        Only
    };
    // How the pixel's bytes lie in memory: default (the bytes in component
    // order), or as 16-bit or 32-bit words of either endianness.
    enum class ByteOrder { Default, Order16Little, Order16Big, Order32Little, Order32Big };

    QByteArray bytes;
    int width = 0;
    int height = 0;
    int bitsPerComponent = 8;
    int bitsPerPixel = 32;
    int bytesPerRow = 0;
    AlphaInfo alphaInfo = AlphaInfo::None;
    ByteOrder byteOrder = ByteOrder::Default;
    bool floatComponents = false;

    bool isNull() const { return width <= 0 || height <= 0 || bytes.isEmpty(); }

    // ARGB32 and RGB32 are little-endian words with alpha first (B, G, R, A
    // bytes), RGBA8888 and RGBX8888 default order with alpha last, RGB888 24
    // bits without alpha, Grayscale8 8 bits without alpha, Alpha8 alpha only;
    // other formats are converted to ARGB32 (with alpha) or RGB888 first.
    static BitmapImage fromImage(const QImage& image);
    // The picture the bytes describe; null for layouts it does not know.
    QImage toImage() const;
};

// The texture format a bitmap uploads to without redrawing: BGRA8Unorm or
// RGBA8Unorm by alpha position and byte order, Invalid when it must be
// redrawn (no alpha, alpha only, 16-bit byte orders).
platform::metal::PixelFormat mtl_formatType(const BitmapImage& bitmap);
platform::metal::PixelFormat mtl_formatType(const QImage& image);
// -1 when the upload must rotate each pixel's bytes left by one (A, R, G, B
// becomes R, G, B, A), else 0.
int mtl_bytesOffset(const BitmapImage& bitmap);
int mtl_bytesOffset(const QImage& image);

// A new texture of the picture on the shared device (usage shader read and
// write and render target, managed storage); none without a device or for
// an empty picture. Bitmaps in a texture layout are uploaded as they are (or
// with the one-byte rotation); others go through old_texture.
platform::metal::TexturePtr texture(const BitmapImage& bitmap);
platform::metal::TexturePtr texture(const QImage& image);
// The texture format a picture uploads to as its bytes lie (BGRA8Unorm or
// RGBA8Unorm), Invalid when they must be rearranged or redrawn first.
platform::metal::PixelFormat directUploadFormat(const QImage& image);
// Puts the picture into `target`, a texture of its size and
// directUploadFormat, from the picture's own memory, without a copy; false,
// and nothing uploaded, for any other texture. The caller makes sure that no
// pass still to run reads `target`.
bool uploadImage(const QImage& image, const platform::metal::TexturePtr& target);
// The older rule: 32-bit pixels of 8-bit integer components in rows of
// exactly width x 4 bytes upload as they are (BGRA for little-endian words
// with alpha first and for 16-bit orders, RGBA for default or big-endian
// order with alpha last); everything else is redrawn into premultiplied
// RGBA.
platform::metal::TexturePtr old_texture(const BitmapImage& bitmap);
platform::metal::TexturePtr old_texture(const QImage& image);

// The picture redrawn as 8-bit RGBA with premultiplied alpha last, in
// default byte order, rows of width x 4 bytes.
QImage imageWithAlphaChannel(const QImage& image);

// A CPU copy of a texture with the layout of its format: rows of width x 4
// bytes for the four-channel formats, width x 2 for RG8, width for R8 and
// A8. Null for other formats, an empty texture or none.
struct TextureBitmap
{
    QByteArray bytes;
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    platform::metal::PixelFormat format = platform::metal::PixelFormat::Invalid;

    bool isNull() const { return bytes.isEmpty(); }
};
TextureBitmap ciImageWithTexture(const platform::metal::TexturePtr& texture);

// The texture's picture, upright (row 0 of a texture is the top row). The
// texture's CPU copy is read: it is current once the pass that wrote it
// synchronised it. Null when the texture gives no bitmap.
QImage imageWithTexture(const platform::metal::TexturePtr& texture);
// The part of the texture's picture inside `rect`, given in pixels with the
// origin at the picture's bottom left; the result is upright. Null when the
// texture gives no bitmap or the rectangle misses the picture.
QImage imageWithTexture(const platform::metal::TexturePtr& texture, const QRectF& rect);
// The picture flipped vertically.
QImage getCorrectPositionImage(const QImage& image);

} // namespace engine
