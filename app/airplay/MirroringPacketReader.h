#pragma once

#include <QByteArray>

#include <cstdint>

namespace app {

// Cuts a mirroring connection's bytes into packets: a 128-byte header (the
// payload's size, unsigned 32-bit little-endian, then the packet type, a
// signed byte; the rest unread) and the payload. A header of size 0 is a
// whole packet at once. A size over kMaxPayloadSize is not waited for: the
// reader stops, and the connection is to be closed.
//
// Not thread-safe: one connection's reader, used on its thread.
class MirroringPacketReader
{
public:
    static constexpr int kHeaderSize = 128;
    // More than any picture of a mirrored screen needs.
    static constexpr uint32_t kMaxPayloadSize = 8u * 1024u * 1024u;

    struct Packet
    {
        int32_t type = 0;
        QByteArray payload;
    };

    enum class Status {
        Packet,   // a whole packet was taken
        NeedMore, // the next packet is not all there yet
        TooLarge, // a header announced more than kMaxPayloadSize: nothing more is read
    };

    void append(const char* bytes, qsizetype length);
    void append(const QByteArray& bytes) { append(bytes.constData(), bytes.size()); }
    // Takes the next whole packet into `packet`.
    Status next(Packet* packet);

private:
    QByteArray m_buffer;
    // Bytes at the buffer's front already taken.
    qsizetype m_offset = 0;
    bool m_tooLarge = false;
};

} // namespace app
