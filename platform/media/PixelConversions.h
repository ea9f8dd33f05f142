#pragma once

#include "platform/media/PixelBuffer.h"

#include <array>
#include <cstdint>

namespace platform::media {

// Colour conversions at a picture's own size that recording runs on every
// picture, through libyuv: a fraction of the time swscale's general path
// takes, with the colours swscale gives by default (BT.601, studio range).

// The planes of a YUV 4:2:0 picture, as pointers into its memory.
struct I420Planes
{
    std::array<uint8_t*, 3> data{};
    std::array<int, 3> bytesPerRow{};
};

// Writes `picture` into `target`, a YUV 4:2:0 picture of the same size, as
// an encoder takes it: true for the 32-bit packed layouts and for YUV 4:2:0
// itself; false, with nothing written, for any other layout, which the
// caller converts with swscale. The caller holds a read lock on `picture`.
bool convertToI420(const PixelBuffer& picture, const I420Planes& target);

} // namespace platform::media
