#pragma once

#include "support/airplay/SenderConnection.h"
#include "support/airplay/SenderCrypto.h"

#include <cstdint>
#include <string>
#include <vector>

namespace airplaysender {

// A mirrored screen as a phone's encoder gives it: one SPS and one PPS,
// then access units whose NAL units each follow their length in 4 bytes,
// big-endian.
struct MirrorStream
{
    Bytes sps;
    Bytes pps;
    std::vector<Bytes> units;
};

// `frames` pictures of a moving pattern of `width` x `height`, made by
// libx264 through FFmpeg's libraries as a mirroring sender encodes: one key
// frame, then predicted pictures only, none held back for reordering.
// Throws std::runtime_error when the encoder fails.
MirrorStream encodeMirrorPattern(int width, int height, int frames, int frameRate);

// Pictures of a flash shown, then held over the moving pattern.
inline constexpr int kFlashFrames = 6;
// One second of a screen that flashes once a second: `frameRate` pictures,
// the first kFlashFrames of them all white (luma 235), the rest the moving
// pattern (never all white). The first is a key frame and nothing refers to
// a picture before it, so the second can be sent again and again.
MirrorStream encodeFlashingSecond(int width, int height, int frameRate);

// The codec record (avcC) that announces the stream's parameter sets.
Bytes codecRecord(const Bytes& sps, const Bytes& pps);
// The stream with start codes, as a raw H.264 file holds it.
Bytes annexB(const MirrorStream& stream);
// One packet of the mirroring connection: the 128-byte header (payload
// size, little-endian; type) and the payload.
Bytes mirroringPacket(std::int8_t type, const Bytes& payload);
// The connection's bytes for the whole stream: the codec record (type 1),
// then each unit encrypted by `cipher` (type 0); with `heartbeats`, a short
// type-2 packet after each unit.
Bytes mirroringPackets(const MirrorStream& stream, CounterStream& cipher, bool heartbeats);

// Connects to the receiver's mirroring data port and sends the stream, its
// units encrypted with `key` and `iv`. Empty on success, else why it failed.
std::string sendMirroring(const std::string& host, std::uint16_t dataPort, const Bytes& key, const Bytes& iv,
                          const MirrorStream& stream);

} // namespace airplaysender
