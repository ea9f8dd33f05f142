#include "app/airplay/crypto/Ed25519Group.h"

namespace app {

namespace {

// A point with z = 1 in the form additions want: (y + x, y - x, 2 d x y).
struct AffineAddend
{
    fe25519 yPlusX, yMinusX, xy2d;
};

// A point of any z in the same form: (Y + X, Y - X, Z, 2 d T).
struct ProjectiveAddend
{
    fe25519 yPlusX, yMinusX, Z, t2d;
};

struct CurveConstants
{
    fe25519 d, d2, sqrtMinusOne;
    ge25519 base;
    AffineAddend bytePositionMultiples[32][8]; // j * 256^i * B for j = 1..8
    AffineAddend oddBaseMultiples[8];          // B, 3B, ..., 15B
};

void setIdentity(ge25519& h)
{
    fe25519_zero(h.X);
    fe25519_one(h.Y);
    fe25519_one(h.Z);
    fe25519_zero(h.T);
}

void setIdentity(AffineAddend& h)
{
    fe25519_one(h.yPlusX);
    fe25519_one(h.yMinusX);
    fe25519_zero(h.xy2d);
}

// The sum from the shared products: A = (Y1 - X1)(y2 - x2), B = (Y1 + X1)(y2 + x2),
// C = T1 2d T2 and D = 2 Z1 Z2.
void combine(ge25519& h, const fe25519& a, const fe25519& b, const fe25519& c, const fe25519& d)
{
    fe25519 e, f, g, k;
    fe25519_sub(e, b, a);
    fe25519_sub(f, d, c);
    fe25519_add(g, d, c);
    fe25519_add(k, b, a);
    fe25519_mul(h.X, e, f);
    fe25519_mul(h.Y, g, k);
    fe25519_mul(h.T, e, k);
    fe25519_mul(h.Z, f, g);
}

// The products A, B and C of an addition (or, with subtract, of the
// addend's negation), from the addend's Y + X, Y - X and 2 d T.
void additionProducts(fe25519& a, fe25519& b, fe25519& c, const ge25519& p, const fe25519& yPlusX,
                      const fe25519& yMinusX, const fe25519& t2d, bool subtract)
{
    fe25519 t;
    fe25519_sub(t, p.Y, p.X);
    fe25519_mul(a, t, subtract ? yPlusX : yMinusX);
    fe25519_add(t, p.Y, p.X);
    fe25519_mul(b, t, subtract ? yMinusX : yPlusX);
    fe25519_mul(c, p.T, t2d);
    if (subtract) {
        fe25519_neg(c, c);
    }
}

void addAffine(ge25519& h, const ge25519& p, const AffineAddend& q, bool subtract)
{
    fe25519 a, b, c, d;
    additionProducts(a, b, c, p, q.yPlusX, q.yMinusX, q.xy2d, subtract);
    fe25519_add(d, p.Z, p.Z);
    combine(h, a, b, c, d);
}

void addProjective(ge25519& h, const ge25519& p, const ProjectiveAddend& q, bool subtract)
{
    fe25519 a, b, c, d;
    additionProducts(a, b, c, p, q.yPlusX, q.yMinusX, q.t2d, subtract);
    fe25519_mul(d, p.Z, q.Z);
    fe25519_add(d, d, d);
    combine(h, a, b, c, d);
}

void doublePoint(ge25519& h, const ge25519& p)
{
    fe25519 a, b, c, e, f, g, k, t;
    fe25519_square(a, p.X);
    fe25519_square(b, p.Y);
    fe25519_square(c, p.Z);
    fe25519_add(c, c, c);
    fe25519_add(k, a, b);
    fe25519_add(t, p.X, p.Y);
    fe25519_square(t, t);
    fe25519_sub(e, k, t);
    fe25519_sub(g, a, b);
    fe25519_add(f, c, g);
    fe25519_mul(h.X, e, f);
    fe25519_mul(h.Y, g, k);
    fe25519_mul(h.T, e, k);
    fe25519_mul(h.Z, f, g);
}

void toProjectiveAddend(ProjectiveAddend& h, const ge25519& p, const fe25519& d2)
{
    fe25519_add(h.yPlusX, p.Y, p.X);
    fe25519_sub(h.yMinusX, p.Y, p.X);
    h.Z = p.Z;
    fe25519_mul(h.t2d, p.T, d2);
}

void toAffineAddend(AffineAddend& h, const ge25519& p, const fe25519& d2)
{
    fe25519 zInverse, x, y, xy;
    fe25519_invert(zInverse, p.Z);
    fe25519_mul(x, p.X, zInverse);
    fe25519_mul(y, p.Y, zInverse);
    fe25519_add(h.yPlusX, y, x);
    fe25519_sub(h.yMinusX, y, x);
    fe25519_mul(xy, x, y);
    fe25519_mul(h.xy2d, xy, d2);
}

int decodeWithConstants(ge25519& point, const uint8_t* encoding, const fe25519& d, const fe25519& sqrtMinusOne)
{
    fe25519 u, v, v3, vxx, check;
    fe25519_from_bytes(point.Y, encoding);
    fe25519_one(point.Z);
    fe25519_square(u, point.Y);
    fe25519_mul(v, u, d);
    fe25519_sub(u, u, point.Z); // u = y^2 - 1
    fe25519_add(v, v, point.Z); // v = d y^2 + 1

    // x = u v^3 (u v^7)^((p - 5) / 8)
    fe25519_square(v3, v);
    fe25519_mul(v3, v3, v);
    fe25519_square(point.X, v3);
    fe25519_mul(point.X, point.X, v);
    fe25519_mul(point.X, point.X, u);
    fe25519_pow22523(point.X, point.X);
    fe25519_mul(point.X, point.X, v3);
    fe25519_mul(point.X, point.X, u);

    fe25519_square(vxx, point.X);
    fe25519_mul(vxx, vxx, v);
    fe25519_sub(check, vxx, u);
    if (!fe25519_is_zero(check)) {
        fe25519_add(check, vxx, u);
        if (!fe25519_is_zero(check)) {
            return 0;
        }
        fe25519_mul(point.X, point.X, sqrtMinusOne);
    }
    if (fe25519_is_negative(point.X) != (encoding[31] >> 7)) {
        fe25519_neg(point.X, point.X);
    }
    fe25519_mul(point.T, point.X, point.Y);
    return 1;
}

CurveConstants makeCurveConstants()
{
    CurveConstants constants;
    // d = -121665 / 121666
    fe25519 numerator, denominator;
    fe25519_from_int(numerator, 121665);
    fe25519_neg(numerator, numerator);
    fe25519_from_int(denominator, 121666);
    fe25519_invert(denominator, denominator);
    fe25519_mul(constants.d, numerator, denominator);
    fe25519_add(constants.d2, constants.d, constants.d);

    // sqrt(-1) = 2^((p - 1) / 4) = 2^(2^253 - 5): 2 raised to (2^252 - 3), squared, times 2.
    fe25519 two;
    fe25519_from_int(two, 2);
    fe25519_pow22523(constants.sqrtMinusOne, two);
    fe25519_square(constants.sqrtMinusOne, constants.sqrtMinusOne);
    fe25519_mul(constants.sqrtMinusOne, constants.sqrtMinusOne, two);

    // The base point is the one with y = 4/5 and even x.
    uint8_t baseEncoding[32];
    baseEncoding[0] = 0x58;
    for (int i = 1; i < 32; ++i) {
        baseEncoding[i] = 0x66;
    }
    decodeWithConstants(constants.base, baseEncoding, constants.d, constants.sqrtMinusOne);

    ge25519 position = constants.base;
    for (int i = 0; i < 32; ++i) {
        ProjectiveAddend step;
        toProjectiveAddend(step, position, constants.d2);
        ge25519 multiple = position;
        for (int j = 0; j < 8; ++j) {
            toAffineAddend(constants.bytePositionMultiples[i][j], multiple, constants.d2);
            addProjective(multiple, multiple, step, false);
        }
        for (int k = 0; k < 8; ++k) {
            doublePoint(position, position);
        }
    }

    ge25519 twiceBase, odd = constants.base;
    doublePoint(twiceBase, constants.base);
    ProjectiveAddend twiceBaseAddend;
    toProjectiveAddend(twiceBaseAddend, twiceBase, constants.d2);
    for (int j = 0; j < 8; ++j) {
        toAffineAddend(constants.oddBaseMultiples[j], odd, constants.d2);
        addProjective(odd, odd, twiceBaseAddend, false);
    }
    return constants;
}

// Computed once, on first use, and only read afterwards.
const CurveConstants& curveConstants()
{
    static const CurveConstants constants = makeCurveConstants();
    return constants;
}

uint64_t equalMask(uint32_t a, uint32_t b)
{
    const uint32_t difference = a ^ b;
    return uint64_t((uint64_t(difference) - 1) >> 63);
}

// entries[|digit| - 1], negated for a negative digit, the identity for 0,
// chosen by masks.
void selectAddend(AffineAddend& h, const AffineAddend* entries, int8_t digit)
{
    const uint32_t negative = uint32_t(uint8_t(digit) >> 7);
    const uint32_t magnitude = uint32_t(digit) * (1 - 2 * negative);
    setIdentity(h);
    for (uint32_t j = 0; j < 8; ++j) {
        const uint64_t match = equalMask(magnitude, j + 1);
        fe25519_conditional_move(h.yPlusX, entries[j].yPlusX, match);
        fe25519_conditional_move(h.yMinusX, entries[j].yMinusX, match);
        fe25519_conditional_move(h.xy2d, entries[j].xy2d, match);
    }
    AffineAddend negated;
    negated.yPlusX = h.yMinusX;
    negated.yMinusX = h.yPlusX;
    fe25519_neg(negated.xy2d, h.xy2d);
    fe25519_conditional_move(h.yPlusX, negated.yPlusX, negative);
    fe25519_conditional_move(h.yMinusX, negated.yMinusX, negative);
    fe25519_conditional_move(h.xy2d, negated.xy2d, negative);
}

// Digits of sliding windows: odd values from -15 to 15 with at least four
// zeros between two of them, sum digit[i] 2^i = the scalar.
void slidingWindowDigits(int8_t* digits, const uint8_t* scalar)
{
    for (int i = 0; i < 256; ++i) {
        digits[i] = int8_t((scalar[i / 8] >> (i % 8)) & 1);
    }
    for (int i = 0; i < 256; ++i) {
        if (!digits[i]) {
            continue;
        }
        for (int b = 1; b <= 6 && i + b < 256; ++b) {
            if (!digits[i + b]) {
                continue;
            }
            const int shifted = digits[i + b] << b;
            if (digits[i] + shifted <= 15) {
                digits[i] = int8_t(digits[i] + shifted);
                digits[i + b] = 0;
            } else if (digits[i] - shifted >= -15) {
                digits[i] = int8_t(digits[i] - shifted);
                for (int k = i + b; k < 256; ++k) {
                    if (!digits[k]) {
                        digits[k] = 1;
                        break;
                    }
                    digits[k] = 0;
                }
            } else {
                break;
            }
        }
    }
}

} // namespace

int ge25519_decode(ge25519& point, const uint8_t* encoding)
{
    const CurveConstants& constants = curveConstants();
    return decodeWithConstants(point, encoding, constants.d, constants.sqrtMinusOne);
}

void ge25519_encode(uint8_t* encoding, const ge25519& point)
{
    fe25519 zInverse, x, y;
    fe25519_invert(zInverse, point.Z);
    fe25519_mul(x, point.X, zInverse);
    fe25519_mul(y, point.Y, zInverse);
    fe25519_to_bytes(encoding, y);
    encoding[31] = uint8_t(encoding[31] ^ (fe25519_is_negative(x) << 7));
}

void ge25519_negate(ge25519& h, const ge25519& point)
{
    fe25519_neg(h.X, point.X);
    h.Y = point.Y;
    h.Z = point.Z;
    fe25519_neg(h.T, point.T);
}

void ge25519_base_multiply(ge25519& h, const uint8_t* scalar)
{
    const CurveConstants& constants = curveConstants();
    // 64 signed digits from -8 to 8: scalar = sum digit[i] 16^i.
    int8_t digits[64];
    for (int i = 0; i < 32; ++i) {
        digits[2 * i] = int8_t(scalar[i] & 15);
        digits[2 * i + 1] = int8_t(scalar[i] >> 4);
    }
    int8_t carry = 0;
    for (int i = 0; i < 63; ++i) {
        digits[i] = int8_t(digits[i] + carry);
        carry = int8_t((digits[i] + 8) >> 4);
        digits[i] = int8_t(digits[i] - (carry << 4));
    }
    digits[63] = int8_t(digits[63] + carry);

    // Odd digits first, times 16 by four doublings, then the even digits.
    AffineAddend addend;
    setIdentity(h);
    for (int i = 1; i < 64; i += 2) {
        selectAddend(addend, constants.bytePositionMultiples[i / 2], digits[i]);
        addAffine(h, h, addend, false);
    }
    for (int k = 0; k < 4; ++k) {
        doublePoint(h, h);
    }
    for (int i = 0; i < 64; i += 2) {
        selectAddend(addend, constants.bytePositionMultiples[i / 2], digits[i]);
        addAffine(h, h, addend, false);
    }
}

void ge25519_double_multiply(ge25519& h, const uint8_t* a, const ge25519& A, const uint8_t* b)
{
    const CurveConstants& constants = curveConstants();
    int8_t aDigits[256], bDigits[256];
    slidingWindowDigits(aDigits, a);
    slidingWindowDigits(bDigits, b);

    ProjectiveAddend oddMultiples[8]; // A, 3A, ..., 15A
    ge25519 twiceA, odd = A;
    doublePoint(twiceA, A);
    ProjectiveAddend twiceAAddend;
    toProjectiveAddend(twiceAAddend, twiceA, constants.d2);
    for (int j = 0; j < 8; ++j) {
        toProjectiveAddend(oddMultiples[j], odd, constants.d2);
        addProjective(odd, odd, twiceAAddend, false);
    }

    setIdentity(h);
    int top = 255;
    while (top >= 0 && !aDigits[top] && !bDigits[top]) {
        --top;
    }
    for (int i = top; i >= 0; --i) {
        doublePoint(h, h);
        if (aDigits[i]) {
            addProjective(h, h, oddMultiples[(aDigits[i] < 0 ? -aDigits[i] : aDigits[i]) / 2], aDigits[i] < 0);
        }
        if (bDigits[i]) {
            addAffine(h, h, constants.oddBaseMultiples[(bDigits[i] < 0 ? -bDigits[i] : bDigits[i]) / 2],
                      bDigits[i] < 0);
        }
    }
}

} // namespace app
