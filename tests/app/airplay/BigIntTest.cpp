#include "app/airplay/crypto/BigInt.h"

#include "CryptoTestBytes.h"

#include <openssl/bn.h>

#include <gtest/gtest.h>

#include <memory>

namespace app {

namespace {

using cryptotest::Bytes;
using BnPointer = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

BnPointer newBn()
{
    return BnPointer(BN_new(), BN_free);
}

// OpenSSL's value of a big integer, read from its limbs (nothing consumed).
BnPointer bnOf(const _bigint* value)
{
    Bytes bytes(size_t(value->size) * 4);
    for (int i = 0; i < value->size; ++i) {
        for (int j = 0; j < 4; ++j) {
            bytes[bytes.size() - 1 - size_t(4 * i + j)] = uint8_t(value->limbs[i] >> (8 * j));
        }
    }
    return BnPointer(BN_bin2bn(bytes.data(), int(bytes.size()), nullptr), BN_free);
}

Bytes bytesOf(const BIGNUM* value)
{
    Bytes bytes(size_t(BN_num_bytes(value)));
    BN_bn2bin(value, bytes.data());
    return bytes;
}

_bigint* importBn(bigint_context* ctx, const BIGNUM* value)
{
    const Bytes bytes = bytesOf(value);
    return bigint_import(ctx, bytes.data(), int(bytes.size()));
}

// Values whose limbs favour the edges of the arithmetic (0, 1, the top bit,
// all ones) besides plain random limbs.
BnPointer edgyRandom(std::mt19937& random, int limbs)
{
    static const uint32_t kEdges[] = {0, 1, 0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu};
    Bytes bytes(size_t(limbs) * 4);
    for (int i = 0; i < limbs; ++i) {
        const uint32_t limb = random() % 3 == 0 ? kEdges[random() % 5] : uint32_t(random());
        for (int j = 0; j < 4; ++j) {
            bytes[size_t(4 * i + j)] = uint8_t(limb >> (8 * (3 - j)));
        }
    }
    return BnPointer(BN_bin2bn(bytes.data(), int(bytes.size()), nullptr), BN_free);
}

::testing::AssertionResult sameValue(const _bigint* value, const BIGNUM* expected)
{
    // Trimmed: the top limb is non-zero unless the value is one limb.
    if (value->size > 1 && value->limbs[value->size - 1] == 0) {
        return ::testing::AssertionFailure() << "untrimmed value of " << value->size << " limbs";
    }
    BnPointer actual = bnOf(value);
    if (BN_cmp(actual.get(), expected) == 0) {
        return ::testing::AssertionSuccess();
    }
    char* a = BN_bn2hex(actual.get());
    char* e = BN_bn2hex(expected);
    ::testing::AssertionResult failure = ::testing::AssertionFailure() << a << " != " << e;
    OPENSSL_free(a);
    OPENSSL_free(e);
    return failure;
}

class BigIntTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (int slot = 0; slot < kBigintModulusSlots; ++slot) {
            if (ctx->moduli[slot].m) {
                bigint_free_modulus(ctx, slot);
            }
        }
        // Destroying aborts when an operation left a value referenced.
        bigint_context_destroy(ctx);
    }

    bigint_context* ctx = bigint_context_create();
    std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> bn{BN_CTX_new(), BN_CTX_free};
    std::mt19937 random{2048};
};

} // namespace

TEST_F(BigIntTest, ImportAndExportAreBigEndian)
{
    const uint8_t one[] = {0, 0, 1};
    _bigint* value = bigint_import(ctx, one, 3);
    EXPECT_EQ(value->size, 1);
    EXPECT_EQ(value->limbs[0], 1u);
    uint8_t out[4] = {9, 9, 9, 9};
    bigint_export(ctx, value, out, 4);
    EXPECT_EQ(cryptotest::toHex(out, 4), "00000001");

    const uint8_t wide[] = {1, 2, 3, 4, 5, 6};
    value = bigint_import(ctx, wide, 6);
    EXPECT_EQ(value->size, 2);
    bigint_export(ctx, value, out, 4); // limbs that do not fit are dropped
    EXPECT_EQ(cryptotest::toHex(out, 4), "03040506");

    _bigint* zero = bigint_import(ctx, nullptr, 0);
    EXPECT_TRUE(sameValue(zero, newBn().get()));
    bigint_release(ctx, zero);
}

TEST_F(BigIntTest, ArithmeticAgreesWithOpenSsl)
{
    for (int round = 0; round < 300; ++round) {
        const int aLimbs = 1 + int(random() % 40);
        const int bLimbs = 1 + int(random() % 40);
        BnPointer a = edgyRandom(random, aLimbs);
        BnPointer b = edgyRandom(random, bLimbs);
        SCOPED_TRACE(round);
        BnPointer expected = newBn();

        BN_add(expected.get(), a.get(), b.get());
        _bigint* sum = bigint_add(ctx, importBn(ctx, a.get()), importBn(ctx, b.get()));
        EXPECT_TRUE(sameValue(sum, expected.get()));
        bigint_release(ctx, sum);

        BN_mul(expected.get(), a.get(), b.get(), bn.get());
        _bigint* product = bigint_multiply(ctx, importBn(ctx, a.get()), importBn(ctx, b.get()), 0, 0);
        EXPECT_TRUE(sameValue(product, expected.get()));
        bigint_release(ctx, product);

        BN_sqr(expected.get(), a.get(), bn.get());
        _bigint* square = bigint_square(ctx, importBn(ctx, a.get()));
        EXPECT_TRUE(sameValue(square, expected.get()));
        bigint_release(ctx, square);

        const uint32_t factor = uint32_t(random());
        BN_copy(expected.get(), a.get());
        BN_mul_word(expected.get(), factor);
        _bigint* scaled = bigint_int_multiply(ctx, importBn(ctx, a.get()), factor);
        EXPECT_TRUE(sameValue(scaled, expected.get()));
        bigint_release(ctx, scaled);

        const BIGNUM* larger = BN_cmp(a.get(), b.get()) >= 0 ? a.get() : b.get();
        const BIGNUM* smaller = larger == a.get() ? b.get() : a.get();
        BN_sub(expected.get(), larger, smaller);
        int borrow = -1;
        _bigint* difference =
            bigint_subtract(ctx, importBn(ctx, larger), importBn(ctx, smaller), &borrow);
        EXPECT_TRUE(sameValue(difference, expected.get()));
        EXPECT_EQ(borrow, 0);
        bigint_release(ctx, difference);

        if (BN_is_zero(b.get())) {
            continue;
        }
        BnPointer remainder = newBn();
        BN_div(expected.get(), remainder.get(), a.get(), b.get(), bn.get());
        _bigint* quotient = bigint_divide(ctx, importBn(ctx, a.get()), importBn(ctx, b.get()), 0);
        EXPECT_TRUE(sameValue(quotient, expected.get()));
        bigint_release(ctx, quotient);
        _bigint* rest = bigint_divide(ctx, importBn(ctx, a.get()), importBn(ctx, b.get()), 1);
        EXPECT_TRUE(sameValue(rest, remainder.get()));
        bigint_release(ctx, rest);
    }
}

TEST_F(BigIntTest, SharedAndPermanentArgumentsKeepTheirValues)
{
    const int liveBefore = ctx->live_count;
    BnPointer a = edgyRandom(random, 5);
    BnPointer b = edgyRandom(random, 3);
    _bigint* kept = importBn(ctx, a.get());
    _bigint* fixed = importBn(ctx, b.get());
    bigint_permanent(fixed);
    _bigint* sum = bigint_add(ctx, bigint_retain(kept), fixed);
    _bigint* other = bigint_subtract(ctx, fixed, bigint_from_int(ctx, 1), nullptr);
    EXPECT_TRUE(sameValue(kept, a.get()));
    EXPECT_TRUE(sameValue(fixed, b.get()));
    EXPECT_NE(sum, kept);
    for (_bigint* value : {kept, sum, other}) {
        bigint_release(ctx, value);
    }
    bigint_depermanent(fixed);
    bigint_release(ctx, fixed);
    EXPECT_EQ(ctx->live_count, liveBefore);
    EXPECT_GT(ctx->free_count, 0);
}

TEST_F(BigIntTest, ReductionAndPowersAgreeWithOpenSsl)
{
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const int k = 1 + int(random() % 24);
        BnPointer m = edgyRandom(random, k);
        if (BN_is_zero(m.get())) {
            continue;
        }
        bigint_set_modulus(ctx, importBn(ctx, m.get()), round % 3);
        bigint_select_modulus(ctx, round % 3);
        BnPointer expected = newBn();

        // Barrett's range (below b^2k) and beyond it.
        for (int xLimbs : {1, k, 2 * k, 2 * k + 3}) {
            BnPointer x = edgyRandom(random, xLimbs);
            BN_mod(expected.get(), x.get(), m.get(), bn.get());
            _bigint* reduced = bigint_barrett(ctx, importBn(ctx, x.get()));
            EXPECT_TRUE(sameValue(reduced, expected.get())) << xLimbs << " limbs modulo " << k;
            bigint_release(ctx, reduced);
        }

        BnPointer x = edgyRandom(random, k);
        BnPointer e = edgyRandom(random, 1 + int(random() % 3));
        BN_mod_exp(expected.get(), x.get(), e.get(), m.get(), bn.get());
        _bigint* power = bigint_mod_power(ctx, importBn(ctx, x.get()), importBn(ctx, e.get()));
        EXPECT_TRUE(sameValue(power, expected.get()));
        bigint_release(ctx, power);

        // Exponent 1 gives x mod m; exponent 0 gives 1 mod m.
        BN_mod(expected.get(), x.get(), m.get(), bn.get());
        power = bigint_mod_power(ctx, importBn(ctx, x.get()), bigint_from_int(ctx, 1));
        EXPECT_TRUE(sameValue(power, expected.get()));
        bigint_release(ctx, power);
        BN_set_word(expected.get(), BN_is_one(m.get()) ? 0 : 1);
        power = bigint_mod_power(ctx, importBn(ctx, x.get()), bigint_from_int(ctx, 0));
        EXPECT_TRUE(sameValue(power, expected.get()));
        bigint_release(ctx, power);
    }
}

TEST_F(BigIntTest, ChineseRemaindersGiveThePrivatePower)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        BnPointer p = newBn(), q = newBn(), n = newBn(), d = newBn(), x = newBn(), expected = newBn();
        ASSERT_EQ(BN_generate_prime_ex(p.get(), 512, 0, nullptr, nullptr, nullptr), 1);
        ASSERT_EQ(BN_generate_prime_ex(q.get(), 512, 0, nullptr, nullptr, nullptr), 1);
        BN_mul(n.get(), p.get(), q.get(), bn.get());
        BN_rand_range(d.get(), n.get());
        BN_rand_range(x.get(), n.get());
        BnPointer dP = newBn(), dQ = newBn(), qInv = newBn(), pLess = newBn(), qLess = newBn();
        BN_sub(pLess.get(), p.get(), BN_value_one());
        BN_sub(qLess.get(), q.get(), BN_value_one());
        BN_mod(dP.get(), d.get(), pLess.get(), bn.get());
        BN_mod(dQ.get(), d.get(), qLess.get(), bn.get());
        ASSERT_NE(BN_mod_inverse(qInv.get(), q.get(), p.get(), bn.get()), nullptr);
        BN_mod_exp(expected.get(), x.get(), d.get(), n.get(), bn.get());

        bigint_set_modulus(ctx, importBn(ctx, n.get()), 0);
        bigint_set_modulus(ctx, importBn(ctx, p.get()), 1);
        bigint_set_modulus(ctx, importBn(ctx, q.get()), 2);
        bigint_select_modulus(ctx, 0);
        _bigint* direct = bigint_mod_power(ctx, importBn(ctx, x.get()), importBn(ctx, d.get()));
        EXPECT_TRUE(sameValue(direct, expected.get()));
        bigint_release(ctx, direct);
        // Either prime may be the larger one.
        _bigint* viaCrt = bigint_crt(ctx, importBn(ctx, x.get()), importBn(ctx, dP.get()), importBn(ctx, dQ.get()),
                                     ctx->moduli[1].m, ctx->moduli[2].m, importBn(ctx, qInv.get()));
        EXPECT_TRUE(sameValue(viaCrt, expected.get()));
        EXPECT_EQ(ctx->current_slot, 1);
        bigint_release(ctx, viaCrt);
    }
}

TEST_F(BigIntTest, DivisionOfASmallerValueGivesItBack)
{
    _bigint* u = bigint_from_int(ctx, 7);
    _bigint* remainder = bigint_divide(ctx, u, bigint_from_int(ctx, 9), 1);
    EXPECT_EQ(remainder, u);
    EXPECT_EQ(remainder->limbs[0], 7u);
    bigint_release(ctx, remainder);
    _bigint* quotient = bigint_divide(ctx, bigint_from_int(ctx, 7), bigint_from_int(ctx, 9), 0);
    EXPECT_EQ(quotient->limbs[0], 0u);
    bigint_release(ctx, quotient);
}

TEST(BigIntMisuse, ReferenceMistakesStopTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            bigint_context* ctx = bigint_context_create();
            bigint_from_int(ctx, 1);
            bigint_context_destroy(ctx);
        },
        "bigint_context_destroy \\(bigint\\)");
    EXPECT_DEATH(
        {
            bigint_context* ctx = bigint_context_create();
            _bigint* value = bigint_from_int(ctx, 1);
            bigint_release(ctx, value);
            bigint_release(ctx, value);
        },
        "bigint_release \\(bigint\\)");
    EXPECT_DEATH(
        {
            bigint_context* ctx = bigint_context_create();
            _bigint* value = bigint_retain(bigint_from_int(ctx, 1));
            bigint_permanent(value);
        },
        "bigint_permanent \\(bigint\\)");
    EXPECT_DEATH(
        {
            bigint_context* ctx = bigint_context_create();
            bigint_depermanent(bigint_from_int(ctx, 1));
        },
        "bigint_depermanent \\(bigint\\)");
    EXPECT_DEATH(
        {
            bigint_context* ctx = bigint_context_create();
            bigint_divide(ctx, bigint_from_int(ctx, 1), bigint_from_int(ctx, 0), 0);
        },
        "bigint_divide \\(bigint\\)");
}

} // namespace app
