#include "app/airplay/crypto/ReceiverKeyFile.h"
#include "app/airplay/crypto/RsaKey.h"
#include "app/airplay/crypto/RsaPemReader.h"

#include "CryptoTestBytes.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace app {

namespace {

using cryptotest::Bytes;
using cryptotest::toHex;
using RsaKeyPointer = std::unique_ptr<rsakey_s, decltype(&rsakey_destroy)>;
using OpenSslKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

constexpr char kBeginLine[] = "-----BEGIN RSA PRIVATE KEY-----";
constexpr char kEndLine[] = "-----END RSA PRIVATE KEY-----";

// One key for the whole program: making a 2048-bit key takes a while.
const QByteArray& sharedKeyText()
{
    static const QByteArray text = ReceiverKeyFile::generatePemText();
    return text;
}

QByteArray derOf(const QByteArray& oneLineText)
{
    const qsizetype begin = oneLineText.indexOf(kBeginLine) + qsizetype(sizeof kBeginLine - 1);
    return QByteArray::fromBase64(oneLineText.mid(begin, oneLineText.indexOf(kEndLine) - begin));
}

// The same key as ordinary PEM text: the begin line, 64-character lines, the end line.
QByteArray multiLineText(const QByteArray& oneLineText)
{
    const QByteArray body = derOf(oneLineText).toBase64();
    QByteArray text = QByteArray(kBeginLine) + '\n';
    for (qsizetype i = 0; i < body.size(); i += 64) {
        text += body.mid(i, 64) + '\n';
    }
    return text + kEndLine + '\n';
}

OpenSslKey openSslKey(const QByteArray& oneLineText)
{
    const QByteArray der = derOf(oneLineText);
    const auto* p = reinterpret_cast<const unsigned char*>(der.constData());
    return OpenSslKey(d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, long(der.size())), EVP_PKEY_free);
}

// The key's raw public (encrypt) or private (decrypt) operation on a 256-byte block.
Bytes rawRsa(EVP_PKEY* key, const Bytes& block, bool privateOperation)
{
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key, nullptr),
                                                                   EVP_PKEY_CTX_free);
    Bytes out(512);
    size_t length = out.size();
    if (privateOperation) {
        EXPECT_EQ(EVP_PKEY_decrypt_init(ctx.get()), 1);
    } else {
        EXPECT_EQ(EVP_PKEY_encrypt_init(ctx.get()), 1);
    }
    EXPECT_EQ(EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_NO_PADDING), 1);
    const int result = privateOperation
                           ? EVP_PKEY_decrypt(ctx.get(), out.data(), &length, block.data(), block.size())
                           : EVP_PKEY_encrypt(ctx.get(), out.data(), &length, block.data(), block.size());
    EXPECT_EQ(result, 1);
    out.resize(length);
    return out;
}

std::string base64Unpadded(const Bytes& bytes)
{
    QByteArray text = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
                          .toBase64(QByteArray::OmitTrailingEquals);
    return text.toStdString();
}

Bytes fromBase64(const char* text)
{
    const QByteArray bytes = QByteArray::fromBase64(text);
    return Bytes(bytes.begin(), bytes.end());
}

Bytes sha1(const Bytes& data)
{
    Bytes digest(20);
    EXPECT_EQ(EVP_Digest(data.data(), data.size(), digest.data(), nullptr, EVP_sha1(), nullptr), 1);
    return digest;
}

// An OAEP block (SHA-1, empty label) built by hand, so that each of its
// checks can be broken on purpose.
struct OaepBlock
{
    Bytes labelHash = sha1({});
    uint8_t leadingByte = 0;
    uint8_t separator = 0x01;
    Bytes message;

    Bytes encoded(std::mt19937& random) const
    {
        const size_t k = 256;
        Bytes db(k - 21, 0);
        std::copy(labelHash.begin(), labelHash.end(), db.begin());
        db[db.size() - message.size() - 1] = separator;
        std::copy(message.begin(), message.end(), db.end() - qsizetype(message.size()));
        const Bytes seed = cryptotest::randomBytes(random, 20);
        const Bytes dbMask = mgf1(seed, db.size());
        for (size_t i = 0; i < db.size(); ++i) {
            db[i] ^= dbMask[i];
        }
        Bytes maskedSeed = seed;
        const Bytes seedMask = mgf1(db, 20);
        for (size_t i = 0; i < 20; ++i) {
            maskedSeed[i] ^= seedMask[i];
        }
        Bytes block{leadingByte};
        block.insert(block.end(), maskedSeed.begin(), maskedSeed.end());
        block.insert(block.end(), db.begin(), db.end());
        return block;
    }

    static Bytes mgf1(const Bytes& seed, size_t length)
    {
        Bytes mask;
        for (uint32_t counter = 0; mask.size() < length; ++counter) {
            Bytes input = seed;
            for (int shift : {24, 16, 8, 0}) {
                input.push_back(uint8_t(counter >> shift));
            }
            const Bytes digest = sha1(input);
            mask.insert(mask.end(), digest.begin(), digest.end());
        }
        mask.resize(length);
        return mask;
    }
};

class RsaKeyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(sharedKeyText().isEmpty());
        ASSERT_NE(key, nullptr);
        ASSERT_NE(reference, nullptr);
    }

    int decrypt(const Bytes& cipherText, uint8_t* out, int outSize)
    {
        return rsakey_decrypt(key.get(), out, outSize, base64Unpadded(cipherText).c_str());
    }

    RsaKeyPointer key{rsakey_load_pem(sharedKeyText().constData()), rsakey_destroy};
    OpenSslKey reference = openSslKey(sharedKeyText());
    std::mt19937 random{3447};
};

} // namespace

TEST_F(RsaKeyTest, TheGeneratedKeyIsOneLineWithCrtValues)
{
    const QByteArray& text = sharedKeyText();
    EXPECT_TRUE(text.startsWith(QByteArray(" ") + kBeginLine));
    EXPECT_TRUE(text.endsWith(kEndLine));
    EXPECT_FALSE(text.contains('\n'));
    const QByteArray der = derOf(text);
    EXPECT_EQ(text.size(), 1 + 31 + (der.size() + 2) / 3 * 4 + 29);
    EXPECT_NE(der.size() % 3, 0) << "the body must end in a pad character";
    EXPECT_EQ(key->keylen, 256);
    EXPECT_EQ(key->use_crt, 1);
    EXPECT_EQ(EVP_PKEY_get_bits(reference.get()), 2048);
}

TEST_F(RsaKeyTest, MultiLinePemGivesTheSameKey)
{
    RsaKeyPointer other(rsakey_load_pem(multiLineText(sharedKeyText()).constData()), rsakey_destroy);
    ASSERT_NE(other, nullptr);
    char first[343], second[343];
    ASSERT_EQ(rsakey_sign(key.get(), first, sizeof first, "AAECAwQFBgcICQoLDA0ODw", nullptr, 0, nullptr, 0), 0);
    ASSERT_EQ(rsakey_sign(other.get(), second, sizeof second, "AAECAwQFBgcICQoLDA0ODw", nullptr, 0, nullptr, 0), 0);
    EXPECT_STREQ(first, second);
}

TEST_F(RsaKeyTest, SignaturesMatchTheRawPrivateOperationOnTheTypeOneBlock)
{
    struct Case
    {
        int inputLength, firstLength, secondLength, fieldLength;
    };
    for (const Case& c : {Case{16, 4, 6, 32}, Case{16, 16, 6, 38}, Case{0, 0, 0, 32}, Case{200, 20, 25, 245}}) {
        SCOPED_TRACE(c.fieldLength);
        const Bytes input = cryptotest::randomBytes(random, size_t(c.inputLength));
        const Bytes first = cryptotest::randomBytes(random, size_t(c.firstLength));
        const Bytes second = cryptotest::randomBytes(random, size_t(c.secondLength));
        char signature[343];
        ASSERT_EQ(rsakey_sign(key.get(), signature, sizeof signature, base64Unpadded(input).c_str(), first.data(),
                              c.firstLength, second.data(), c.secondLength),
                  0);
        EXPECT_EQ(std::strlen(signature), 342u);

        Bytes block(256, 0);
        block[1] = 0x01;
        const size_t ffRun = size_t(256 - c.fieldLength - 3);
        std::fill(block.begin() + 2, block.begin() + 2 + qsizetype(ffRun), 0xFF);
        Bytes data = input;
        data.insert(data.end(), first.begin(), first.end());
        data.insert(data.end(), second.begin(), second.end());
        std::copy(data.begin(), data.end(), block.begin() + 3 + qsizetype(ffRun));
        EXPECT_EQ(toHex(rawRsa(reference.get(), fromBase64(signature), false)), toHex(block));
        EXPECT_EQ(std::string(signature), base64Unpadded(rawRsa(reference.get(), block, true)));
    }
}

TEST_F(RsaKeyTest, SigningRefusesSmallOutputsBadTextAndLongData)
{
    char signature[343];
    EXPECT_EQ(rsakey_sign(key.get(), signature, 342, "AAAA", nullptr, 0, nullptr, 0), -1);
    EXPECT_EQ(rsakey_sign(key.get(), signature, 343, "AAAA", nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(std::strlen(signature), 342u);
    EXPECT_EQ(rsakey_sign(key.get(), signature, 343, "A*AA", nullptr, 0, nullptr, 0), -2);
    EXPECT_EQ(rsakey_sign(key.get(), signature, 343, "A", nullptr, 0, nullptr, 0), -2);
    const Bytes long245(245, 7), long246(246, 7);
    EXPECT_EQ(rsakey_sign(key.get(), signature, 343, "", long245.data(), 245, nullptr, 0), 0);
    EXPECT_EQ(rsakey_sign(key.get(), signature, 343, "", long246.data(), 246, nullptr, 0), -3);
    EXPECT_EQ(rsakey_sign(key.get(), signature, 343, "AAAA", long246.data(), -1, nullptr, 0), -3);
}

TEST_F(RsaKeyTest, OaepBlocksFromOpenSslDecrypt)
{
    for (size_t length : {0, 1, 16, 100, 214}) {
        SCOPED_TRACE(length);
        const Bytes message = cryptotest::randomBytes(random, length);
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(reference.get(), nullptr),
                                                                       EVP_PKEY_CTX_free);
        ASSERT_EQ(EVP_PKEY_encrypt_init(ctx.get()), 1);
        ASSERT_EQ(EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING), 1);
        ASSERT_EQ(EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha1()), 1);
        Bytes cipherText(256);
        size_t cipherLength = cipherText.size();
        ASSERT_EQ(EVP_PKEY_encrypt(ctx.get(), cipherText.data(), &cipherLength, message.data(), message.size()), 1);
        uint8_t out[256];
        EXPECT_EQ(decrypt(cipherText, out, sizeof out), int(length));
        EXPECT_EQ(toHex(out, length), toHex(message));
        if (length > 0) {
            EXPECT_EQ(decrypt(cipherText, out, int(length) - 1), -5);
        }
    }
}

TEST_F(RsaKeyTest, OaepDecryptionChecksEveryFixedPartOfTheBlock)
{
    uint8_t out[256];
    OaepBlock good;
    good.message = {1, 2, 3};
    ASSERT_EQ(decrypt(rawRsa(reference.get(), good.encoded(random), false), out, sizeof out), 3);

    OaepBlock wrongLabel = good;
    wrongLabel.labelHash[7] ^= 1;
    OaepBlock leadingByte = good;
    leadingByte.leadingByte = 0x01;
    OaepBlock separator = good;
    separator.separator = 0x02;
    OaepBlock noSeparator = good;
    noSeparator.separator = 0;
    noSeparator.message.clear();
    for (const OaepBlock* block : {&wrongLabel, &leadingByte, &separator, &noSeparator}) {
        EXPECT_EQ(decrypt(rawRsa(reference.get(), block->encoded(random), false), out, sizeof out), -2);
    }
    EXPECT_EQ(decrypt(Bytes(257, 1), out, sizeof out), -2);
    EXPECT_EQ(rsakey_decrypt(key.get(), out, sizeof out, "not base64!"), -2);
    EXPECT_EQ(rsakey_decrypt(key.get(), nullptr, 0, "AAAA"), -1);
}

TEST_F(RsaKeyTest, InitialisationVectorsAndBase64Text)
{
    uint8_t iv[16];
    const std::string sixteen = base64Unpadded(Bytes(16, 0xAB));
    EXPECT_EQ(rsakey_parseiv(key.get(), iv, 15, sixteen.c_str()), -2);
    EXPECT_EQ(rsakey_parseiv(key.get(), iv, 16, sixteen.c_str()), 16);
    EXPECT_EQ(iv[15], 0xAB);
    EXPECT_EQ(rsakey_parseiv(key.get(), iv, 16, "**"), -1);
    EXPECT_EQ(rsakey_parseiv(key.get(), iv, 16, nullptr), -1);
    uint8_t* decoded = nullptr;
    EXPECT_EQ(rsakey_base64_decode(key.get(), &decoded, "YWJj"), 3);
    std::free(decoded);
    EXPECT_EQ(rsakey_base64_decode(key.get(), &decoded, "Y"), kBase64DanglingCharacter);
    EXPECT_EQ(rsakey_base64_decode(key.get(), nullptr, "YWJj"), -1);
}

TEST(RsaKeyMisuse, OperationsWithoutAKeyStopTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    char out[400];
    uint8_t bytes[16];
    EXPECT_DEATH(rsakey_sign(nullptr, out, sizeof out, "AAAA", nullptr, 0, nullptr, 0), "rsakey_sign \\(rsakey\\)");
    EXPECT_DEATH(rsakey_decrypt(nullptr, bytes, sizeof bytes, "AAAA"), "rsakey_decrypt \\(rsakey\\)");
    EXPECT_DEATH(rsakey_parseiv(nullptr, bytes, sizeof bytes, "AAAA"), "rsakey_parseiv \\(rsakey\\)");
    uint8_t* decoded = nullptr;
    EXPECT_DEATH(rsakey_base64_decode(nullptr, &decoded, "AAAA"), "rsakey_base64_decode \\(rsakey\\)");
}

TEST(RsaPemReader, IntegersAreReadByTheirLengthForm)
{
    struct Case
    {
        const char* der;  // after the outer header
        int expected;
        const char* contents;
    };
    const Case cases[] = {
        {"020105", 1, "05"},
        {"0200", 0, ""},
        {"02818101" "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20"
         "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20"
         "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20"
         "0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 129, nullptr},
        {"02820002abcd", 2, "abcd"},
        {"02", -1, nullptr},
        {"0301", -2, nullptr},
        {"028301000000", -3, nullptr},
        {"0281", -3, nullptr},
        {"028200", -3, nullptr},
        {"020201", -4, nullptr},
        {"0281ff00", -4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.der);
        const Bytes der = cryptotest::fromHex(c.der);
        Bytes storage = {0x30, 0x82, 0, 0};
        storage.insert(storage.end(), der.begin(), der.end());
        rsa_pem_s reader{storage.data(), int(storage.size()), 4};
        uint8_t* contents = nullptr;
        EXPECT_EQ(rsa_pem_next_integer(&reader, &contents), c.expected);
        if (c.expected >= 0) {
            ASSERT_NE(contents, nullptr);
            if (c.contents) {
                EXPECT_EQ(toHex(contents, size_t(c.expected)), c.contents);
            }
            EXPECT_EQ(reader.position, int(storage.size()));
        } else {
            EXPECT_EQ(contents, nullptr);
            EXPECT_EQ(reader.position, 4);
        }
        std::free(contents);
    }
}

TEST(RsaPemReader, DamagedKeyTextGivesNoKey)
{
    ASSERT_FALSE(sharedKeyText().isEmpty());
    const QByteArray der = derOf(sharedKeyText());
    auto oneLine = [](const QByteArray& body) {
        return " " + QByteArray(kBeginLine) + body.toBase64() + kEndLine;
    };
    auto loads = [](const QByteArray& text) {
        RsaKeyPointer key(rsakey_load_pem(text.constData()), rsakey_destroy);
        return key != nullptr;
    };
    ASSERT_TRUE(loads(multiLineText(sharedKeyText())));
    EXPECT_FALSE(loads(""));
    EXPECT_FALSE(loads(QByteArray(kBeginLine) + "\nAAAA\n"));
    EXPECT_FALSE(loads(QByteArray(kEndLine) + "\n" + kBeginLine + "\n"));
    EXPECT_FALSE(loads(QByteArray(kBeginLine) + kEndLine));
    EXPECT_FALSE(loads(multiLineText(sharedKeyText()).replace('M', '*')));

    QByteArray wrongTag = der;
    wrongTag[0] = 0x31;
    QByteArray wrongLength = der;
    wrongLength[3] = char(wrongLength[3] + 1);
    QByteArray shortLengthForm = der;
    shortLengthForm[1] = char(0x81);
    QByteArray badVersion = der;
    badVersion.replace(4, 3, QByteArray::fromHex("02020100"));
    badVersion[3] = char(badVersion[3] + 1);
    for (const QByteArray& damaged : {wrongTag, wrongLength, shortLengthForm, badVersion}) {
        EXPECT_FALSE(loads(multiLineText(oneLine(damaged))));
    }
}

TEST(RsaPemReader, EveryPrefixAndGarbageGiveACleanResult)
{
    const QByteArray& text = sharedKeyText();
    ASSERT_FALSE(text.isEmpty());
    for (qsizetype length = 0; length < text.size(); ++length) {
        RsaKeyPointer key(rsakey_load_pem(text.left(length).constData()), rsakey_destroy);
        EXPECT_EQ(key, nullptr) << "prefix " << length;
    }
    std::mt19937 random(1653);
    const QByteArray der = derOf(text);
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = der;
        for (int flips = 1 + int(random() % 4); flips > 0; --flips) {
            damaged[qsizetype(random() % uint32_t(damaged.size()))] = char(random());
        }
        const QByteArray pem = QByteArray(kBeginLine) + "\n" + damaged.toBase64() + "\n" + kEndLine;
        RsaKeyPointer key(rsakey_load_pem(pem.constData()), rsakey_destroy);
        if (key) {
            EXPECT_LE(key->keylen, kRsaKeyMaxModulusBytes);
        }
    }
}

TEST(RsaKeyCreation, KeysWithImpossibleSizesAreRefused)
{
    const Bytes modulus(256, 0xC3), exponent = {1, 0, 1}, prime(128, 0x85), zero(128, 0), oversized(513, 1);
    auto create = [&](const Bytes& n, const Bytes& d, const Bytes& p) {
        RsaKeyPointer key(rsakey_create(n.data(), int(n.size()), exponent.data(), 3, d.data(), int(d.size()),
                                        p.data(), int(p.size()), prime.data(), 128, prime.data(), 128, prime.data(),
                                        128, prime.data(), 128),
                          rsakey_destroy);
        return key != nullptr;
    };
    EXPECT_TRUE(create(modulus, modulus, prime));
    EXPECT_FALSE(create(oversized, modulus, prime));
    EXPECT_FALSE(create(Bytes(256, 0), modulus, prime));
    EXPECT_FALSE(create(modulus, Bytes(257, 1), prime));
    EXPECT_FALSE(create(modulus, modulus, zero));
}

} // namespace app
