#pragma once

#include "platform/media/PixelBuffer.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>

namespace engine {

// Makes pixel buffers from pictures. A picture's memory layout is described
// as a bitmap layout: how alpha is stored in the low four bits, the byte order
// of 32-bit pixels above them. Buffer formats are named by their four-character
// codes (the numbers project files and callers exchange) and map onto the
// platform's PixelFormat. Stateless; thread-safe.
class PixelBufferTools
{
public:
    static constexpr std::uint32_t kAlphaNone = 0;
    static constexpr std::uint32_t kAlphaPremultipliedLast = 1;
    static constexpr std::uint32_t kAlphaPremultipliedFirst = 2;
    static constexpr std::uint32_t kAlphaLast = 3;
    static constexpr std::uint32_t kAlphaFirst = 4;
    static constexpr std::uint32_t kAlphaNoneSkipLast = 5;
    static constexpr std::uint32_t kAlphaNoneSkipFirst = 6;
    static constexpr std::uint32_t kAlphaOnly = 7;
    static constexpr std::uint32_t kAlphaInfoMask = 0xF;
    static constexpr std::uint32_t kByteOrderDefault = 0;
    static constexpr std::uint32_t kByteOrder32Little = 8192;
    static constexpr std::uint32_t kByteOrder32Big = 16384;

    // Buffer format codes. The 32-bit names give the byte order in memory.
    static constexpr std::uint32_t kCVPixelFormatType_8Indexed = 8;
    static constexpr std::uint32_t kCVPixelFormatType_24RGB = 24;
    static constexpr std::uint32_t kCVPixelFormatType_32ARGB = 32;
    static constexpr std::uint32_t kCVPixelFormatType_24BGR = 0x32344247;  // '24BG'
    static constexpr std::uint32_t kCVPixelFormatType_32BGRA = 0x42475241; // 'BGRA'
    static constexpr std::uint32_t kCVPixelFormatType_32ABGR = 0x41424752; // 'ABGR'
    static constexpr std::uint32_t kCVPixelFormatType_32RGBA = 0x52474241; // 'RGBA'

    // The buffer format for pixels of that layout: alpha first gives 32ARGB
    // (32BGRA in little-endian words), alpha last 32RGBA (32ABGR), no alpha
    // 24RGB (24BGR); any other byte order gives 32ARGB; alpha alone or an
    // unknown alpha gives 8Indexed.
    static std::uint32_t pixelFormatTypeForBitmapInfo(std::uint32_t bitmapInfo);
    // The platform's format for a code; Unknown for 8Indexed (a buffer holds
    // no palette) and for codes not listed above.
    static platform::media::PixelFormat pixelFormatForType(std::uint32_t type);
    // The layout of the image's pixels; none for formats of other kinds
    // (16-bit, grey, indexed, ...).
    static std::optional<std::uint32_t> bitmapInfoForImage(const QImage& image);

    // A new buffer of the image's pixel size holding its pixels, or null when
    // the image's shorter side is 10 pixels or less. Pictures laid out as
    // 32ARGB or 32BGRA keep their format, 32RGBA ones become 32ARGB and
    // 32ABGR ones 32BGRA, each pixel keeping its own colour and alpha; any
    // other picture is drawn as pixelBufferFromCGImage draws it.
    static platform::media::PixelBufferPtr pixelBufferFromImage(const QImage& image);
    // The same for raw pixels of a bitmap layout, rows `bytesPerRow` apart;
    // the bytes stay the caller's. 24-bit layouts are drawn; 8Indexed ones
    // give null (no palette).
    static platform::media::PixelBufferPtr pixelBufferFromBitmap(const std::uint8_t* pixels, int width, int height,
                                                                 int bytesPerRow, std::uint32_t bitmapInfo);
    // A new opaque buffer of the size with the image (or nothing) stretched
    // over black. BGRA32, the order QPainter draws in on this machine (the
    // same pixels as 32ARGB words). Null for an empty size.
    static platform::media::PixelBufferPtr pixelBufferFromCGImage(const QImage& image, const QSize& size);
};

} // namespace engine
