#include "platform/metal/Buffer.h"

#include <algorithm>
#include <cstring>

namespace platform::metal {

Buffer::Buffer(std::size_t length)
    : m_length(length), m_bytes(qsizetype(length), '\0')
{
}

Buffer::Buffer(const void* bytes, std::size_t length)
    : m_length(length), m_bytes(static_cast<const char*>(bytes), qsizetype(length))
{
}

void Buffer::write(std::size_t offset, const void* bytes, std::size_t size)
{
    if (offset >= m_length)
        return;
    size = std::min(size, m_length - offset);
    std::lock_guard lock(m_mutex);
    std::memcpy(m_bytes.data() + offset, bytes, size);
}

QByteArray Buffer::contents() const
{
    std::lock_guard lock(m_mutex);
    return QByteArray(m_bytes.constData(), m_bytes.size());
}

} // namespace platform::metal
