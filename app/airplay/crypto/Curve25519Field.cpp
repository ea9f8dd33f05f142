#include "app/airplay/crypto/Curve25519Field.h"

namespace app {

namespace {

constexpr uint64_t kLimbMask = (uint64_t(1) << 51) - 1;
using uint128 = unsigned __int128;

uint64_t loadLittleEndian64(const uint8_t* p)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | p[i];
    }
    return value;
}

void carryWide(fe25519& h, uint128 r[5])
{
    for (int i = 0; i < 4; ++i) {
        r[i + 1] += uint64_t(r[i] >> 51);
        r[i] &= kLimbMask;
    }
    const uint64_t top = uint64_t(r[4] >> 51);
    r[4] &= kLimbMask;
    r[0] += uint128(top) * 19;
    r[1] += uint64_t(r[0] >> 51);
    r[0] &= kLimbMask;
    for (int i = 0; i < 5; ++i) {
        h.limb[i] = uint64_t(r[i]);
    }
}

void carryLimbs(fe25519& h)
{
    uint128 r[5];
    for (int i = 0; i < 5; ++i) {
        r[i] = h.limb[i];
    }
    carryWide(h, r);
}

void squareTimes(fe25519& h, const fe25519& f, int times)
{
    fe25519_square(h, f);
    for (int i = 1; i < times; ++i) {
        fe25519_square(h, h);
    }
}

// f^(2^250 - 1) and f^11, the common start of both exponent chains.
void powerChain(fe25519& power250, fe25519& power11, const fe25519& f)
{
    fe25519 t0, t1, t2;
    fe25519_square(t0, f);        // 2
    squareTimes(t1, t0, 2);       // 8
    fe25519_mul(t1, f, t1);       // 9
    fe25519_mul(power11, t0, t1); // 11
    fe25519_square(t0, power11);  // 22
    fe25519_mul(t0, t1, t0);      // 2^5 - 1
    squareTimes(t1, t0, 5);
    fe25519_mul(t0, t1, t0);      // 2^10 - 1
    squareTimes(t1, t0, 10);
    fe25519_mul(t1, t1, t0);      // 2^20 - 1
    squareTimes(t2, t1, 20);
    fe25519_mul(t1, t2, t1);      // 2^40 - 1
    squareTimes(t1, t1, 10);
    fe25519_mul(t0, t1, t0);      // 2^50 - 1
    squareTimes(t1, t0, 50);
    fe25519_mul(t1, t1, t0);      // 2^100 - 1
    squareTimes(t2, t1, 100);
    fe25519_mul(t1, t2, t1);      // 2^200 - 1
    squareTimes(t1, t1, 50);
    fe25519_mul(power250, t1, t0); // 2^250 - 1
}

} // namespace

void fe25519_zero(fe25519& h)
{
    h = fe25519{};
}

void fe25519_one(fe25519& h)
{
    fe25519_from_int(h, 1);
}

void fe25519_from_int(fe25519& h, uint32_t value)
{
    h = fe25519{};
    h.limb[0] = value;
}

void fe25519_from_bytes(fe25519& h, const uint8_t* bytes)
{
    const uint64_t w0 = loadLittleEndian64(bytes);
    const uint64_t w1 = loadLittleEndian64(bytes + 8);
    const uint64_t w2 = loadLittleEndian64(bytes + 16);
    const uint64_t w3 = loadLittleEndian64(bytes + 24);
    h.limb[0] = w0 & kLimbMask;
    h.limb[1] = ((w0 >> 51) | (w1 << 13)) & kLimbMask;
    h.limb[2] = ((w1 >> 38) | (w2 << 26)) & kLimbMask;
    h.limb[3] = ((w2 >> 25) | (w3 << 39)) & kLimbMask;
    h.limb[4] = (w3 >> 12) & kLimbMask;
}

void fe25519_to_bytes(uint8_t* bytes, const fe25519& f)
{
    fe25519 h = f;
    carryLimbs(h);
    carryLimbs(h);
    // Now h < 2p: adding 19 carries out of bit 255 exactly when h >= p.
    uint64_t q = (h.limb[0] + 19) >> 51;
    for (int i = 1; i < 5; ++i) {
        q = (h.limb[i] + q) >> 51;
    }
    h.limb[0] += 19 * q;
    for (int i = 0; i < 4; ++i) {
        h.limb[i + 1] += h.limb[i] >> 51;
        h.limb[i] &= kLimbMask;
    }
    h.limb[4] &= kLimbMask;
    const uint64_t w[4] = {
        h.limb[0] | (h.limb[1] << 51),
        (h.limb[1] >> 13) | (h.limb[2] << 38),
        (h.limb[2] >> 26) | (h.limb[3] << 25),
        (h.limb[3] >> 39) | (h.limb[4] << 12),
    };
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 8; ++j) {
            bytes[8 * i + j] = uint8_t(w[i] >> (8 * j));
        }
    }
}

void fe25519_add(fe25519& h, const fe25519& f, const fe25519& g)
{
    for (int i = 0; i < 5; ++i) {
        h.limb[i] = f.limb[i] + g.limb[i];
    }
    carryLimbs(h);
}

void fe25519_sub(fe25519& h, const fe25519& f, const fe25519& g)
{
    // Adding 4p keeps every limb positive for inputs below 2^52.
    constexpr uint64_t kFourPLow = (uint64_t(1) << 53) - 76;
    constexpr uint64_t kFourPHigh = (uint64_t(1) << 53) - 4;
    h.limb[0] = f.limb[0] + kFourPLow - g.limb[0];
    for (int i = 1; i < 5; ++i) {
        h.limb[i] = f.limb[i] + kFourPHigh - g.limb[i];
    }
    carryLimbs(h);
}

void fe25519_neg(fe25519& h, const fe25519& f)
{
    fe25519 zero;
    fe25519_zero(zero);
    fe25519_sub(h, zero, f);
}

void fe25519_mul(fe25519& h, const fe25519& f, const fe25519& g)
{
    const uint64_t* a = f.limb;
    const uint64_t* b = g.limb;
    const uint64_t b1 = 19 * b[1], b2 = 19 * b[2], b3 = 19 * b[3], b4 = 19 * b[4];
    uint128 r[5];
    r[0] = uint128(a[0]) * b[0] + uint128(a[1]) * b4 + uint128(a[2]) * b3 + uint128(a[3]) * b2 + uint128(a[4]) * b1;
    r[1] = uint128(a[0]) * b[1] + uint128(a[1]) * b[0] + uint128(a[2]) * b4 + uint128(a[3]) * b3 +
           uint128(a[4]) * b2;
    r[2] = uint128(a[0]) * b[2] + uint128(a[1]) * b[1] + uint128(a[2]) * b[0] + uint128(a[3]) * b4 +
           uint128(a[4]) * b3;
    r[3] = uint128(a[0]) * b[3] + uint128(a[1]) * b[2] + uint128(a[2]) * b[1] + uint128(a[3]) * b[0] +
           uint128(a[4]) * b4;
    r[4] = uint128(a[0]) * b[4] + uint128(a[1]) * b[3] + uint128(a[2]) * b[2] + uint128(a[3]) * b[1] +
           uint128(a[4]) * b[0];
    carryWide(h, r);
}

void fe25519_mul_small(fe25519& h, const fe25519& f, uint32_t factor)
{
    uint128 r[5];
    for (int i = 0; i < 5; ++i) {
        r[i] = uint128(f.limb[i]) * factor;
    }
    carryWide(h, r);
}

void fe25519_square(fe25519& h, const fe25519& f)
{
    fe25519_mul(h, f, f);
}

void fe25519_invert(fe25519& h, const fe25519& f)
{
    fe25519 power250, power11;
    powerChain(power250, power11, f);
    squareTimes(power250, power250, 5);
    fe25519_mul(h, power250, power11); // 2^255 - 21 = p - 2
}

void fe25519_pow22523(fe25519& h, const fe25519& f)
{
    fe25519 power250, power11;
    powerChain(power250, power11, f);
    squareTimes(power250, power250, 2);
    fe25519_mul(h, power250, f); // 2^252 - 3 = (p - 5) / 8
}

void fe25519_conditional_swap(fe25519& f, fe25519& g, uint64_t flag)
{
    const uint64_t mask = 0 - flag;
    for (int i = 0; i < 5; ++i) {
        const uint64_t x = (f.limb[i] ^ g.limb[i]) & mask;
        f.limb[i] ^= x;
        g.limb[i] ^= x;
    }
}

void fe25519_conditional_move(fe25519& f, const fe25519& g, uint64_t flag)
{
    const uint64_t mask = 0 - flag;
    for (int i = 0; i < 5; ++i) {
        f.limb[i] ^= (f.limb[i] ^ g.limb[i]) & mask;
    }
}

int fe25519_is_negative(const fe25519& f)
{
    uint8_t bytes[32];
    fe25519_to_bytes(bytes, f);
    return bytes[0] & 1;
}

int fe25519_is_zero(const fe25519& f)
{
    uint8_t bytes[32];
    fe25519_to_bytes(bytes, f);
    uint8_t any = 0;
    for (uint8_t b : bytes) {
        any |= b;
    }
    return any == 0;
}

} // namespace app
