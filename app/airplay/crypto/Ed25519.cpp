#include "app/airplay/crypto/Ed25519.h"

#include "app/airplay/crypto/Ed25519Group.h"
#include "app/airplay/crypto/Ed25519Scalar.h"
#include "app/airplay/crypto/Sha512.h"

#include <cstring>

namespace app {

namespace {

// SHA-512 of up to three pieces, reduced modulo the group order.
void hashToScalar(uint8_t* scalar, const uint8_t* first, uint64_t firstLength, const uint8_t* second,
                  uint64_t secondLength, const uint8_t* message, uint64_t messageLength)
{
    static const uint8_t kNoBytes[1] = {0};
    sha512_state state;
    uint8_t digest[kSha512DigestSize];
    sha512_start(&state);
    sha512_add(&state, first, firstLength);
    sha512_add(&state, second ? second : kNoBytes, secondLength);
    sha512_add(&state, message ? message : kNoBytes, messageLength);
    sha512_finish(&state, digest);
    sc25519_reduce(scalar, digest);
}

} // namespace

void ed25519_keypair_from_seed(uint8_t* publicKey, uint8_t* privateForm, const uint8_t* seed)
{
    sha512_digest(seed, kEd25519SeedSize, privateForm);
    privateForm[0] &= 0xF8;
    privateForm[31] &= 0x3F;
    privateForm[31] |= 0x40;
    ge25519 A;
    ge25519_base_multiply(A, privateForm);
    ge25519_encode(publicKey, A);
}

void ed25519_sign_message(uint8_t* signature, const uint8_t* message, uint64_t length, const uint8_t* publicKey,
                          const uint8_t* privateForm)
{
    uint8_t r[32], k[32];
    hashToScalar(r, privateForm + 32, 32, nullptr, 0, message, length);
    ge25519 R;
    ge25519_base_multiply(R, r);
    ge25519_encode(signature, R);
    hashToScalar(k, signature, 32, publicKey, kEd25519PublicKeySize, message, length);
    sc25519_muladd(signature + 32, k, privateForm, r);
}

int32_t ed25519_verify_message(const uint8_t* signature, const uint8_t* message, uint64_t length,
                               const uint8_t* publicKey)
{
    // S must stay below 2^253.
    if (signature[63] & 0xE0) {
        return 0;
    }
    ge25519 A;
    if (!ge25519_decode(A, publicKey)) {
        return 0;
    }
    ge25519_negate(A, A);
    uint8_t k[32];
    hashToScalar(k, signature, 32, publicKey, kEd25519PublicKeySize, message, length);
    ge25519 R;
    ge25519_double_multiply(R, k, A, signature + 32);
    uint8_t encoded[32];
    ge25519_encode(encoded, R);
    return std::memcmp(encoded, signature, 32) == 0 ? 1 : 0;
}

} // namespace app
