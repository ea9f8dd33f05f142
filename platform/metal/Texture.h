#pragma once

#include "platform/metal/MetalTypes.h"

#include <QByteArray>

#include <memory>

namespace platform::metal {

struct TextureDescriptor
{
    TextureType textureType = TextureType::Type2D;
    PixelFormat pixelFormat = PixelFormat::BGRA8Unorm;
    std::size_t width = 1;
    std::size_t height = 1;
    std::size_t mipmapLevelCount = 1;
    std::size_t sampleCount = 1;
    StorageMode storageMode = StorageMode::Managed;
    unsigned usage = TextureUsageShaderRead;
    // Passes only sample the texture (none writes it, renders into it or
    // copies it); a BGRA texture then keeps its bytes in their CPU order.
    bool onlySampled = false;

    // A two-dimensional texture; with `mipmapped` it has the full chain of
    // levels down to 1 x 1.
    static TextureDescriptor texture2D(PixelFormat format, std::size_t width, std::size_t height, bool mipmapped);
};

class Device;

// A GPU texture (a GL texture of the GL thread's share group). Made by
// Device::newTexture. Thread-safe.
//
// A BGRA texture made onlySampled holds its bytes on the GPU in their CPU
// order, so that uploads and read-backs move them as they are, and its
// sampling swaps red and blue back: shaders see its colours as those of any
// other texture. Passes must not write it, and a copy between it and a
// texture of another layout would copy the bytes, not the colours.
//
// The CPU copy of a managed texture is what getBytes() reads; it is brought
// up to date by a blit encoder's synchronizeResource() once its command
// buffer has completed, and by replaceRegion(). A new texture holds zeros.
// A synchronised level's bytes come from the GPU only when first asked for
// (getBytes then waits for the GL thread); they are those of the
// synchronisation, whatever commands wrote the texture after it.
class Texture : public std::enable_shared_from_this<Texture>
{
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    TextureType textureType() const { return m_descriptor.textureType; }
    PixelFormat pixelFormat() const { return m_descriptor.pixelFormat; }
    std::size_t width() const { return m_descriptor.width; }
    std::size_t height() const { return m_descriptor.height; }
    std::size_t mipmapLevelCount() const { return m_descriptor.mipmapLevelCount; }
    std::size_t sampleCount() const { return m_descriptor.sampleCount; }
    StorageMode storageMode() const { return m_descriptor.storageMode; }
    unsigned usage() const { return m_descriptor.usage; }
    const TextureDescriptor& descriptor() const { return m_descriptor; }

    // Writes the bytes (rows of `bytesPerRow`, top row first, in the
    // format's CPU byte order) into the region of the level: at once into the
    // CPU copy, and into the GPU copy after the command buffers committed
    // before this call. Nothing for a private or multisampled texture or a
    // region outside the level.
    void replaceRegion(const Region& region, std::size_t level, const void* bytes, std::size_t bytesPerRow);
    // What replaceRegion does for a whole level, without copying the bytes:
    // they must stay as they are while `owner` lives, which the upload keeps
    // until it has run. The level's CPU copy is read from the GPU when first
    // asked for.
    void replaceLevel(std::size_t level, const void* bytes, std::size_t bytesPerRow,
                      std::shared_ptr<const void> owner);
    // Copies the region of the level's CPU copy into `bytes` (rows of
    // `bytesPerRow`). Nothing for a private or multisampled texture or a
    // region outside the level.
    void getBytes(void* bytes, std::size_t bytesPerRow, const Region& region, std::size_t level) const;

    // The GL texture name; 0 until the GL thread has made it. Readable from
    // any thread; the texture is used on the GL thread or, once its command
    // buffers have completed, in a context of the same share group.
    unsigned glName() const;

    // Internal to the layer: the CPU copy and the GL side.
    struct Impl;
    Impl& impl() const { return *d; }

private:
    friend class Device;
    Texture(const TextureDescriptor& descriptor, bool zeroed);
    TextureDescriptor m_descriptor;
    std::unique_ptr<Impl> d;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace platform::metal
