#pragma once

#include "app/airplay/crypto/AesCtrStream.h"

#include <array>
#include <cstdint>
#include <memory>

namespace app {

// What pairing leaves on one control connection: both identities, the
// latest pair-verify's X25519 keys and shared secret, and the counter-mode
// stream that carried that exchange's signatures. All zero when made; the
// stream has no key until a first stage of pair-verify starts it.
struct AesCtrStreamDeleter
{
    void operator()(aes_ctr_stream* stream) const { aes_ctr_stream_destroy(stream); }
};
using AesCtrStreamPtr = std::unique_ptr<aes_ctr_stream, AesCtrStreamDeleter>;

struct pair_data_s
{
    using Key32 = std::array<std::uint8_t, 32>;

    Key32 ecdh_public{};      // the receiver's X25519 public key
    Key32 ecdh_secret{};      // the receiver's X25519 scalar, fresh for every first stage
    Key32 ecdh_shared{};      // the X25519 shared secret
    Key32 peer_ecdh_public{}; // the sender's X25519 public key
    Key32 ed_public{};        // the receiver's identity
    std::array<std::uint8_t, 64> ed_private{};
    Key32 peer_ed_public{}; // the sender's Ed25519 public key
    // The session's stream keys derive from this second copy.
    Key32 ecdh_shared_copy{};
    // None when the cipher library could not make one.
    AesCtrStreamPtr pv_stream{aes_ctr_stream_create()};
};

} // namespace app
