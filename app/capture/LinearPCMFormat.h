#pragma once

#include "platform/audio/AudioStream.h"

#include <cstdint>
#include <optional>

namespace app {

// The layout of the plain sound the PCM players take: signed integers,
// packed, channels interleaved, in the machine's (little-endian) byte order,
// one frame per packet.
struct LinearPCMFormat
{
    double sampleRate = 0;
    uint32_t channelsPerFrame = 0;
    uint32_t bitsPerChannel = 0;
    uint32_t framesPerPacket = 1;
    uint32_t bytesPerFrame = 0;
    uint32_t bytesPerPacket = 0;

    // Bytes per frame and packet are channels x bits / 8, cut to whole bytes.
    static LinearPCMFormat signedInteger(double sampleRate, uint32_t channels, uint32_t bitsPerChannel);

    // The sound server's form of it: only 16 and 32 bits a sample, 1 to 32
    // channels and a positive rate play; none (logged) for anything else.
    std::optional<platform::audio::StreamFormat> streamFormat() const;
};

} // namespace app
