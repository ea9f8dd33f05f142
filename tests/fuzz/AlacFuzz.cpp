// Apple Lossless packets under a few stream configurations: the first byte
// picks the frame length and the coder's limits, the rest is one packet.
// The PCM must fit the frame and come in whole stereo frames.

#include "app/airplay/audio/AlacDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const std::uint32_t frameLengths[] = {352, 1, 31, 4096};
    const std::uint32_t frameLength = frameLengths[data[0] & 3];
    std::uint8_t info[app::kAlacInfoSize] = {};
    info[24] = std::uint8_t(frameLength >> 24);
    info[25] = std::uint8_t(frameLength >> 16);
    info[26] = std::uint8_t(frameLength >> 8);
    info[27] = std::uint8_t(frameLength);
    info[29] = (data[0] & 4) ? 24 : 16;          // sample size
    info[30] = (data[0] & 8) ? 255 : 40;         // pb
    info[31] = (data[0] & 16) ? 255 : 10;        // mb
    info[32] = (data[0] & 32) ? 255 : 14;        // kb
    info[33] = 2;
    app::alac_decoder* decoder = app::alac_decoder_create(16, (data[0] & 64) ? 1 : 2);
    if (!decoder || app::alac_decoder_set_info(decoder, info) != 0)
        std::abort();
    const int bytesPerFrame = decoder->bytes_per_frame;
    std::vector<std::uint8_t> out(std::size_t(frameLength) * std::size_t(bytesPerFrame));
    // The packet in a buffer of its own size, so that a read past its end is caught.
    const std::vector<std::uint8_t> packet(data + 1, data + size);
    int length = -1;
    app::alac_decoder_decode(decoder, packet.data(), int(packet.size()), out.data(), &length);
    if (length < 0 || std::size_t(length) > out.size() || length % bytesPerFrame != 0)
        std::abort();
    app::alac_decoder_destroy(decoder);
    return 0;
}
