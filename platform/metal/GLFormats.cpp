#include "platform/metal/GLFormats.h"

#include <QOpenGLFunctions_4_3_Core>

namespace platform::metal {

GLFormat glFormat(PixelFormat format)
{
    switch (format) {
    case PixelFormat::BGRA8Unorm:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case PixelFormat::RGBA8Unorm:
    case PixelFormat::RGBA8Uint:
        return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case PixelFormat::RG8Unorm:
    case PixelFormat::RG8Uint:
        return {GL_RG8, GL_RG, GL_UNSIGNED_BYTE};
    case PixelFormat::R8Unorm:
    case PixelFormat::R8Uint:
    case PixelFormat::A8Unorm:
        return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case PixelFormat::Invalid:
        break;
    }
    return {};
}

bool samplingSwapsRedAndBlue(const TextureDescriptor& descriptor)
{
    // Passes write textures as GL names their channels; only one that
    // nothing writes on the device may hold them in another order.
    return descriptor.onlySampled && descriptor.pixelFormat == PixelFormat::BGRA8Unorm &&
           descriptor.textureType == TextureType::Type2D;
}

GLFormat glFormat(const TextureDescriptor& descriptor)
{
    if (samplingSwapsRedAndBlue(descriptor))
        return glFormat(PixelFormat::RGBA8Unorm);
    return glFormat(descriptor.pixelFormat);
}

unsigned glTextureTarget(TextureType type)
{
    return type == TextureType::Type2DMultisample ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
}

} // namespace platform::metal
