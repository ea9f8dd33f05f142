#pragma once

#include "app/airplay/crypto/Curve25519Field.h"

#include <cstdint>

// The points of the Ed25519 curve -x^2 + y^2 = 1 + d x^2 y^2 and the scalar
// multiplications that signing and verification need.
namespace app {

// Extended coordinates: x = X/Z, y = Y/Z, x y = T/Z.
struct ge25519
{
    fe25519 X, Y, Z, T;
};

// 1 and the point, or 0 when the encoding names no point. y is taken modulo
// p; x = 0 with the sign bit set is accepted as x = 0.
int ge25519_decode(ge25519& point, const uint8_t* encoding);
void ge25519_encode(uint8_t* encoding, const ge25519& point);
void ge25519_negate(ge25519& h, const ge25519& point);
// scalar * B for a 32-byte little-endian scalar below 2^255, in constant time.
void ge25519_base_multiply(ge25519& h, const uint8_t* scalar);
// a * A + b * B for scalars below 2^256, in variable time.
void ge25519_double_multiply(ge25519& h, const uint8_t* a, const ge25519& A, const uint8_t* b);

} // namespace app
