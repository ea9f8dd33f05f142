#include "app/airplay/MirroringPacketReader.h"

namespace app {

namespace {

constexpr int kTypeAt = 4;

uint32_t littleEndian32(const char* bytes)
{
    const auto* b = reinterpret_cast<const uint8_t*>(bytes);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

} // namespace

void MirroringPacketReader::append(const char* bytes, qsizetype length)
{
    if (m_tooLarge)
        return;
    // Taken bytes go once they are the larger part, so that keeping them
    // costs no more than the copy that drops them.
    if (m_offset > 0 && m_offset >= m_buffer.size() - m_offset) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(bytes, length);
}

MirroringPacketReader::Status MirroringPacketReader::next(Packet* packet)
{
    if (m_tooLarge)
        return Status::TooLarge;
    const qsizetype available = m_buffer.size() - m_offset;
    if (available < kHeaderSize)
        return Status::NeedMore;
    const char* header = m_buffer.constData() + m_offset;
    const uint32_t size = littleEndian32(header);
    if (size > kMaxPayloadSize) {
        m_tooLarge = true;
        m_buffer.clear();
        m_offset = 0;
        return Status::TooLarge;
    }
    if (available - kHeaderSize < qsizetype(size))
        return Status::NeedMore;
    packet->type = int32_t(int8_t(header[kTypeAt]));
    packet->payload = m_buffer.mid(m_offset + kHeaderSize, size);
    m_offset += kHeaderSize + size;
    return Status::Packet;
}

} // namespace app
