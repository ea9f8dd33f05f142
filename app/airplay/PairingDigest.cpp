#include "app/airplay/PairingDigest.h"

#include "app/airplay/crypto/Sha512.h"

namespace app {

void sha512_concat(const std::uint8_t* a, std::size_t aLength, const std::uint8_t* b, std::size_t bLength,
                   std::uint8_t* digest)
{
    sha512_state state;
    sha512_start(&state);
    sha512_add(&state, a, aLength);
    sha512_add(&state, b, bLength);
    sha512_finish(&state, digest);
}

} // namespace app
