#pragma once

#include "app/airplay/crypto/Base64.h"
#include "app/airplay/crypto/BigInt.h"

#include <cstdint>

// The receiver's RSA private key and its private-key operations on Base64
// text. A key and its big-integer context belong to one thread at a time.
namespace app {

struct rsakey_s
{
    int keylen;             // modulus bytes without leading zeros
    bigint_context* context;
    _bigint* n;             // modulus slot 0
    _bigint* e;             // permanent
    _bigint* d;             // permanent
    int use_crt;            // all five CRT values were given
    _bigint* p;             // modulus slot 1
    _bigint* q;             // modulus slot 2
    _bigint* dP;            // permanent
    _bigint* dQ;            // permanent
    _bigint* qInv;          // permanent
    base64_s* codec;        // standard alphabet, no pad characters, no skipping
};

inline constexpr int kRsaKeyMaxModulusBytes = 512;
inline constexpr int kRsaOaepHashSize = 20;

// The key of PEM text holding a PKCS#1 RSAPrivateKey, or none.
rsakey_s* rsakey_load_pem(const char* pem);
// Big-endian byte strings; the five CRT values may be missing (null) together.
// None for a modulus over 512 bytes or zero, for parts longer than the
// modulus, or for a zero prime.
rsakey_s* rsakey_create(const uint8_t* modulus, int modulusLength, const uint8_t* publicExponent,
                        int publicExponentLength, const uint8_t* privateExponent, int privateExponentLength,
                        const uint8_t* p, int pLength, const uint8_t* q, int qLength, const uint8_t* dP,
                        int dPLength, const uint8_t* dQ, int dQLength, const uint8_t* qInv, int qInvLength);
void rsakey_destroy(rsakey_s* key);

// Signs the decoded Base64 input followed by the two byte strings (a PKCS#1
// v1.5 block of type 1) and writes the signature as Base64 without pad
// characters. 0, -1 out too small, -2 input not Base64, -3 data too long.
int rsakey_sign(rsakey_s* key, char* out, int outSize, const char* base64Input, const uint8_t* first,
                int firstLength, const uint8_t* second, int secondLength);
// Decrypts an RSA-OAEP block (SHA-1, empty label). The message length; -1
// missing argument, -2 not Base64, longer than the key or not a valid OAEP
// block, -5 out too small.
int rsakey_decrypt(rsakey_s* key, uint8_t* out, int outSize, const char* base64Text);
// The decoded length and a new buffer the caller frees with free(); -1
// missing argument, or the codec's negative error.
int rsakey_base64_decode(rsakey_s* key, uint8_t** out, const char* base64Text);
// The decoded length; -1 missing argument or bad text, -2 out too small.
int rsakey_parseiv(rsakey_s* key, uint8_t* out, int outSize, const char* base64Text);

_bigint* rsakey_private_power(rsakey_s* key, _bigint* message);
// MGF1 with SHA-1: 0, or -1 for a mask over 500 bytes.
int rsakey_mgf1(uint8_t* mask, const uint8_t* seed, int seedLength, int maskLength);

} // namespace app
