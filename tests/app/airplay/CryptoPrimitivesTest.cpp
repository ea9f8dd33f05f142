#include "app/airplay/crypto/AesCtrStream.h"
#include "app/airplay/crypto/Ed25519.h"
#include "app/airplay/crypto/Ed25519Group.h"
#include "app/airplay/crypto/Sha512.h"
#include "app/airplay/crypto/X25519.h"

#include "CryptoTestBytes.h"

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

namespace app {

namespace {

using cryptotest::Bytes;
using cryptotest::fromHex;
using cryptotest::toHex;

Bytes opensslSha512(const Bytes& data)
{
    Bytes digest(64);
    unsigned int length = 0;
    EXPECT_EQ(EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha512(), nullptr), 1);
    return digest;
}

using PkeyPointer = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

PkeyPointer opensslEd25519(const Bytes& seed)
{
    return PkeyPointer(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()),
                       EVP_PKEY_free);
}

Bytes opensslEd25519Sign(const Bytes& seed, const Bytes& message)
{
    PkeyPointer key = opensslEd25519(seed);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    Bytes signature(64);
    size_t length = signature.size();
    EXPECT_EQ(EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()), 1);
    EXPECT_EQ(EVP_DigestSign(ctx.get(), signature.data(), &length, message.data(), message.size()), 1);
    return signature;
}

struct Ed25519Keys
{
    std::array<uint8_t, 32> publicKey;
    std::array<uint8_t, 64> privateForm;
};

Ed25519Keys keysFromSeed(const Bytes& seed)
{
    Ed25519Keys keys;
    ed25519_keypair_from_seed(keys.publicKey.data(), keys.privateForm.data(), seed.data());
    return keys;
}

Bytes sign(const Ed25519Keys& keys, const Bytes& message)
{
    Bytes signature(64);
    ed25519_sign_message(signature.data(), message.data(), message.size(), keys.publicKey.data(),
                         keys.privateForm.data());
    return signature;
}

int verify(const Bytes& signature, const Bytes& message, const uint8_t* publicKey)
{
    return ed25519_verify_message(signature.data(), message.data(), message.size(), publicKey);
}

struct SignatureVector
{
    const char* seed;
    const char* publicKey;
    const char* message;
    const char* signature;
};

// The published test vectors of the pure Ed25519 scheme.
const SignatureVector kSignatureVectors[] = {
    {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
     "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe"
     "24655141438e7a100b"},
    {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
     "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302a"
     "eeb00d291612bb0c00"},
    {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
     "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed2"
     "8dc027beceea1ec40a"},
};

} // namespace

TEST(Ed25519, PublishedVectorsAreReproducedFromTheirSeeds)
{
    for (const SignatureVector& vector : kSignatureVectors) {
        SCOPED_TRACE(vector.seed);
        const Bytes seed = fromHex(vector.seed);
        const Bytes message = fromHex(vector.message);
        const Ed25519Keys keys = keysFromSeed(seed);
        EXPECT_EQ(toHex(keys.publicKey.data(), 32), vector.publicKey);
        const Bytes seedHash = opensslSha512(seed);
        EXPECT_EQ(toHex(keys.privateForm.data() + 32, 32), toHex(seedHash.data() + 32, 32));
        const Bytes signature = sign(keys, message);
        EXPECT_EQ(toHex(signature), vector.signature);
        EXPECT_EQ(verify(signature, message, keys.publicKey.data()), 1);
    }
}

TEST(Ed25519, KeysAndSignaturesMatchOpenSslForRandomSeedsAndMessages)
{
    std::mt19937 random(25519);
    for (size_t length : {0, 1, 31, 64, 127, 128, 129, 1000}) {
        SCOPED_TRACE(length);
        const Bytes seed = cryptotest::randomBytes(random, 32);
        const Bytes message = cryptotest::randomBytes(random, length);
        const Ed25519Keys keys = keysFromSeed(seed);
        PkeyPointer reference = opensslEd25519(seed);
        Bytes referencePublic(32);
        size_t publicLength = 32;
        ASSERT_EQ(EVP_PKEY_get_raw_public_key(reference.get(), referencePublic.data(), &publicLength), 1);
        EXPECT_EQ(toHex(keys.publicKey.data(), 32), toHex(referencePublic));
        const Bytes signature = sign(keys, message);
        EXPECT_EQ(toHex(signature), toHex(opensslEd25519Sign(seed, message)));
        EXPECT_EQ(verify(signature, message, keys.publicKey.data()), 1);
    }
}

TEST(Ed25519, VerificationRejectsEveryChangedBit)
{
    std::mt19937 random(8032);
    const Ed25519Keys keys = keysFromSeed(cryptotest::randomBytes(random, 32));
    const Bytes message = cryptotest::randomBytes(random, 40);
    const Bytes signature = sign(keys, message);
    ASSERT_EQ(verify(signature, message, keys.publicKey.data()), 1);
    for (int bit = 0; bit < 8 * 40; bit += 7) {
        Bytes changed = message;
        changed[bit / 8] ^= uint8_t(1 << (bit % 8));
        EXPECT_EQ(verify(signature, changed, keys.publicKey.data()), 0) << "message bit " << bit;
    }
    for (int bit = 0; bit < 256; bit += 5) {
        Bytes changed = signature;
        changed[bit / 8] ^= uint8_t(1 << (bit % 8));
        EXPECT_EQ(verify(changed, message, keys.publicKey.data()), 0) << "R bit " << bit;
        std::array<uint8_t, 32> otherKey = keys.publicKey;
        otherKey[bit / 8] ^= uint8_t(1 << (bit % 8));
        EXPECT_EQ(verify(signature, message, otherKey.data()), 0) << "public key bit " << bit;
    }
}

TEST(Ed25519, SIsOnlyRequiredToStayBelowTwoToThe253)
{
    std::mt19937 random(253);
    BIGNUM* order = nullptr;
    ASSERT_GT(BN_hex2bn(&order, "1000000000000000000000000000000014def9dea2f79cd65812631a5cf5d3ed"), 0);
    std::unique_ptr<BIGNUM, decltype(&BN_free)> orderOwner(order, BN_free);
    // A signature whose S + L (OpenSSL's big numbers) stays below 2^253:
    // nearly all do.
    Ed25519Keys keys;
    Bytes message, signature;
    std::unique_ptr<BIGNUM, decltype(&BN_free)> s(BN_new(), BN_free);
    do {
        keys = keysFromSeed(cryptotest::randomBytes(random, 32));
        message = cryptotest::randomBytes(random, 12);
        signature = sign(keys, message);
        ASSERT_NE(BN_lebin2bn(signature.data() + 32, 32, s.get()), nullptr);
        ASSERT_EQ(BN_add(s.get(), s.get(), order), 1);
    } while (BN_num_bits(s.get()) > 253);
    Bytes raised = signature;
    ASSERT_EQ(BN_bn2lebinpad(s.get(), raised.data() + 32, 32), 32);
    EXPECT_EQ(verify(raised, message, keys.publicKey.data()), 1);

    // Any of bits 253-255 set is refused before anything is hashed.
    for (uint8_t top : {0x20, 0x40, 0x80, 0xFF}) {
        Bytes tooLarge = signature;
        tooLarge[63] = top;
        EXPECT_EQ(verify(tooLarge, message, keys.publicKey.data()), 0) << int(top);
    }
}

TEST(Ed25519, PublicKeysDecodeExactlyWhereTheCurveHasAPoint)
{
    // A y has a point when (y^2 - 1) / (d y^2 + 1) is a square modulo p;
    // OpenSSL's big numbers decide that independently (Euler's criterion).
    std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> bn(BN_CTX_new(), BN_CTX_free);
    BIGNUM *p = BN_new(), *d = BN_new(), *y = BN_new(), *u = BN_new(), *v = BN_new(), *t = BN_new();
    BIGNUM *exponent = BN_new(), *one = BN_new();
    BN_set_word(one, 1);
    BN_set_bit(p, 255);
    BN_sub_word(p, 19);
    // d = -121665 / 121666
    BN_set_word(t, 121666);
    BN_mod_inverse(t, t, p, bn.get());
    BN_set_word(d, 121665);
    BN_mod_mul(d, d, t, p, bn.get());
    BN_sub(d, p, d);
    BN_sub(exponent, p, one);
    BN_rshift1(exponent, exponent);
    int withPoint = 0, withoutPoint = 0;
    for (unsigned value = 0; value < 48; ++value) {
        BN_set_word(y, value);
        BN_mod_sqr(u, y, p, bn.get());
        BN_mod_mul(v, u, d, p, bn.get());
        BN_mod_add(v, v, one, p, bn.get());
        BN_mod_sub(u, u, one, p, bn.get());
        BN_mod_inverse(t, v, p, bn.get());
        BN_mod_mul(t, t, u, p, bn.get());
        const bool expected = BN_is_zero(t) || (BN_mod_exp(t, t, exponent, p, bn.get()), BN_is_one(t));
        uint8_t encoding[32] = {uint8_t(value)};
        ge25519 point;
        EXPECT_EQ(ge25519_decode(point, encoding), expected ? 1 : 0) << "y = " << value;
        if (expected) {
            ++withPoint;
            uint8_t again[32];
            ge25519_encode(again, point);
            EXPECT_EQ(toHex(again, 32), toHex(encoding, 32)) << "y = " << value;
        } else {
            ++withoutPoint;
        }
    }
    EXPECT_GT(withPoint, 0);
    EXPECT_GT(withoutPoint, 0);
    for (BIGNUM* n : {p, d, y, u, v, t, exponent, one}) {
        BN_free(n);
    }
}

TEST(X25519, PublishedVectorsHold)
{
    struct Case
    {
        const char* scalar;
        const char* u;
        const char* result;
    };
    const Case cases[] = {
        {"a546e36bf0527c9d3b16154b82465edd62144c0ac1fc5a18506a2244ba449ac4",
         "e6db6867583030db3594c1a424b15f7c726624ec26b3353b10a903a6d0ab1c4c",
         "c3da55379de9c6908e94ea4df28d084f32eccf03491c71f754b4075577a28552"},
        {"4b66e9d4d1b4673c5ad22691957d6af5c11b6421e0ea01d42ca4169e7918ba0d",
         "e5210f12786811d3f4b7959d0538ae2c31dbe7106fc03c3efc4cd549c715a493",
         "95cbde9476e8907d7aade45cb4b873f88b595a68799fa152e6f8f7647aac7957"},
        // The key agreement example: both public keys and the shared secret.
        {"77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a", nullptr,
         "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a"},
        {"5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb", nullptr,
         "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f"},
        {"77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a",
         "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f",
         "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742"},
        {"5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb",
         "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a",
         "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scalar);
        const Bytes scalar = fromHex(c.scalar);
        const Bytes u = c.u ? fromHex(c.u) : Bytes();
        Bytes result(32);
        x25519_multiply(result.data(), scalar.data(), c.u ? u.data() : nullptr);
        EXPECT_EQ(toHex(result), c.result);
    }
}

TEST(X25519, IteratedVectorHoldsAfterOneAndAThousandSteps)
{
    Bytes k = fromHex("0900000000000000000000000000000000000000000000000000000000000000");
    Bytes u = k;
    for (int i = 1; i <= 1000; ++i) {
        Bytes result(32);
        x25519_multiply(result.data(), k.data(), u.data());
        u = k;
        k = result;
        if (i == 1) {
            EXPECT_EQ(toHex(k), "422c8e7a6227d7bca1350b3e2bb7279f7897b87bb6854b783c60e80311ae3079");
        }
    }
    EXPECT_EQ(toHex(k), "684cf59ba83309552800ef566f2f4d3c1c3887c49360e3875f2eb94d99532c51");
}

TEST(X25519, InputsAreReadAsTheFunctionPromises)
{
    std::mt19937 random(7748);
    for (int round = 0; round < 8; ++round) {
        const Bytes scalar = cryptotest::randomBytes(random, 32);
        const Bytes scalarBefore = scalar;
        Bytes nine(32, 0);
        nine[0] = 9;
        Bytes withBase(32), withNine(32);
        x25519_multiply(withBase.data(), scalar.data(), nullptr);
        x25519_multiply(withNine.data(), scalar.data(), nine.data());
        EXPECT_EQ(toHex(withBase), toHex(withNine));
        EXPECT_EQ(toHex(scalar), toHex(scalarBefore));

        Bytes u = cryptotest::randomBytes(random, 32);
        Bytes uHigh = u;
        u[31] &= 0x7F;
        uHigh[31] |= 0x80;
        Bytes low(32), high(32);
        x25519_multiply(low.data(), scalar.data(), u.data());
        x25519_multiply(high.data(), scalar.data(), uHigh.data());
        EXPECT_EQ(toHex(low), toHex(high));
        EXPECT_EQ(low[31] & 0x80, 0);

        // OpenSSL agrees on the shared secret.
        PkeyPointer mine(EVP_PKEY_new_raw_private_key(EVP_PKEY_X25519, nullptr, scalar.data(), 32), EVP_PKEY_free);
        PkeyPointer theirs(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, u.data(), 32), EVP_PKEY_free);
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> derive(EVP_PKEY_CTX_new(mine.get(), nullptr),
                                                                           EVP_PKEY_CTX_free);
        Bytes reference(32);
        size_t length = 32;
        ASSERT_EQ(EVP_PKEY_derive_init(derive.get()), 1);
        ASSERT_EQ(EVP_PKEY_derive_set_peer_ex(derive.get(), theirs.get(), 0), 1);
        if (EVP_PKEY_derive(derive.get(), reference.data(), &length) == 1) {
            EXPECT_EQ(toHex(low), toHex(reference));
        }
    }
}

TEST(Sha512, DigestsMatchAcrossTheBlockBoundaries)
{
    uint8_t digest[64];
    const uint8_t abc[] = {'a', 'b', 'c'};
    ASSERT_EQ(sha512_digest(abc, 3, digest), 0);
    EXPECT_EQ(toHex(digest, 64), "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836b"
                                 "a3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
    std::mt19937 random(512);
    // 112 or more bytes left after the last full block take two final blocks.
    for (size_t length : {0, 1, 111, 112, 113, 127, 128, 129, 239, 240, 256, 1000}) {
        SCOPED_TRACE(length);
        Bytes message = cryptotest::randomBytes(random, length);
        message.reserve(1);
        ASSERT_EQ(sha512_digest(message.data(), length, digest), 0);
        EXPECT_EQ(toHex(digest, 64), toHex(opensslSha512(message)));
    }
}

TEST(Sha512, PiecesOfAnySizeGiveTheDigestOfTheWhole)
{
    std::mt19937 random(180);
    const Bytes message = cryptotest::randomBytes(random, 777);
    const Bytes expected = opensslSha512(message);
    for (int round = 0; round < 40; ++round) {
        sha512_state state;
        ASSERT_EQ(sha512_start(&state), 0);
        size_t offset = 0;
        while (offset < message.size()) {
            // Empty pieces, single bytes, partial and several whole blocks.
            size_t piece = random() % 300;
            if (random() % 4 == 0) {
                piece = random() % 2;
            }
            piece = std::min(piece, message.size() - offset);
            ASSERT_EQ(sha512_add(&state, message.data() + offset, piece), 0);
            offset += piece;
        }
        uint8_t digest[64];
        ASSERT_EQ(sha512_finish(&state, digest), 0);
        EXPECT_EQ(toHex(digest, 64), toHex(expected)) << "round " << round;
    }
}

TEST(Sha512, MissingOrDamagedArgumentsChangeNothing)
{
    uint8_t data[4] = {1, 2, 3, 4};
    uint8_t digest[64];
    std::memset(digest, 0xAA, sizeof digest);
    sha512_state state;
    EXPECT_EQ(sha512_start(nullptr), 1);
    ASSERT_EQ(sha512_start(&state), 0);
    EXPECT_EQ(sha512_add(nullptr, data, 4), 1);
    EXPECT_EQ(sha512_add(&state, nullptr, 0), 1);
    EXPECT_EQ(sha512_add(&state, data, 0), 0);
    EXPECT_EQ(state.buffered, 0u);
    EXPECT_EQ(sha512_finish(&state, nullptr), 1);
    EXPECT_EQ(sha512_finish(nullptr, digest), 1);
    EXPECT_EQ(sha512_digest(nullptr, 0, digest), 1);
    EXPECT_EQ(digest[0], 0xAA);

    sha512_state damaged = state;
    damaged.buffered = 129;
    EXPECT_EQ(sha512_add(&damaged, data, 4), 1);
    EXPECT_EQ(damaged.buffered, 129u);
    damaged.buffered = 128;
    EXPECT_EQ(sha512_finish(&damaged, digest), 1);
    EXPECT_EQ(digest[0], 0xAA);
}

namespace {

using StreamPointer = std::unique_ptr<aes_ctr_stream, decltype(&aes_ctr_stream_destroy)>;

StreamPointer startedStream(const Bytes& key, const Bytes& iv)
{
    StreamPointer stream(aes_ctr_stream_create(), aes_ctr_stream_destroy);
    EXPECT_NE(stream, nullptr);
    EXPECT_EQ(aes_ctr_stream_start(stream.get(), key.data(), iv.data()), 0);
    return stream;
}

Bytes encryptedBlock(const Bytes& key, const Bytes& block)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    Bytes out(16);
    int length = 0;
    EXPECT_EQ(EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr), 1);
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    EXPECT_EQ(EVP_EncryptUpdate(ctx.get(), out.data(), &length, block.data(), 16), 1);
    return out;
}

} // namespace

TEST(AesCtrStream, PublishedCounterModeVectorHolds)
{
    StreamPointer stream = startedStream(fromHex("2b7e151628aed2a6abf7158809cf4f3c"),
                                         fromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff"));
    Bytes data = fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    ASSERT_EQ(aes_ctr_stream_apply(stream.get(), data.data(), data.data(), data.size()), 0);
    EXPECT_EQ(toHex(data), "874d6191b620e3261bef6864990db6ce9806f66b7970fdff8617187bb9fffdff");
}

TEST(AesCtrStream, PiecesContinueOneKeystream)
{
    std::mt19937 random(128);
    const Bytes key = cryptotest::randomBytes(random, 16);
    const Bytes iv = cryptotest::randomBytes(random, 16);
    const Bytes plain = cryptotest::randomBytes(random, 5000);

    // OpenSSL's own counter mode in one call is the reference.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    Bytes expected(plain.size());
    int length = 0;
    ASSERT_EQ(EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ctr(), nullptr, key.data(), iv.data()), 1);
    ASSERT_EQ(EVP_EncryptUpdate(ctx.get(), expected.data(), &length, plain.data(), int(plain.size())), 1);

    for (size_t piece : {1, 5, 10, 16, 17, 1024, 5000}) {
        SCOPED_TRACE(piece);
        StreamPointer stream = startedStream(key, iv);
        Bytes out(plain.size());
        for (size_t offset = 0; offset < plain.size(); offset += piece) {
            const size_t n = std::min(piece, plain.size() - offset);
            ASSERT_EQ(aes_ctr_stream_apply(stream.get(), plain.data() + offset, out.data() + offset, n), 0);
        }
        EXPECT_EQ(toHex(out), toHex(expected));

        // The same operation in place on a fresh stream gives the input back.
        StreamPointer again = startedStream(key, iv);
        ASSERT_EQ(aes_ctr_stream_apply(again.get(), out.data(), out.data(), out.size()), 0);
        EXPECT_EQ(toHex(out), toHex(plain));
    }
}

TEST(AesCtrStream, TheWholeCounterBlockWrapsAround)
{
    const Bytes key = fromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes allOnes(16, 0xFF);
    StreamPointer stream = startedStream(key, allOnes);
    // Three bytes first, so the wrap happens in the middle of a later call.
    Bytes keystream(40, 0);
    ASSERT_EQ(aes_ctr_stream_apply(stream.get(), keystream.data(), keystream.data(), 3), 0);
    ASSERT_EQ(aes_ctr_stream_apply(stream.get(), keystream.data() + 3, keystream.data() + 3, 37), 0);
    Bytes one(16, 0);
    one[15] = 1;
    EXPECT_EQ(toHex(keystream.data(), 16), toHex(encryptedBlock(key, allOnes)));
    EXPECT_EQ(toHex(keystream.data() + 16, 16), toHex(encryptedBlock(key, Bytes(16, 0))));
    EXPECT_EQ(toHex(keystream.data() + 32, 8), toHex(encryptedBlock(key, one).data(), 8));
    EXPECT_EQ(stream->offset, 8u);
    EXPECT_EQ(toHex(stream->counter, 16), "00000000000000000000000000000002");
}

TEST(AesCtrStream, AStreamWithoutKeyRefusesData)
{
    StreamPointer stream(aes_ctr_stream_create(), aes_ctr_stream_destroy);
    uint8_t data[4] = {};
    EXPECT_EQ(aes_ctr_stream_apply(stream.get(), data, data, sizeof data), -1);
    EXPECT_EQ(aes_ctr_stream_apply(nullptr, data, data, sizeof data), -1);
    EXPECT_EQ(aes_ctr_stream_start(stream.get(), nullptr, data), -1);
}

} // namespace app
