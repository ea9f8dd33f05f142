#include "app/ui/HexColors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace app {

namespace {

struct ParseCase
{
    const char* text;
    double red, green, blue, alpha;
};

void expectChannels(const QColor& color, const ParseCase& c)
{
    EXPECT_NEAR(color.redF(), c.red, 1e-4) << c.text;
    EXPECT_NEAR(color.greenF(), c.green, 1e-4) << c.text;
    EXPECT_NEAR(color.blueF(), c.blue, 1e-4) << c.text;
    EXPECT_NEAR(color.alphaF(), c.alpha, 1e-4) << c.text;
}

TEST(HexColors, ReadsEveryLayoutAndRejectsOddLengths)
{
    const ParseCase cases[] = {
        {"#FFF", 1, 1, 1, 1},
        {"FFF", 1, 1, 1, 1},
        {"#ffffff", 1, 1, 1, 1},
        {"#8", 1, 1, 1, 0},                  // no layout: transparent white
        {"#", 1, 1, 1, 0},                   // only a hash: length 0 after removal
        {"#80FF0000", 1, 0, 0, 128 / 255.0}, // alpha comes first
        {"F00F", 0, 0, 1, 1},                // ARGB, one digit each
        {"##3B99FC", 0x3B / 255.0, 0x99 / 255.0, 0xFC / 255.0, 1},
        {"3B#99FC", 0x3B / 255.0, 0x99 / 255.0, 0xFC / 255.0, 1},
        {"3b99fc", 0x3B / 255.0, 0x99 / 255.0, 0xFC / 255.0, 1},
        {"#12345", 1, 1, 1, 0},
        {"#123456789", 1, 1, 1, 0},
        {"#8A0", 0x88 / 255.0, 0xAA / 255.0, 0, 1}, // one digit doubles
    };
    for (const auto& c : cases) {
        const auto color = HexColors::colorWithHexString(QString::fromLatin1(c.text));
        ASSERT_TRUE(color.has_value()) << c.text;
        expectChannels(*color, c);
    }
    EXPECT_FALSE(HexColors::colorWithHexString(QString()).has_value());
    EXPECT_FALSE(HexColors::colorWithHexString(QStringLiteral("")).has_value());
}

TEST(HexColors, GivenAlphaReplacesTheTextsAlphaButNotForOddLengths)
{
    const auto eight = HexColors::colorWithHexStringAndAlphaValue(QStringLiteral("#20FF8000"), 0.5);
    ASSERT_TRUE(eight);
    expectChannels(*eight, {"#20FF8000", 1, 0x80 / 255.0, 0, 0.5});
    const auto four = HexColors::colorWithHexStringAndAlphaValue(QStringLiteral("2F80"), 0.25);
    ASSERT_TRUE(four);
    expectChannels(*four, {"2F80", 1, 0x88 / 255.0, 0, 0.25});
    const auto odd = HexColors::colorWithHexStringAndAlphaValue(QStringLiteral("#12345"), 0.5);
    ASSERT_TRUE(odd);
    expectChannels(*odd, {"#12345", 1, 1, 1, 0});
    EXPECT_FALSE(HexColors::colorWithHexStringAndAlphaValue(QString(), 0.5));
}

TEST(HexColors, ChannelReaderDoublesSingleDigitsAndStopsAtNonHex)
{
    EXPECT_DOUBLE_EQ(HexColors::colorComponentFrom(QStringLiteral("F"), 0, 1), 1.0);
    EXPECT_DOUBLE_EQ(HexColors::colorComponentFrom(QStringLiteral("8"), 0, 1), 0x88 / 255.0);
    EXPECT_DOUBLE_EQ(HexColors::colorComponentFrom(QStringLiteral("AB12"), 2, 2), 0x12 / 255.0);
    EXPECT_DOUBLE_EQ(HexColors::colorComponentFrom(QStringLiteral("1G"), 0, 2), 1 / 255.0);
    EXPECT_DOUBLE_EQ(HexColors::colorComponentFrom(QStringLiteral("ZZ"), 0, 2), 0.0);
}

TEST(HexColors, ValidityCheckWantsExactlySixAsciiDigits)
{
    const std::pair<const char*, bool> cases[] = {
        {"#3B99FC", true},    {"3b99fc", true}, {"##3B99FC", true}, {"3B#99FC", true},  {"#FFF", false},
        {"#80FF0000", false}, {"", false},      {"#12345", false},  {"#3B99FG", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(HexColors::isValidHexString(QString::fromLatin1(text)), valid) << text;
    // Full-width digits are not ASCII.
    EXPECT_FALSE(HexColors::isValidHexString(QStringLiteral("\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16")));
}

TEST(HexColors, WritesSixAndEightDigitTexts)
{
    EXPECT_EQ(HexColors::hexStringWithColor(std::nullopt), QStringLiteral("#000000"));
    EXPECT_EQ(HexColors::hexStringWithColor(std::nullopt, false), QStringLiteral("#00000000"));
    EXPECT_EQ(HexColors::hexStringWithColor(std::nullopt, true), QStringLiteral("#00000000"));
    EXPECT_EQ(HexColors::hexStringWithColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f)), QStringLiteral("#808080"));
    EXPECT_EQ(HexColors::hexStringWithColor(QColor::fromCmykF(1, 0, 0, 0)), QStringLiteral("#00FFFF"));
    EXPECT_EQ(HexColors::hexStringWithColor(HexColors::hex("#3b99fc")), QStringLiteral("#3B99FC"));
    EXPECT_EQ(HexColors::hexStringWithColor(QColor(1, 2, 3, 4), true), QStringLiteral("#04010203"));
    EXPECT_EQ(HexColors::hexStringWithColor(QColor(1, 2, 3, 4), false), QStringLiteral("#010203"));
}

TEST(HexColors, EightDigitTextReadsBackWithinOneStep)
{
    for (const QColor original : {QColor::fromRgbF(0.1f, 0.52f, 0.93f, 0.37f),
                                  QColor::fromRgbF(1, 0, 0.5f, 1), QColor::fromRgbF(0, 0, 0, 0)}) {
        const auto back = HexColors::colorWithHexString(HexColors::hexStringWithColor(original, true));
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->redF(), original.redF(), 1 / 255.0);
        EXPECT_NEAR(back->greenF(), original.greenF(), 1 / 255.0);
        EXPECT_NEAR(back->blueF(), original.blueF(), 1 / 255.0);
        EXPECT_NEAR(back->alphaF(), original.alphaF(), 1 / 255.0);
    }
}

TEST(HexColors, PackedIntegers)
{
    const QColor rgba = HexColors::colorWithRGBA(0x80FF0000);
    EXPECT_NEAR(rgba.redF(), 1, 1e-4);
    EXPECT_NEAR(rgba.alphaF(), 128 / 255.0, 1e-4);
    const QColor rgb = HexColors::colorWithRGB(0x7F3B99FC);
    EXPECT_NEAR(rgb.alphaF(), 1, 1e-6);
    EXPECT_EQ(HexColors::hexStringWithColor(rgb), QStringLiteral("#3B99FC"));
    EXPECT_NEAR(HexColors::colorWithRGB(0x000000FF, 0.25).alphaF(), 0.25, 1e-4);
}

TEST(HexColors, RandomColoursAreOpaqueAndNeverFullChannels)
{
    for (int i = 0; i < 200; ++i) {
        const QColor color = HexColors::arc4randomColor();
        EXPECT_NEAR(color.alphaF(), 1, 1e-6);
        for (const float channel : {color.redF(), color.greenF(), color.blueF()})
            EXPECT_LE(channel, 254 / 255.0 + 1e-4);
    }
}

} // namespace

} // namespace app
