#include "app/base/TextEncoding.h"
#include "app/base/EmailAddress.h"
#include "app/base/FreeName.h"
#include "app/base/HexText.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace app {

using namespace app;

TEST(TextEncoding, PercentEncodingEscapesEverythingButUnreservedCharacters)
{
    const struct
    {
        QString text;
        QString encoded;
    } cases[] = {
        {"a b&c", "a%20b%26c"},
        {"Report a Bug;1.0 - x", "Report%20a%20Bug%3B1.0%20-%20x"},
        {"!*'\"();:@&=+$,/?%#[]", "%21%2A%27%22%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
        {"-._~AZaz09", "-._~AZaz09"},
        {QString::fromUtf8("é"), "%C3%A9"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URLEncode(c.text), c.encoded) << c.text.toStdString();
        EXPECT_EQ(URLDecode(c.encoded), c.text) << c.encoded.toStdString();
    }
    EXPECT_EQ(URLEncodeUsingEncoding(QString::fromUtf8("é"), QStringConverter::Latin1), "%E9");
    EXPECT_EQ(URLDecodeUsingEncoding("%E9", QStringConverter::Latin1), QString::fromUtf8("é"));
}

TEST(TextEncoding, DecodingInvalidEscapesGivesNone)
{
    EXPECT_TRUE(URLDecode("%E9").isNull()); // a lone Latin-1 byte is not UTF-8
    EXPECT_TRUE(UTF8Decode("%FF%FE").isNull());
    EXPECT_FALSE(URLDecode("").isNull());
}

TEST(TextEncoding, AddressEncodingKeepsDelimiters)
{
    EXPECT_EQ(UTF8Encode("https://h:1/p?q=a b&r=$+,;@!*'()#f"), "https://h:1/p?q=a%20b&r=$+,;@!*'()#f");
    EXPECT_EQ(UTF8Encode("100%"), "100%25");
    EXPECT_EQ(UTF8Encode(QString::fromUtf8("ü<>")), "%C3%BC%3C%3E");
    EXPECT_EQ(UTF8Decode("%C3%BC%3C%3E"), QString::fromUtf8("ü<>"));
}

TEST(TextEncoding, Md5IsLowerCaseHexOfTheUtf8BytesUpToTheFirstNul)
{
    EXPECT_TRUE(MD5String("").isNull());
    EXPECT_EQ(MD5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5String(QString::fromUtf8("é")),
              QString::fromLatin1(QCryptographicHash::hash("\xc3\xa9", QCryptographicHash::Md5).toHex()));
    EXPECT_EQ(MD5String(QString("abc") + QChar(0) + "def"), MD5String("abc"));
    EXPECT_TRUE(MD5String(QString(QChar(0)) + "x").isNull());
}

TEST(TextEncoding, Base64RoundTripsEveryUtf8Byte)
{
    const struct
    {
        QString text;
        QString encoded;
    } cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"abc", "YWJj"},
        {QString::fromUtf8("é"), "w6k="}, // two bytes for one accented letter
        {QString::fromUtf8("日本"), "5pel5pys"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64EncodeString(c.text), c.encoded) << c.text.toStdString();
        EXPECT_EQ(base64DecodeString(c.encoded), c.text) << c.encoded.toStdString();
    }
}

TEST(TextEncoding, Base64DecodingSkipsWhiteSpaceAndReturnsBadInputUnchanged)
{
    EXPECT_EQ(base64DecodeString("YW\nJj"), "abc");
    EXPECT_EQ(base64DecodeString(" YQ== "), "a");
    EXPECT_EQ(base64DecodeString("YQA="), "a");                  // "a\0" stops at the NUL
    for (const char* bad : {"YW*j", "Y=Wj", "YQ==YQ==", "/w=="}) // the last is the byte 0xFF, not UTF-8
        EXPECT_EQ(base64DecodeString(bad), bad) << bad;
}

TEST(EmailAddress, MatchesTheWholeText)
{
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        {"first.last@example.de", true},
        {"a_b%c+d-e@mail.example.info", true},
        {"user@localhost", false},
        {"user@example.museum", false},
        {"user@example.c", false},
        {"user@@example.com", false},
        {"x user@example.com", false},
        {"user@example.com ", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidEmail(c.text), c.valid) << c.text;
}

TEST(HexText, ValuesAndDigits)
{
    const struct
    {
        const char* text;
        qint64 value;
    } values[] = {
        {"", 0},
        {"0", 0},
        {"ff", 255},
        {"FF", 255},
        {"1A2b", 0x1a2b},
        {"g1", 1}, // a non-digit counts as 0
        {"7FFFFFFFFFFFFFFF", INT64_MAX},
        {"10000000000000001", 1}, // the 17th digit wraps
    };
    for (const auto& c : values) {
        EXPECT_EQ(hexValue(c.text), c.value) << c.text;
        EXPECT_EQ(valueWithHexString(c.text), c.value) << c.text;
    }
    EXPECT_EQ(valueWithHexChar("a"), 10);
    EXPECT_EQ(valueWithHexChar("F"), 15);
    EXPECT_EQ(valueWithHexChar("z"), 0);
    EXPECT_EQ(valueWithHexChar("ab"), 0);
    EXPECT_EQ(valueWithHexChar(QString::fromUtf8("ß")), 0); // upper-cases to two letters

    EXPECT_EQ(hexStringWithValue(255), "FF");
    EXPECT_EQ(hexStringWithValue(0), "0");
    EXPECT_EQ(hexStringWithValue(-5), "0");
    EXPECT_EQ(hexStringWithValue(0x1000), "1000");
    EXPECT_EQ(hexCharWithValue(20), "F");
    EXPECT_EQ(hexCharWithValue(-1), "0");
    EXPECT_EQ(hexCharWithValue(11), "B");
}

TEST(HexText, TextToHexAndBack)
{
    EXPECT_EQ(hexString("AB"), "4142");
    EXPECT_EQ(hexString(QString(QChar(0x0a))), "0A");
    EXPECT_EQ(hexString(QString(QChar(0x20ac))), "20AC");
    EXPECT_EQ(hexString(QString(QChar(0x100))), "100");
    EXPECT_EQ(hexString(""), "");
    EXPECT_EQ(baseString("4142"), "AB");
    EXPECT_EQ(baseString("414"), "A");
    EXPECT_EQ(baseString("4"), "");
    EXPECT_EQ(baseString("20AC"), QString(QChar(0x20)) + QChar(0xac));
}

TEST(FreeName, PicksTheFirstFreeNumberedName)
{
    const struct
    {
        const char* wanted;
        QStringList existing;
        QString separator;
        const char* expected;
    } cases[] = {
        {"clip.mp4", {}, {}, "clip.mp4"},
        {"clip.mp4", {"clip.mp4"}, {}, "clip 1.mp4"},
        {"clip 1.mp4", {"clip 1.mp4", "clip 2.mp4"}, {}, "clip 3.mp4"},
        {"my clip 3.mp4", {"my clip 3.mp4"}, {}, "my clip 3 1.mp4"},
        {"a_b.mov", {"a_b.mov"}, "_", "a_b_1.mov"},
        {"a_7.mov", {"a_7.mov", "a_1.mov"}, "_", "a_2.mov"},
        {"clip", {"clip"}, {}, "clip 1"},
        {"clip 12", {"clip 12", "clip 1"}, {}, "clip 2"},
        {"clip x.mp4", {"clip x.mp4"}, {}, "clip x 1.mp4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(validNameForContents(c.wanted, c.existing, c.separator), c.expected) << c.wanted;
}

} // namespace app
