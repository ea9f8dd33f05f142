#pragma once

#include "platform/media/FFmpegHandles.h"

#include <cstdint>
#include <vector>

// AAC-ELD access units of an AirPlay stream (44100 Hz, two channels, 480
// samples per frame, one raw access unit per packet without transport
// framing) into interleaved 16-bit PCM, on FFmpeg's AAC decoder. The
// decoder is opened and configured once per stream; a packet costs one
// decode into the caller's memory and allocates nothing of its own. A
// decoder belongs to one thread at a time.
namespace platform::media {

// Samples per channel of one frame.
inline constexpr int kAacEldFrameLength = 480;
// Bytes of PCM one frame gives: 480 frames of two 16-bit samples.
inline constexpr int kAacEldFrameBytes = kAacEldFrameLength * 2 * 2;
// The largest payload one packet can carry.
inline constexpr int kAacEldMaxPayload = 32768;

struct AacEldDecoder
{
    uint32_t flags;                    // always 0
    CodecContextPtr codec;             // opened on the AudioSpecificConfig F8 E8 50 00
    PacketPtr packet;                  // refers to `input`, reused for every access unit
    FramePtr frame;                    // the decoder's planar output, reused
    std::vector<uint8_t> input;        // the payload with FFmpeg's padding behind it
};

// A decoder, or none when FFmpeg cannot open or configure one (each failure
// prints its line).
AacEldDecoder* aac_eld_decoder_create();
// Decodes one access unit into out, which holds kAacEldFrameBytes: *outLength
// becomes kAacEldFrameBytes, or 0 (with one line on standard error) for an
// empty, oversized or corrupt payload; the next packet decodes as usual.
void aac_eld_decoder_decode(AacEldDecoder* decoder, const uint8_t* payload, int payloadSize, uint8_t* out,
                            int* outLength);
// None is ignored.
void aac_eld_decoder_destroy(AacEldDecoder* decoder);

} // namespace platform::media
