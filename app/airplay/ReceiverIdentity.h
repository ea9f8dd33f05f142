#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace app {

// The receiver's long-term Ed25519 key pair: advertised, handed out by
// pair-setup and used to sign every pair-verify.
struct ReceiverIdentity
{
    std::array<std::uint8_t, 32> publicKey{};
    // The private form: the clamped secret scalar, then the nonce prefix.
    std::array<std::uint8_t, 64> privateForm{};

    // A new identity from 32 random bytes of the system; none when the
    // system gives none.
    static std::optional<ReceiverIdentity> fromSystemRandom();
};

} // namespace app
