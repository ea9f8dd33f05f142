#include "app/airplay/crypto/X25519.h"

#include "app/airplay/crypto/Curve25519Field.h"

#include <cstring>

namespace app {

void x25519_multiply(uint8_t* result, const uint8_t* scalar, const uint8_t* u)
{
    uint8_t clamped[32];
    std::memcpy(clamped, scalar, 32);
    clamped[0] &= 0xF8;
    clamped[31] &= 0x3F;
    clamped[31] |= 0x40;

    fe25519 x1;
    if (u) {
        fe25519_from_bytes(x1, u);
    } else {
        fe25519_from_int(x1, 9);
    }
    fe25519 x2, z2, x3 = x1, z3;
    fe25519_one(x2);
    fe25519_zero(z2);
    fe25519_one(z3);

    // The Montgomery ladder over all 256 bits; bit 255 of the clamped scalar
    // is 0, so the extra first step changes nothing.
    uint64_t swap = 0;
    for (int t = 255; t >= 0; --t) {
        const uint64_t bit = (clamped[t / 8] >> (t % 8)) & 1;
        swap ^= bit;
        fe25519_conditional_swap(x2, x3, swap);
        fe25519_conditional_swap(z2, z3, swap);
        swap = bit;

        fe25519 a, aa, b, bb, e, c, d, da, cb, t0;
        fe25519_add(a, x2, z2);
        fe25519_square(aa, a);
        fe25519_sub(b, x2, z2);
        fe25519_square(bb, b);
        fe25519_sub(e, aa, bb);
        fe25519_add(c, x3, z3);
        fe25519_sub(d, x3, z3);
        fe25519_mul(da, d, a);
        fe25519_mul(cb, c, b);
        fe25519_add(t0, da, cb);
        fe25519_square(x3, t0);
        fe25519_sub(t0, da, cb);
        fe25519_square(t0, t0);
        fe25519_mul(z3, x1, t0);
        fe25519_mul(x2, aa, bb);
        fe25519_mul_small(t0, e, 121665);
        fe25519_add(t0, aa, t0);
        fe25519_mul(z2, e, t0);
    }
    fe25519_conditional_swap(x2, x3, swap);
    fe25519_conditional_swap(z2, z3, swap);

    fe25519_invert(z2, z2);
    fe25519_mul(x2, x2, z2);
    fe25519_to_bytes(result, x2);
}

} // namespace app
