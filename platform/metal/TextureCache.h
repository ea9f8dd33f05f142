#pragma once

#include "platform/media/PixelBuffer.h"
#include "platform/metal/Device.h"

namespace platform::metal {

// Makes textures of pixel-buffer planes. The planes are uploaded (there is no
// memory the GPU could map here), once per call, into a texture the call
// makes.
class TextureCache
{
public:
    // Null without a device.
    static std::shared_ptr<TextureCache> create(const DevicePtr& device);

    // A texture of `format` (R8Unorm for a luma plane, RG8Unorm for an
    // interleaved chroma plane, BGRA8Unorm for a packed 32-bit buffer) of
    // the plane's width and height, holding the plane; null when the buffer
    // has no such plane, the size does not match the plane, or the format's
    // pixel size differs from the plane's.
    TexturePtr createTextureFromImage(const platform::media::PixelBufferPtr& buffer, PixelFormat format,
                                      std::size_t width, std::size_t height, std::size_t planeIndex);
    // Lets go of what the cache keeps (nothing survives a call here).
    void flush();

private:
    explicit TextureCache(DevicePtr device) : m_device(std::move(device)) {}
    DevicePtr m_device;
};

using TextureCachePtr = std::shared_ptr<TextureCache>;

} // namespace platform::metal
