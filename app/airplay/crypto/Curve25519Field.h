#pragma once

#include <cstdint>

// Arithmetic modulo p = 2^255 - 19 for Ed25519 and X25519: five limbs of 51
// bits with 128-bit products. Every operation runs in the same time whatever
// the values; results are carried so that each limb stays below 2^52.
namespace app {

struct fe25519
{
    uint64_t limb[5];
};

void fe25519_zero(fe25519& h);
void fe25519_one(fe25519& h);
void fe25519_from_int(fe25519& h, uint32_t value);
// Bit 255 is ignored; a value of p or more is kept as it is and works modulo p.
void fe25519_from_bytes(fe25519& h, const uint8_t* bytes);
// Fully reduced, little-endian; bit 255 is always 0.
void fe25519_to_bytes(uint8_t* bytes, const fe25519& f);
void fe25519_add(fe25519& h, const fe25519& f, const fe25519& g);
void fe25519_sub(fe25519& h, const fe25519& f, const fe25519& g);
void fe25519_neg(fe25519& h, const fe25519& f);
void fe25519_mul(fe25519& h, const fe25519& f, const fe25519& g);
void fe25519_mul_small(fe25519& h, const fe25519& f, uint32_t factor);
void fe25519_square(fe25519& h, const fe25519& f);
// f^(p - 2), the inverse (0 for 0).
void fe25519_invert(fe25519& h, const fe25519& f);
// f^((p - 5) / 8), the root step of point decompression.
void fe25519_pow22523(fe25519& h, const fe25519& f);
// Swaps (or moves g into f) when flag is 1, leaves both when 0, by masks.
void fe25519_conditional_swap(fe25519& f, fe25519& g, uint64_t flag);
void fe25519_conditional_move(fe25519& f, const fe25519& g, uint64_t flag);
// The lowest bit of the reduced value (the "sign" of a coordinate).
int fe25519_is_negative(const fe25519& f);
int fe25519_is_zero(const fe25519& f);

} // namespace app
