#pragma once

#include <cstdint>
#include <optional>

namespace app {

class DeviceControl;

// The layout of the PCM an AirPlay session delivers: interleaved signed
// little-endian samples, in packets of the stream's own frame count (352
// for Apple Lossless, 480 for AAC-ELD). A value; any thread.
struct AirSoundFormat
{
    double sampleRate = 0;
    uint32_t channels = 0;
    uint32_t bitsPerChannel = 0;
    uint32_t framesPerPacket = 0;

    uint32_t bytesPerFrame() const { return channels * bitsPerChannel / 8; }
    // Bytes of `seconds` of sound.
    double bytesForSeconds(double seconds) const { return seconds * sampleRate * bytesPerFrame(); }

    // The format of the session's running audio stream (a bit depth it
    // leaves at 0 counts as 16); none while no audio stream runs.
    static std::optional<AirSoundFormat> ofSession(const DeviceControl& control);
};

} // namespace app
