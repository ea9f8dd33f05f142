#include "app/airplay/ReceiverIdentity.h"

#include "app/airplay/SystemRandom.h"
#include "app/airplay/crypto/Ed25519.h"

#include <openssl/crypto.h>

namespace app {

std::optional<ReceiverIdentity> ReceiverIdentity::fromSystemRandom()
{
    std::uint8_t seed[32];
    if (read_urandom32(seed) != 0)
        return std::nullopt;
    ReceiverIdentity identity;
    ed25519_keypair_from_seed(identity.publicKey.data(), identity.privateForm.data(), seed);
    OPENSSL_cleanse(seed, sizeof seed);
    return identity;
}

} // namespace app
