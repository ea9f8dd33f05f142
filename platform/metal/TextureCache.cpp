#include "platform/metal/TextureCache.h"

#include "platform/metal/DeviceImpl.h"

namespace platform::metal {

namespace {

// Bytes a pixel of the plane takes: two for NV12's interleaved chroma, one
// for other planes of the YUV formats, the packed size otherwise.
int planePixelBytes(const platform::media::PixelBuffer& buffer, int plane)
{
    using platform::media::PixelFormat;
    switch (buffer.pixelFormat()) {
    case PixelFormat::NV12:
        return plane == 1 ? 2 : 1;
    case PixelFormat::YUV420P:
        return 1;
    default:
        return platform::media::bytesPerPixel(buffer.pixelFormat());
    }
}

} // namespace

std::shared_ptr<TextureCache> TextureCache::create(const DevicePtr& device)
{
    if (!device)
        return nullptr;
    return std::shared_ptr<TextureCache>(new TextureCache(device));
}

TexturePtr TextureCache::createTextureFromImage(const platform::media::PixelBufferPtr& buffer,
                                                PixelFormat format, std::size_t width, std::size_t height,
                                                std::size_t planeIndex)
{
    if (!buffer || planeIndex >= std::size_t(buffer->planeCount()))
        return nullptr;
    const int plane = int(planeIndex);
    if (width == 0 || height == 0 || std::size_t(buffer->widthOfPlane(plane)) != width ||
        std::size_t(buffer->heightOfPlane(plane)) != height ||
        bytesPerPixel(format) != planePixelBytes(*buffer, plane))
        return nullptr;
    TexturePtr texture =
        m_device->impl().newTexture(TextureDescriptor::texture2D(format, width, height, false), false);
    if (!texture)
        return nullptr;
    platform::media::PixelBufferLock lock(buffer, platform::media::PixelBuffer::ReadOnly);
    texture->replaceRegion(Region::make2D(0, 0, width, height), 0, buffer->baseAddressOfPlane(plane),
                           std::size_t(buffer->bytesPerRowOfPlane(plane)));
    return texture;
}

void TextureCache::flush() {}

} // namespace platform::metal
