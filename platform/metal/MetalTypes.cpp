#include "platform/metal/MetalTypes.h"

namespace platform::metal {

int bytesPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::BGRA8Unorm:
    case PixelFormat::RGBA8Unorm:
    case PixelFormat::RGBA8Uint:
        return 4;
    case PixelFormat::RG8Unorm:
    case PixelFormat::RG8Uint:
        return 2;
    case PixelFormat::R8Unorm:
    case PixelFormat::R8Uint:
    case PixelFormat::A8Unorm:
        return 1;
    case PixelFormat::Invalid:
        break;
    }
    return 0;
}

} // namespace platform::metal
