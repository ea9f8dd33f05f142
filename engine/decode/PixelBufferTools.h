#pragma once

#include "platform/media/PixelBuffer.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>

namespace engine {

// Makes pixel buffers from pictures. A picture's memory layout is described
// as a bitmap layout: how alpha is stored in the low four bits, the byte order
// of 32-bit pixels above them. Stateless; thread-safe.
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

    // The buffer format for pixels of that layout: alpha first gives ARGB32
    // (BGRA32 in little-endian words), alpha last RGBA32 (ABGR32), no alpha
    // RGB24 (BGR24); any other byte order gives ARGB32, and alpha alone or an
    // unknown alpha gives Unknown (a layout a buffer cannot hold).
    static platform::media::PixelFormat pixelFormatTypeForBitmapInfo(std::uint32_t bitmapInfo);
    // The layout of the image's pixels; none for formats of other kinds
    // (16-bit, grey, indexed, ...).
    static std::optional<std::uint32_t> bitmapInfoForImage(const QImage& image);

    // A new buffer of the image's pixel size holding its pixels, or null when
    // the image's shorter side is 10 pixels or less. BGRA32 pictures keep
    // their format (one copy of the pixels); RGBA32 ones become ARGB32, each
    // pixel taking the alpha byte of the pixel before it (255 for the first
    // of a row), which keeps opaque pictures whole; any other picture is drawn
    // as pixelBufferFromCGImage draws it.
    static platform::media::PixelBufferPtr pixelBufferFromImage(const QImage& image);
    // A new opaque BGRA32 buffer of the size with the image (or nothing)
    // stretched over black. Null for an empty size.
    static platform::media::PixelBufferPtr pixelBufferFromCGImage(const QImage& image, const QSize& size);
};

} // namespace engine
