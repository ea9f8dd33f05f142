#pragma once

#include <array>
#include <cstdint>

namespace engine {

// A picture in memory as FFmpeg's scaler sees it: its pixel format (an
// AVPixelFormat value), its size and up to four planes with their bytes per
// row.
struct PicturePlanes
{
    int format = -1;
    int width = 0;
    int height = 0;
    std::array<std::uint8_t*, 4> planes{};
    std::array<int, 4> strides{};
};

// Converts `from` into `to`, scaling when their sizes differ, with the given
// SWS_ flags. False when the scaler cannot work on the two pictures (empty
// sizes, unknown formats). Thread-safe.
bool scalePicture(const PicturePlanes& from, const PicturePlanes& to, int flags);

} // namespace engine
