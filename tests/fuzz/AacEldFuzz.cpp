// AAC-ELD access units, one after another on one decoder as a stream
// brings them, cut at every byte sequence FF FE: each gives a whole frame
// or nothing.

#include "platform/media/AacEldDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static platform::media::AacEldDecoder* decoder = platform::media::aac_eld_decoder_create();
    if (!decoder)
        std::abort();
    std::vector<std::uint8_t> out(platform::media::kAacEldFrameBytes);
    std::size_t start = 0;
    while (start <= size) {
        std::size_t end = start;
        while (end + 1 < size && !(data[end] == 0xFF && data[end + 1] == 0xFE))
            ++end;
        if (end + 1 >= size)
            end = size;
        const std::vector<std::uint8_t> payload(data + start, data + end);
        int length = -1;
        platform::media::aac_eld_decoder_decode(decoder, payload.data(), int(payload.size()), out.data(), &length);
        if (length != 0 && length != platform::media::kAacEldFrameBytes)
            std::abort();
        start = end + 2;
    }
    return 0;
}
