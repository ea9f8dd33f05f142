#pragma once

#include "platform/foundation/Guarded.h"
#include "platform/metal/Texture.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform::metal {

// A texture's two copies. The CPU copy (managed and shared textures, not
// multisampled) holds each level's rows tightly packed, top row first, in
// the format's CPU byte order; a level not yet written holds zeros without
// memory. A level written whole shares its bytes with the upload job. The GL
// texture is made on the GL thread by the first of its creation job or a
// command that uses it.
//
// Most synchronised pictures are never read on the CPU (the preview shows
// them from the GPU), so a synchronised level is read into the CPU copy only
// when something asks for its bytes. Until then it waits in the GL texture,
// or, once a command is about to write that texture, in a snapshot of it.
struct Texture::Impl
{
    // Where a level's current CPU bytes are.
    enum class LevelBytes : std::uint8_t { OnCpu, InTexture, InSnapshot };
    struct CpuCopy
    {
        std::vector<QByteArray> levels;
        std::vector<LevelBytes> where;
    };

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
    // GL thread only: writes rows of `bytesPerRow` over the whole level;
    // its CPU copy is then read from the GPU when asked for.
    void uploadLevel(std::size_t level, const void* bytes, std::size_t bytesPerRow);
    // GL thread only: the level's GPU copy becomes its CPU copy's content,
    // read when asked for.
    void synchronize(std::size_t level);
    // GL thread only: called before a command may write the GL texture, so
    // that levels waiting to be read keep what they were synchronised with.
    // A level for which `resynchronised` is true is synchronised again before
    // any reader can look (later in the same command buffer): its reader gets
    // that newer picture, so the older one is not kept.
    void aboutToWrite(const std::function<bool(std::size_t level)>& resynchronised = {});
    // Any thread: brings the levels waiting to be read into the CPU copy
    // (on the GL thread, waiting for it).
    void readSynchronisedLevels();

    std::size_t levelBytes(std::size_t level) const { return rowBytes(level) * levelHeight(level); }
    // The level's CPU bytes, made (zeros) when not there yet. Under the
    // cpu lock.
    char* writableLevel(std::vector<QByteArray>& levels, std::size_t level) const;

    const TextureDescriptor& descriptor;
    const bool hasCpuCopy;
    const bool zeroed;
    platform::Guarded<CpuCopy> cpu;
    std::atomic<unsigned> name{0};
    // Whether some level waits to be read or an upload that leaves it to be
    // read has not run yet; hints read without the lock.
    std::atomic<bool> awaitsRead{false};
    std::atomic<int> uploadsUnderWay{0};
    // The copy of the texture that holds levels synchronised before a later
    // write; made on the GL thread on first need, deleted with the texture.
    std::atomic<unsigned> snapshot{0};

private:
    // GL thread only, under the cpu lock.
    void readLevel(CpuCopy& copy, std::size_t level);
    // GL thread only: new storage of the texture's type, format and levels.
    unsigned makeStorage() const;
};

} // namespace platform::metal
