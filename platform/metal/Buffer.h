#pragma once

#include <QByteArray>

#include <cstddef>
#include <memory>
#include <mutex>

namespace platform::metal {

// A small block of memory that shaders read as a storage buffer at the slot
// it is bound to. The GPU reads it when the command buffer that binds it
// runs, so a later write shows in work already encoded but not yet run; a
// caller that wants encoded work to keep a value makes a new buffer for the
// next one. Thread-safe.
class Buffer
{
public:
    explicit Buffer(std::size_t length);
    Buffer(const void* bytes, std::size_t length);

    std::size_t length() const { return m_length; }
    // Writes `size` bytes at `offset`; a write past the end is cut off.
    void write(std::size_t offset, const void* bytes, std::size_t size);
    // A copy of the whole content.
    QByteArray contents() const;

private:
    const std::size_t m_length;
    mutable std::mutex m_mutex;
    QByteArray m_bytes;
};

using BufferPtr = std::shared_ptr<Buffer>;

} // namespace platform::metal
