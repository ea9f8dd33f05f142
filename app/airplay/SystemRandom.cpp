#include "app/airplay/SystemRandom.h"

#include <cerrno>
#include <cstring>

#include <sys/random.h>

namespace app {

int read_urandom32(std::uint8_t out[32])
{
    std::uint8_t bytes[32];
    std::size_t filled = 0;
    while (filled < sizeof bytes) {
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        filled += std::size_t(got);
    }
    std::memcpy(out, bytes, sizeof bytes);
    return 0;
}

} // namespace app
