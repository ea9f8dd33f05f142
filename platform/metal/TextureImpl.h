#pragma once

#include "platform/foundation/Guarded.h"
#include "platform/metal/Texture.h"

#include <QByteArray>

#include <atomic>
#include <vector>

namespace platform::metal {

// A texture's two copies. The CPU copy (managed and shared textures, not
// multisampled) holds each level's rows tightly packed, top row first, in
// the format's CPU byte order; a level not yet written holds zeros without
// memory. A level written whole shares its bytes with the upload job. The GL
// texture is made on the GL thread by the first of its creation job or a
// command that uses it.
struct Texture::Impl
{
    // `zeroed`: the GL texture is cleared when made; false when an upload
    // of the whole texture follows at once.
    Impl(const TextureDescriptor& descriptor, bool zeroed);

    std::size_t levelWidth(std::size_t level) const;
    std::size_t levelHeight(std::size_t level) const;
    std::size_t rowBytes(std::size_t level) const;
    // Whether the region lies inside the level.
    bool contains(const Region& region, std::size_t level) const;

    // GL thread only: the GL texture, made (holding zeros) when it does
    // not exist yet.
    unsigned prepare();
    // GL thread only: writes tightly packed rows into the region of the
    // level of the GL texture.
    void upload(const Region& region, std::size_t level, const QByteArray& rows);
    // GL thread only: reads the level of the GL texture into the CPU copy.
    void readBack(std::size_t level);

    std::size_t levelBytes(std::size_t level) const { return rowBytes(level) * levelHeight(level); }
    // The level's CPU bytes, made (zeros) when not there yet. Under the
    // cpuLevels lock.
    char* writableLevel(std::vector<QByteArray>& levels, std::size_t level) const;

    const TextureDescriptor& descriptor;
    const bool hasCpuCopy;
    const bool zeroed;
    platform::Guarded<std::vector<QByteArray>> cpuLevels;
    std::atomic<unsigned> name{0};
};

} // namespace platform::metal
