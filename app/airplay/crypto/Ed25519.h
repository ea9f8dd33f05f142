#pragma once

#include <cstdint>

// Ed25519 signatures (the pure variant, without context or pre-hash) over
// caller-owned fixed-size buffers. Key derivation and signing take the same
// time whatever the secret bytes; verification takes variable time.
//
// The 64-byte private form is the clamped secret scalar a (bytes 0-31,
// little-endian) followed by the nonce prefix (the second half of SHA-512 of
// the seed); it holds neither the seed nor the public key.
namespace app {

inline constexpr int kEd25519SeedSize = 32;
inline constexpr int kEd25519PublicKeySize = 32;
inline constexpr int kEd25519PrivateFormSize = 64;
inline constexpr int kEd25519SignatureSize = 64;

void ed25519_keypair_from_seed(uint8_t* publicKey, uint8_t* privateForm, const uint8_t* seed);
// Signs with the public key exactly as passed (it is hashed, not recomputed).
void ed25519_sign_message(uint8_t* signature, const uint8_t* message, uint64_t length, const uint8_t* publicKey,
                          const uint8_t* privateForm);
// 1 when the signature is valid, else 0. Accepts S up to 2^253 (not only
// below the group order), compares R as bytes without decoding it, and tests
// the group equation without the cofactor.
int32_t ed25519_verify_message(const uint8_t* signature, const uint8_t* message, uint64_t length,
                               const uint8_t* publicKey);

} // namespace app
