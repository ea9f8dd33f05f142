#include "app/airplay/crypto/RsaKey.h"

#include "app/airplay/crypto/ModuleAssertion.h"
#include "app/airplay/crypto/RsaPemReader.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace app {

namespace {

constexpr char kRsaKeyModule[] = "rsakey";
// MGF1 makes at most this many SHA-1 digests.
constexpr int kRsaMgf1MaxDigests = 25;
// SHA-1 of the empty label.
constexpr uint8_t kRsaOaepEmptyLabelHash[kRsaOaepHashSize] = {
    0xda, 0x39, 0xa3, 0xee, 0x5e, 0x6b, 0x4b, 0x0d, 0x32, 0x55,
    0xbf, 0xef, 0x95, 0x60, 0x18, 0x90, 0xaf, 0xd8, 0x07, 0x09,
};
// The leading zero, the label hash and the separator around the message.
constexpr int kRsaOaepShortestBlock = 2 * kRsaOaepHashSize + 2;

bool byteStringGiven(const uint8_t* bytes, int length)
{
    return bytes && length > 0;
}

_bigint* importPermanent(bigint_context* ctx, const uint8_t* bytes, int length)
{
    _bigint* value = bigint_import(ctx, bytes, length);
    bigint_permanent(value);
    return value;
}

void releasePermanent(bigint_context* ctx, _bigint* value)
{
    bigint_depermanent(value);
    bigint_release(ctx, value);
}

bool allZero(const uint8_t* bytes, int length)
{
    for (int i = 0; i < length; ++i) {
        if (bytes[i]) {
            return false;
        }
    }
    return true;
}

// Raises a key-length block to the private exponent, in place.
void privatePowerOfBlock(rsakey_s* key, uint8_t* block)
{
    _bigint* result = rsakey_private_power(key, bigint_import(key->context, block, key->keylen));
    bigint_export(key->context, result, block, key->keylen);
}

struct PemIntegers
{
    uint8_t* bytes[8] = {};
    int lengths[8] = {};

    ~PemIntegers()
    {
        for (uint8_t* b : bytes) {
            std::free(b);
        }
    }
};

} // namespace

rsakey_s* rsakey_load_pem(const char* pem)
{
    rsa_pem_s* reader = rsa_pem_open(pem);
    if (!reader) {
        return nullptr;
    }
    // modulus, public exponent, private exponent, p, q, dP, dQ, qInv
    PemIntegers integers;
    for (int i = 0; i < 8; ++i) {
        const int length = rsa_pem_next_integer(reader, &integers.bytes[i]);
        integers.lengths[i] = length > 0 ? length : 0;
    }
    rsa_pem_close(reader);
    if (!integers.bytes[0] || !integers.bytes[1] || !integers.bytes[2]) {
        return nullptr;
    }
    const auto& b = integers.bytes;
    const auto& l = integers.lengths;
    return rsakey_create(b[0], l[0], b[1], l[1], b[2], l[2], b[3], l[3], b[4], l[4], b[5], l[5], b[6], l[6], b[7],
                         l[7]);
}

rsakey_s* rsakey_create(const uint8_t* modulus, int modulusLength, const uint8_t* publicExponent,
                        int publicExponentLength, const uint8_t* privateExponent, int privateExponentLength,
                        const uint8_t* p, int pLength, const uint8_t* q, int qLength, const uint8_t* dP,
                        int dPLength, const uint8_t* dQ, int dQLength, const uint8_t* qInv, int qInvLength)
{
    if (!byteStringGiven(modulus, modulusLength) || modulusLength > kRsaKeyMaxModulusBytes ||
        allZero(modulus, modulusLength) || !publicExponent || !privateExponent) {
        return nullptr;
    }
    // No part of a key is longer than its modulus; this also bounds the work
    // that a damaged key can cause.
    for (int length : {publicExponentLength, privateExponentLength, pLength, qLength, dPLength, dQLength, qInvLength}) {
        if (length < 0 || length > modulusLength) {
            return nullptr;
        }
    }
    const bool useCrt = byteStringGiven(p, pLength) && byteStringGiven(q, qLength) && byteStringGiven(dP, dPLength) &&
                        byteStringGiven(dQ, dQLength) && byteStringGiven(qInv, qInvLength);
    if (useCrt && (allZero(p, pLength) || allZero(q, qLength))) {
        return nullptr;
    }
    auto* key = static_cast<rsakey_s*>(std::calloc(1, sizeof(rsakey_s)));
    if (!key) {
        return nullptr;
    }
    key->codec = base64_create(nullptr, 0, 0);
    key->context = bigint_context_create();
    if (!key->codec || !key->context) {
        base64_destroy(key->codec);
        if (key->context) {
            bigint_context_destroy(key->context);
        }
        std::free(key);
        return nullptr;
    }
    int leadingZeros = 0;
    while (modulus[leadingZeros] == 0) {
        ++leadingZeros;
    }
    key->keylen = modulusLength - leadingZeros;

    bigint_context* ctx = key->context;
    bigint_set_modulus(ctx, bigint_import(ctx, modulus, modulusLength), 0);
    key->n = ctx->moduli[0].m;
    key->e = importPermanent(ctx, publicExponent, publicExponentLength);
    key->d = importPermanent(ctx, privateExponent, privateExponentLength);
    if (useCrt) {
        bigint_set_modulus(ctx, bigint_import(ctx, p, pLength), 1);
        bigint_set_modulus(ctx, bigint_import(ctx, q, qLength), 2);
        key->p = ctx->moduli[1].m;
        key->q = ctx->moduli[2].m;
        key->dP = importPermanent(ctx, dP, dPLength);
        key->dQ = importPermanent(ctx, dQ, dQLength);
        key->qInv = importPermanent(ctx, qInv, qInvLength);
        key->use_crt = 1;
    }
    return key;
}

void rsakey_destroy(rsakey_s* key)
{
    if (!key) {
        return;
    }
    bigint_context* ctx = key->context;
    bigint_free_modulus(ctx, 0);
    releasePermanent(ctx, key->e);
    releasePermanent(ctx, key->d);
    if (key->use_crt) {
        bigint_free_modulus(ctx, 1);
        bigint_free_modulus(ctx, 2);
        releasePermanent(ctx, key->dP);
        releasePermanent(ctx, key->dQ);
        releasePermanent(ctx, key->qInv);
    }
    bigint_context_destroy(ctx);
    base64_destroy(key->codec);
    std::free(key);
}

_bigint* rsakey_private_power(rsakey_s* key, _bigint* message)
{
    requireArgument(key && message, "rsakey_private_power", kRsaKeyModule);
    if (key->use_crt) {
        return bigint_crt(key->context, message, key->dP, key->dQ, key->p, key->q, key->qInv);
    }
    bigint_select_modulus(key->context, 0);
    return bigint_mod_power(key->context, message, key->d);
}

int rsakey_sign(rsakey_s* key, char* out, int outSize, const char* base64Input, const uint8_t* first,
                int firstLength, const uint8_t* second, int secondLength)
{
    requireArgument(key, "rsakey_sign", kRsaKeyModule);
    if (!out || outSize < base64_encoded_length(key->codec, key->keylen)) {
        return -1;
    }
    if (firstLength < 0 || secondLength < 0 || (firstLength > 0 && !first) || (secondLength > 0 && !second)) {
        return -3;
    }
    uint8_t* input = nullptr;
    const int inputLength = rsakey_base64_decode(key, &input, base64Input);
    if (inputLength < 0) {
        return -2;
    }
    const long long dataLength = (long long)inputLength + firstLength + secondLength;
    const long long fieldLength = dataLength > 32 ? dataLength : 32;
    // The data field is at least 32 bytes, which a very short key cannot hold.
    if (dataLength > key->keylen - 11 || fieldLength + 3 > key->keylen) {
        std::free(input);
        return -3;
    }
    std::vector<uint8_t> block(size_t(key->keylen), 0);
    block[1] = 0x01;
    const size_t padding = size_t(key->keylen - fieldLength - 3);
    std::memset(block.data() + 2, 0xFF, padding);
    uint8_t* data = block.data() + 3 + padding;
    if (inputLength > 0) {
        std::memcpy(data, input, size_t(inputLength));
    }
    if (firstLength > 0) {
        std::memcpy(data + inputLength, first, size_t(firstLength));
    }
    if (secondLength > 0) {
        std::memcpy(data + inputLength + firstLength, second, size_t(secondLength));
    }
    std::free(input);
    privatePowerOfBlock(key, block.data());
    base64_encode(key->codec, out, block.data(), key->keylen);
    return 0;
}

int rsakey_decrypt(rsakey_s* key, uint8_t* out, int outSize, const char* base64Text)
{
    requireArgument(key, "rsakey_decrypt", kRsaKeyModule);
    if (!out || !base64Text) {
        return -1;
    }
    uint8_t* cipherText = nullptr;
    const int cipherLength = rsakey_base64_decode(key, &cipherText, base64Text);
    if (cipherLength < 0) {
        return -2;
    }
    const int k = key->keylen;
    if (cipherLength > k || k < kRsaOaepShortestBlock) {
        std::free(cipherText);
        return -2;
    }
    std::vector<uint8_t> em(size_t(k), 0);
    std::memcpy(em.data() + (k - cipherLength), cipherText, size_t(cipherLength));
    std::free(cipherText);
    privatePowerOfBlock(key, em.data());

    constexpr int h = kRsaOaepHashSize;
    uint8_t seedMask[h];
    std::vector<uint8_t> dbMask(size_t(k - h - 1));
    rsakey_mgf1(seedMask, em.data() + h + 1, k - h - 1, h);
    for (int i = 0; i < h; ++i) {
        em[1 + i] ^= seedMask[i];
    }
    rsakey_mgf1(dbMask.data(), em.data() + 1, h, k - h - 1);
    for (int i = 0; i < k - h - 1; ++i) {
        em[h + 1 + i] ^= dbMask[i];
    }

    // The block must start with a zero byte and the empty label's hash, and
    // the message follows the first non-zero byte behind it, which must be 1.
    // Every block takes the same steps, so that the time shows nothing of
    // which check failed.
    unsigned bad = em[0];
    bad |= unsigned(CRYPTO_memcmp(em.data() + h + 1, kRsaOaepEmptyLabelHash, h) != 0);
    int separator = -1;
    for (int i = 2 * h + 1; i < k; ++i) {
        const bool first = separator < 0 && em[i] != 0;
        separator = first ? i : separator;
    }
    bad |= unsigned(separator < 0);
    bad |= unsigned(separator >= 0 && em[size_t(separator)] != 0x01);
    if (bad) {
        return -2;
    }
    const int messageLength = k - separator - 1;
    if (messageLength > outSize) {
        return -5;
    }
    std::memcpy(out, em.data() + separator + 1, size_t(messageLength));
    return messageLength;
}

int rsakey_base64_decode(rsakey_s* key, uint8_t** out, const char* base64Text)
{
    requireArgument(key, "rsakey_base64_decode", kRsaKeyModule);
    if (!out || !base64Text) {
        return -1;
    }
    const size_t length = std::strlen(base64Text);
    if (length > size_t(INT32_MAX / 2)) {
        return kBase64BadLength;
    }
    return base64_decode(key->codec, out, base64Text, int(length));
}

int rsakey_parseiv(rsakey_s* key, uint8_t* out, int outSize, const char* base64Text)
{
    requireArgument(key, "rsakey_parseiv", kRsaKeyModule);
    if (!out) {
        return -1;
    }
    uint8_t* bytes = nullptr;
    const int length = rsakey_base64_decode(key, &bytes, base64Text);
    if (length < 0) {
        return -1;
    }
    if (length > outSize) {
        std::free(bytes);
        return -2;
    }
    std::memcpy(out, bytes, size_t(length));
    std::free(bytes);
    return length;
}

int rsakey_mgf1(uint8_t* mask, const uint8_t* seed, int seedLength, int maskLength)
{
    if (maskLength <= 0) {
        return 0;
    }
    constexpr int h = kRsaOaepHashSize;
    const int digests = (maskLength + h - 1) / h;
    if (digests > kRsaMgf1MaxDigests || !mask || !seed || seedLength < 0) {
        return -1;
    }
    std::vector<uint8_t> input(size_t(seedLength) + 4);
    if (seedLength > 0) {
        std::memcpy(input.data(), seed, size_t(seedLength));
    }
    for (int counter = 0; counter < digests; ++counter) {
        uint8_t* c = input.data() + seedLength;
        c[0] = uint8_t(counter >> 24);
        c[1] = uint8_t(counter >> 16);
        c[2] = uint8_t(counter >> 8);
        c[3] = uint8_t(counter);
        uint8_t digest[EVP_MAX_MD_SIZE];
        if (EVP_Digest(input.data(), input.size(), digest, nullptr, EVP_sha1(), nullptr) != 1) {
            return -1;
        }
        const int piece = maskLength - counter * h < h ? maskLength - counter * h : h;
        std::memcpy(mask + counter * h, digest, size_t(piece));
    }
    return 0;
}

} // namespace app
