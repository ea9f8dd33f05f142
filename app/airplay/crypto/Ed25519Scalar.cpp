#include "app/airplay/crypto/Ed25519Scalar.h"

namespace app {

namespace {

constexpr uint64_t kGroupOrder[4] = {0x5812631a5cf5d3edULL, 0x14def9dea2f79cd6ULL, 0, 0x1000000000000000ULL};
using uint128 = unsigned __int128;

// Reduces a number of 64-bit words, most significant bit first: r = 2r + bit,
// less L when that reaches L. Every step does the same work, so the time does
// not depend on the value.
void reduceWords(uint8_t* out, const uint64_t* words, int wordCount)
{
    uint64_t r[4] = {0, 0, 0, 0};
    for (int bit = 64 * wordCount - 1; bit >= 0; --bit) {
        const uint64_t incoming = (words[bit / 64] >> (bit % 64)) & 1;
        // r < L < 2^253, so doubling never leaves the four words.
        r[3] = (r[3] << 1) | (r[2] >> 63);
        r[2] = (r[2] << 1) | (r[1] >> 63);
        r[1] = (r[1] << 1) | (r[0] >> 63);
        r[0] = (r[0] << 1) | incoming;
        uint64_t difference[4];
        uint64_t borrow = 0;
        for (int i = 0; i < 4; ++i) {
            const uint128 d = uint128(r[i]) - kGroupOrder[i] - borrow;
            difference[i] = uint64_t(d);
            borrow = uint64_t(d >> 64) & 1;
        }
        const uint64_t keepDifference = borrow - 1; // all ones when r >= L
        for (int i = 0; i < 4; ++i) {
            r[i] = (difference[i] & keepDifference) | (r[i] & ~keepDifference);
        }
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 8; ++j) {
            out[8 * i + j] = uint8_t(r[i] >> (8 * j));
        }
    }
}

void loadWords(uint64_t* words, const uint8_t* bytes, int wordCount)
{
    for (int i = 0; i < wordCount; ++i) {
        uint64_t value = 0;
        for (int j = 7; j >= 0; --j) {
            value = (value << 8) | bytes[8 * i + j];
        }
        words[i] = value;
    }
}

} // namespace

void sc25519_reduce(uint8_t* out, const uint8_t* in)
{
    uint64_t words[8];
    loadWords(words, in, 8);
    reduceWords(out, words, 8);
}

void sc25519_muladd(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t* c)
{
    uint64_t x[4], y[4], z[4];
    loadWords(x, a, 4);
    loadWords(y, b, 4);
    loadWords(z, c, 4);
    // 2^256 * 2^256 + 2^256 fits in 9 words.
    uint64_t product[9] = {};
    for (int i = 0; i < 4; ++i) {
        uint64_t carry = 0;
        for (int j = 0; j < 4; ++j) {
            const uint128 t = uint128(x[i]) * y[j] + product[i + j] + carry;
            product[i + j] = uint64_t(t);
            carry = uint64_t(t >> 64);
        }
        product[i + 4] = carry;
    }
    uint64_t carry = 0;
    for (int i = 0; i < 9; ++i) {
        const uint128 t = uint128(product[i]) + (i < 4 ? z[i] : 0) + carry;
        product[i] = uint64_t(t);
        carry = uint64_t(t >> 64);
    }
    reduceWords(out, product, 9);
}

} // namespace app
