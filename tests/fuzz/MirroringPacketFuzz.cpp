// A mirroring connection's bytes cut into packets, arriving in pieces, and
// each packet through the steps that follow on the receiver (no key: video
// payloads go to the decoder as they are).

#include "app/airplay/MirroringPacketReader.h"
#include "app/airplay/MirroringVideo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte sets the size of the pieces the bytes arrive in.
    if (size == 0)
        return 0;
    const qsizetype piece = qsizetype(data[0]) * 16 + 1;
    const auto* bytes = reinterpret_cast<const char*>(data + 1);
    const auto length = qsizetype(size - 1);
    app::MirroringPacketReader reader;
    app::MirroringVideo video({}, {});
    app::MirroringPacketReader::Packet packet;
    for (qsizetype at = 0; at < length; at += piece) {
        reader.append(bytes + at, std::min(piece, length - at));
        for (auto status = reader.next(&packet); status == app::MirroringPacketReader::Status::Packet;
             status = reader.next(&packet)) {
            if (packet.payload.size() > length || uint32_t(packet.payload.size()) > reader.kMaxPayloadSize)
                std::abort();
            video.handlePacket(packet.type, packet.payload, 0.0);
        }
    }
    // Decoding runs on a queue of its own: wait for it, so that every input
    // reaches the decoder rather than only those the queue gets to first.
    video.videoDecoder();
    return 0;
}
