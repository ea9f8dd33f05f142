#pragma once

#include "platform/metal/Texture.h"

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
// The same for a texture: a BGRA texture that passes only sample keeps its
// bytes in their CPU order (B, G, R, A in the red, green, blue and alpha
// channels), so that they travel as they are, and swaps red and blue when
// sampled (samplingSwapsRedAndBlue).
GLFormat glFormat(const TextureDescriptor& descriptor);
bool samplingSwapsRedAndBlue(const TextureDescriptor& descriptor);

// The GL texture target of a texture type.
unsigned glTextureTarget(TextureType type);

} // namespace platform::metal
