#include "engine/metal/OutputTextures.h"

namespace engine {

platform::metal::TexturePtr makeBGRAOutputTexture(const platform::metal::DevicePtr& device, std::size_t width,
                                                  std::size_t height)
{
    if (!device || width == 0 || height == 0)
        return nullptr;
    auto descriptor = platform::metal::TextureDescriptor::texture2D(platform::metal::PixelFormat::BGRA8Unorm,
                                                                    width, height, false);
    descriptor.storageMode = platform::metal::StorageMode::Managed;
    descriptor.usage = platform::metal::TextureUsageShaderRead | platform::metal::TextureUsageShaderWrite |
                       platform::metal::TextureUsageRenderTarget;
    // The device hands out new textures filled with zeros.
    return device->newTexture(descriptor);
}

} // namespace engine
