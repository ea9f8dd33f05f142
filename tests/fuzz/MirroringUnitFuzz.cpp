// Access units of a mirrored screen, decoded one after another after the
// parameter sets of a small 64 x 64 stream. The input is a run of units,
// each behind its length in 4 bytes, big-endian (a length beyond the input
// takes the rest).

#include "platform/media/H264VideoDecoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// What libx264 gives for a 64 x 64 picture (High profile, level 1.0).
const QByteArray kSps = QByteArray::fromHex("6764000aacb421360220000003002000000791e244d4");
const QByteArray kPps = QByteArray::fromHex("68ef0fcb");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::media::H264VideoDecoder decoder;
    decoder.setupWithSPS(kSps, kPps);
    if (!decoder.isReady())
        std::abort();
    decoder.setNewFrameAvailable([](const platform::media::PixelBufferPtr& picture) {
        if (!picture || picture->size() != QSize(64, 64))
            std::abort();
    });
    std::size_t at = 0;
    while (size - at >= 4) {
        const std::size_t length = std::size_t(data[at]) << 24 | std::size_t(data[at + 1]) << 16 |
                                   std::size_t(data[at + 2]) << 8 | std::size_t(data[at + 3]);
        at += 4;
        const std::size_t taken = std::min(length, size - at);
        decoder.decodeFrame(data + at, taken);
        at += taken;
    }
    return 0;
}
