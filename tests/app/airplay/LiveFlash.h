#pragma once

#include "platform/media/PixelBuffer.h"

#include <cstdint>

namespace airplaytest {

// Whether a BGRA picture of the stand-in phone's live screen is one of its
// flashes: white all over, every sampled pixel at least `level` in each
// channel (a re-encoded flash comes back a little below the sent white).
inline bool isFlashPicture(const platform::media::PixelBufferPtr& picture, int level)
{
    platform::media::PixelBufferLock locked(picture, platform::media::PixelBuffer::ReadOnly);
    for (int row = 1; row < 4; ++row) {
        for (int column = 1; column < 4; ++column) {
            const std::uint8_t* pixel = picture->baseAddress() +
                                        qsizetype(picture->height() * row / 4) * picture->bytesPerRow() +
                                        picture->width() * column / 4 * 4;
            if (pixel[0] < level || pixel[1] < level || pixel[2] < level)
                return false;
        }
    }
    return true;
}

} // namespace airplaytest
