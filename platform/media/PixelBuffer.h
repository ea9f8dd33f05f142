#pragma once

#include "platform/media/FFmpegHandles.h"

#include <QImage>
#include <QSize>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace platform::media {

// Pixel layouts a buffer can hold. The packed 32-bit names give the byte
// order in memory: BGRA32 is B, G, R, A (QImage's ARGB32 on this machine).
enum class PixelFormat {
    Unknown,
    BGRA32,
    ARGB32,
    RGBA32,
    ABGR32,
    RGB24,
    BGR24,
    Gray8,
    YUV420P, // three planes: Y, U, V
    NV12,    // two planes: Y, interleaved UV
};

// Bytes per pixel of plane 0 for packed formats (1 for the luma plane of the
// planar ones).
int bytesPerPixel(PixelFormat format);
int planeCount(PixelFormat format);

class PixelBuffer;
using PixelBufferPtr = std::shared_ptr<PixelBuffer>;

// A picture in memory: format, size, up to three planes with their bytes per
// row. Shared by reference (PixelBufferPtr); the memory lives as long as the
// last reference, whoever made it (our own allocation, a QImage, an AVFrame).
//
// Readers and writers on different threads bracket their access with
// lockBaseAddress()/unlockBaseAddress(): read-only locks may overlap, a write
// lock excludes all others. The geometry accessors are immutable and
// thread-safe without a lock.
//
// A deferred buffer makes its memory on the first access to it (a lock, a
// plane's address or row length, an image or frame of it), on the thread
// that asks; until then it has only its geometry. Users see no difference.
class PixelBuffer : public std::enable_shared_from_this<PixelBuffer>
{
public:
    struct Plane
    {
        uint8_t* data = nullptr;
        int bytesPerRow = 0;
    };

    enum LockFlags { ReadWrite = 0, ReadOnly = 1 };

    // A new buffer with rows aligned to 64 bytes; contents undefined. Null for
    // an empty size or an unknown format.
    static PixelBufferPtr create(PixelFormat format, int width, int height);
    // Wraps memory that someone else owns; `release` runs when the last
    // reference goes (it may be empty when the memory outlives the buffer).
    static PixelBufferPtr wrap(PixelFormat format, int width, int height, std::array<Plane, 3> planes,
                               std::function<void()> release);
    // Shares the image's pixels without copying when the image's format maps
    // onto one of ours; other images are converted to BGRA32 first.
    static PixelBufferPtr fromImage(const QImage& image);
    // Takes a reference on the frame's data (no copy). Null for pixel formats
    // that have no PixelFormat.
    static PixelBufferPtr fromAVFrame(const AVFrame* frame);
    // A buffer of `format` and size whose memory `make` gives on the first
    // access: a buffer of the same format and size, or null when it cannot
    // (the buffer then has no memory: null plane addresses, null images).
    // A picture made 60 times a second and looked at a few times costs only
    // the few. `source`, when given, is the picture `make` converts: users
    // that take any layout read it instead and leave the conversion undone.
    static PixelBufferPtr deferred(PixelFormat format, int width, int height,
                                   std::function<PixelBufferPtr()> make, PixelBufferPtr source = nullptr);

    ~PixelBuffer();
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    PixelFormat pixelFormat() const { return m_format; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    QSize size() const { return {m_width, m_height}; }
    int planeCount() const;
    int widthOfPlane(int plane) const;
    int heightOfPlane(int plane) const;
    int bytesPerRowOfPlane(int plane) const;
    uint8_t* baseAddressOfPlane(int plane) const;
    uint8_t* baseAddress() const { return baseAddressOfPlane(0); }
    int bytesPerRow() const { return bytesPerRowOfPlane(0); }

    void lockBaseAddress(LockFlags flags = ReadWrite) const;
    void unlockBaseAddress(LockFlags flags = ReadWrite) const;

    // A deep copy as a QImage (ARGB32 for the 32-bit formats, RGB888/BGR888,
    // Grayscale8; the YUV formats are converted to RGB32).
    QImage toImage() const;
    // A BGRA32 buffer as an image on the buffer's own memory, which the image
    // keeps alive: no copy, and later writes to the buffer show in it. Other
    // formats give toImage().
    QImage sharedImage() const;
    // A frame that references this buffer's memory (no copy) and keeps the
    // buffer alive while the frame lives.
    FramePtr toAVFrame() const;

    // Fills every plane with black (zero luma, neutral chroma, opaque alpha).
    void fillBlack();

    // The picture a deferred buffer's pixels are made from; null for other
    // buffers and when its maker gave none.
    const PixelBufferPtr& sourcePicture() const { return m_source; }

private:
    PixelBuffer(PixelFormat format, int width, int height);

    // The planes, made first for a deferred buffer. Thread-safe.
    const std::array<Plane, 3>& planes() const;

    PixelFormat m_format;
    int m_width;
    int m_height;
    // Written once, by the first access of a deferred buffer.
    mutable std::array<Plane, 3> m_planes{};
    std::function<void()> m_release;
    mutable std::shared_mutex m_lock;
    bool m_deferred = false;
    // A deferred buffer's maker (dropped once it ran), the buffer it gave
    // (kept for its memory) and its source.
    mutable std::function<PixelBufferPtr()> m_make;
    mutable std::once_flag m_made;
    mutable PixelBufferPtr m_contents;
    PixelBufferPtr m_source;
};

// Scoped read or write access to a buffer's memory.
class PixelBufferLock
{
public:
    explicit PixelBufferLock(const PixelBufferPtr& buffer,
                             PixelBuffer::LockFlags flags = PixelBuffer::ReadWrite)
        : m_buffer(buffer), m_flags(flags)
    {
        if (m_buffer)
            m_buffer->lockBaseAddress(m_flags);
    }
    ~PixelBufferLock()
    {
        if (m_buffer)
            m_buffer->unlockBaseAddress(m_flags);
    }
    PixelBufferLock(const PixelBufferLock&) = delete;
    PixelBufferLock& operator=(const PixelBufferLock&) = delete;

private:
    PixelBufferPtr m_buffer;
    PixelBuffer::LockFlags m_flags;
};

// Mapping to FFmpeg's pixel formats (AVPixelFormat values as int, so this
// header needs no FFmpeg include). BGR0-style formats map to their alpha kin.
int toAVPixelFormat(PixelFormat format);
PixelFormat fromAVPixelFormat(int avFormat);

} // namespace platform::media
