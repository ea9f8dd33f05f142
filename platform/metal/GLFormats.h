#pragma once

#include "platform/metal/MetalTypes.h"

namespace platform::metal {

// How a texture format lives in GL: its sized internal format, and the
// format and type its CPU-side bytes are uploaded and read back with.
struct GLFormat
{
    unsigned internalFormat = 0;
    unsigned transferFormat = 0;
    unsigned transferType = 0;
};

GLFormat glFormat(PixelFormat format);

// The GL texture target of a texture type.
unsigned glTextureTarget(TextureType type);

} // namespace platform::metal
