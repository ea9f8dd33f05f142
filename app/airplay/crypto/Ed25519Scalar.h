#pragma once

#include <cstdint>

// Integers modulo the Ed25519 group order L = 2^252 + 2774231777737235353585
// 1937790883648493, as 32 bytes little-endian, in constant time.
namespace app {

// out = in mod L, for a 64-byte little-endian in.
void sc25519_reduce(uint8_t* out, const uint8_t* in);
// out = (a * b + c) mod L.
void sc25519_muladd(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t* c);

} // namespace app
