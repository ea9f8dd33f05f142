#include "app/airplay/crypto/Base64.h"

#include "CryptoTestBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace app {

namespace {

using CodecPointer = std::unique_ptr<base64_s, decltype(&base64_destroy)>;

CodecPointer makeCodec(int usePadding, int skipWhitespace, const char* alphabet = nullptr)
{
    return CodecPointer(base64_create(alphabet, usePadding, skipWhitespace), base64_destroy);
}

std::string encode(const base64_s* codec, const std::string& bytes)
{
    std::string text(size_t(base64_encoded_length(codec, int(bytes.size()))), '?');
    const int length =
        base64_encode(codec, text.data(), reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    EXPECT_EQ(text.back(), '\0');
    EXPECT_EQ(size_t(length) + 1, text.size());
    text.pop_back();
    return text;
}

// The decoded bytes, or the error as "error -N".
std::string decode(const base64_s* codec, const std::string& text)
{
    uint8_t* bytes = nullptr;
    const int length = base64_decode(codec, &bytes, text.data(), int(text.size()));
    if (length < 0) {
        EXPECT_EQ(bytes, nullptr);
        return "error " + std::to_string(length);
    }
    std::string result(reinterpret_cast<const char*>(bytes), size_t(length));
    std::free(bytes);
    return result;
}

} // namespace

TEST(Base64, PublishedVectorsWithAndWithoutPadCharacters)
{
    struct Case
    {
        const char* bytes;
        const char* padded;
        const char* unpadded;
    };
    const Case cases[] = {
        {"", "", ""},           {"f", "Zg==", "Zg"},         {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"}, {"foob", "Zm9vYg==", "Zm9vYg"}, {"fooba", "Zm9vYmE=", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"}, {"abc", "YWJj", "YWJj"}, {"ab", "YWI=", "YWI"},
    };
    CodecPointer unpadded = makeCodec(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(encode(nullptr, c.bytes), c.padded);
        EXPECT_EQ(encode(unpadded.get(), c.bytes), c.unpadded);
        EXPECT_EQ(decode(nullptr, c.padded), c.bytes);
        EXPECT_EQ(decode(unpadded.get(), c.unpadded), c.bytes);
        // A codec without pad characters reads padded text too.
        EXPECT_EQ(decode(unpadded.get(), c.padded), c.bytes);
    }
}

TEST(Base64, DamagedTextGivesItsError)
{
    CodecPointer padded = makeCodec(1, 0);
    CodecPointer unpadded = makeCodec(0, 0);
    CodecPointer skipping = makeCodec(0, 1);
    struct Case
    {
        const base64_s* codec;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {unpadded.get(), "YQ", "a"},
        {unpadded.get(), "Y", "error -2"},
        {unpadded.get(), "YWJjY", "error -2"},
        {padded.get(), "YWI", "error -3"},
        {padded.get(), "YW=j", "error -7"},
        {padded.get(), "=WJj", "error -6"},
        {padded.get(), "Y=Jj", "error -6"},
        {padded.get(), "YW*j", "error -5"},
        {padded.get(), "YWJj\nYWJ", "error -5"},
        {padded.get(), "YQ==YWJj", "error -7"},
        {padded.get(), "====", "error -6"},
        {unpadded.get(), "==", "error -6"},
        {skipping.get(), "YW\nJj", "abc"},
        {skipping.get(), " Y W\tJ\rj\f\v", "abc"},
        {padded.get(), "YW\nJj", "error -3"},
        {unpadded.get(), "YW\nJj", "error -2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(decode(c.codec, c.text), c.expected);
    }
}

TEST(Base64, EncodedLengthsCountTheTerminator)
{
    CodecPointer unpadded = makeCodec(0, 0);
    EXPECT_EQ(base64_encoded_length(nullptr, 0), 1);
    EXPECT_EQ(base64_encoded_length(unpadded.get(), 0), 1);
    EXPECT_EQ(base64_encoded_length(nullptr, 32), 45);
    EXPECT_EQ(base64_encoded_length(unpadded.get(), 32), 44);
    EXPECT_EQ(base64_encoded_length(unpadded.get(), 256), 343);
    EXPECT_EQ(base64_encoded_length(nullptr, -1), -1);
    EXPECT_EQ(base64_encoded_length(nullptr, 2147483647), -1);
}

TEST(Base64, AlphabetsAreCheckedAndUsed)
{
    EXPECT_EQ(makeCodec(1, 0, "ABC"), nullptr);
    std::string alphabet = kBase64StandardAlphabet;
    for (char forbidden : {'\n', '\r', '='}) {
        std::string broken = alphabet;
        broken[10] = forbidden;
        EXPECT_EQ(makeCodec(1, 0, broken.c_str()), nullptr) << int(forbidden);
    }
    // The URL-safe alphabet.
    alphabet[62] = '-';
    alphabet[63] = '_';
    CodecPointer urlSafe = makeCodec(0, 0, alphabet.c_str());
    ASSERT_NE(urlSafe, nullptr);
    const std::string bytes("\xfb\xff\xbf", 3);
    EXPECT_EQ(encode(urlSafe.get(), bytes), "-_-_");
    EXPECT_EQ(decode(urlSafe.get(), "-_-_"), bytes);
    EXPECT_EQ(decode(urlSafe.get(), "+/+/"), "error -5");
}

TEST(Base64, EveryPrefixAndRandomTextGiveACleanResult)
{
    std::mt19937 random(4648);
    const cryptotest::Bytes bytes = cryptotest::randomBytes(random, 200);
    const std::string original(bytes.begin(), bytes.end());
    CodecPointer skipping = makeCodec(0, 1);
    for (const base64_s* codec : {static_cast<const base64_s*>(nullptr), static_cast<const base64_s*>(skipping.get())}) {
        const std::string text = encode(codec, original);
        for (size_t length = 0; length <= text.size(); ++length) {
            const std::string result = decode(codec, text.substr(0, length));
            if (result.rfind("error", 0) != 0) {
                EXPECT_EQ(result, original.substr(0, result.size())) << "prefix " << length;
            }
        }
        EXPECT_EQ(decode(codec, text), original);
    }
    // A count beyond the terminator reads up to the terminator.
    uint8_t* decoded = nullptr;
    const char text[] = "YWJj\0ZZZZ";
    ASSERT_EQ(base64_decode(nullptr, &decoded, text, int(sizeof text)), 3);
    EXPECT_EQ(std::memcmp(decoded, "abc", 3), 0);
    std::free(decoded);
    EXPECT_EQ(base64_decode(nullptr, &decoded, text, -1), kBase64NoMemory);

    const char characters[] = "ABCab09+/=\n \t*\x80\xff";
    for (int round = 0; round < 2000; ++round) {
        std::string garbage(random() % 24, ' ');
        for (char& c : garbage) {
            c = characters[random() % (sizeof characters - 1)];
        }
        const std::string result = decode(skipping.get(), garbage);
        if (result.rfind("error", 0) != 0) {
            EXPECT_LE(result.size(), garbage.size() * 3 / 4) << garbage;
        }
    }
}

} // namespace app
