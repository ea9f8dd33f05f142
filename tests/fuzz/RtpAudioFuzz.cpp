// A sender's datagrams into one Apple Lossless stream, handled as the audio
// socket handles them: each stored, the PCM taken out, resends asked for.
// The input is records of a 16-bit big-endian length and that many bytes
// of datagram; a length of FFFF is followed instead by a 16-bit flush value
// (FFFF: to none). The first byte switches resends off when odd.

#include "app/airplay/audio/RaopBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const std::uint8_t kKey[16] = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                               0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
const std::uint8_t kIv[16] = {0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22,
                              0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x22};

int checkResend(void*, void* opaque, std::uint16_t first, std::uint16_t count)
{
    const auto* buffer = static_cast<const app::raop_buffer*>(opaque);
    // Only the run at the head, never the whole circle.
    if (count == 0 || first != buffer->first || count > 0x7FFF)
        std::abort();
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static app::raop_buffer* buffer = nullptr;
    if (!buffer)
        buffer = app::raop_buffer_init("96 AppleLossless", "96 352 0 16 40 10 14 2 255 0 0 44100", kKey, kIv, 1, 1);
    if (!buffer)
        std::abort();
    app::raop_buffer_flush(buffer, -1);
    const int noResend = data[0] & 1;
    const int capacity = buffer->entries[0].capacity;
    std::size_t at = 1;
    while (at + 2 <= size) {
        const std::size_t length = std::size_t(data[at] << 8 | data[at + 1]);
        at += 2;
        if (length == 0xFFFF) {
            if (at + 2 > size)
                break;
            const int value = data[at] << 8 | data[at + 1];
            app::raop_buffer_flush(buffer, value == 0xFFFF ? -1 : value);
            at += 2;
            continue;
        }
        const std::size_t taken = length < size - at ? length : size - at;
        const std::vector<std::uint8_t> datagram(data + at, data + at + taken);
        at += taken;
        if (app::raop_buffer_queue(buffer, datagram.data(), std::uint16_t(datagram.size()), 1) < 0)
            continue;
        int pcmLength = -1;
        int blocks = 0;
        while (app::raop_buffer_dequeue(buffer, &pcmLength, noResend)) {
            if (pcmLength < 0 || pcmLength > capacity || ++blocks > 0x10000)
                std::abort();
        }
        if (!noResend)
            app::raop_buffer_handle_resends(nullptr, buffer, checkResend, buffer);
    }
    return 0;
}
