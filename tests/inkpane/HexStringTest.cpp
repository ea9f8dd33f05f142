#include "inkpane/HexString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct HexStringTestCase
{
    QString text;
    QString hex;
};

TEST(HexStringTest, TextsBecomeAtLeastTwoDigitsPerCodeUnit)
{
    const HexStringTestCase cases[] = {
        {QStringLiteral("Ab"), QStringLiteral("4162")},
        {QStringLiteral("\t"), QStringLiteral("09")},
        {QString(), QString()},
        {QString(QChar(0)), QStringLiteral("00")},
        {QString(QChar(0xFF)), QStringLiteral("FF")},
        {QString(QChar(0x100)), QStringLiteral("100")},
        {QString(QChar(0x20AC)) + QLatin1Char('a'), QStringLiteral("20AC61")},
    };
    for (const HexStringTestCase& c : cases)
        EXPECT_EQ(inkpane::hexString(c.text), c.hex) << qPrintable(c.hex);
}

TEST(HexStringTest, HexTextsReadBackInPairs)
{
    const HexStringTestCase cases[] = {
        {QStringLiteral("AB"), QStringLiteral("41423")}, // the single last digit is ignored
        {QStringLiteral("Ab"), QStringLiteral("4162")},
        {QString(), QString()},
        {QString(), QStringLiteral("7")},
        {QStringLiteral("\x1F"), QStringLiteral("1f")},
        {QString(QChar(0)), QStringLiteral("zz")}, // not hex digits: 0
        {QString(QChar(0)) + QLatin1Char('A'), QStringLiteral("0041")},
    };
    for (const HexStringTestCase& c : cases)
        EXPECT_EQ(inkpane::baseString(c.hex), c.text) << qPrintable(c.hex);

    // Every character up to U+00FF comes back unchanged.
    QString latin1;
    for (char16_t unit = 0; unit <= 0xFF; ++unit)
        latin1 += QChar(unit);
    EXPECT_EQ(inkpane::baseString(inkpane::hexString(latin1)), latin1);
}

TEST(HexStringTest, ValuesOfHexTextsAndDigits)
{
    EXPECT_EQ(inkpane::valueWithHexString(QStringLiteral("1f")), 31);
    EXPECT_EQ(inkpane::hexValue(QStringLiteral("FF")), 255);
    EXPECT_EQ(inkpane::hexValue(QString()), 0);
    EXPECT_EQ(inkpane::hexValue(QStringLiteral("g1")), 1);
    EXPECT_EQ(inkpane::hexValue(QStringLiteral("7FFFFFFFFFFFFFFF")), std::numeric_limits<int64_t>::max());
    // Past 64 bits the value wraps instead of overflowing.
    EXPECT_EQ(inkpane::hexValue(QStringLiteral("10000000000000001")), 1);

    EXPECT_EQ(inkpane::valueWithHexChar(QStringLiteral("a")), 10);
    EXPECT_EQ(inkpane::valueWithHexChar(QStringLiteral("F")), 15);
    EXPECT_EQ(inkpane::valueWithHexChar(QStringLiteral("9")), 9);
    EXPECT_EQ(inkpane::valueWithHexChar(QStringLiteral("g")), 0);
    EXPECT_EQ(inkpane::valueWithHexChar(QStringLiteral("12")), 0);
    EXPECT_EQ(inkpane::valueWithHexChar(QString()), 0);

    EXPECT_EQ(inkpane::hexCharWithValue(0), QStringLiteral("0"));
    EXPECT_EQ(inkpane::hexCharWithValue(11), QStringLiteral("B"));
    EXPECT_EQ(inkpane::hexCharWithValue(16), QStringLiteral("F"));
    EXPECT_EQ(inkpane::hexCharWithValue(-1), QStringLiteral("0"));

    EXPECT_EQ(inkpane::hexStringWithValue(255), QStringLiteral("FF"));
    EXPECT_EQ(inkpane::hexStringWithValue(-3), QStringLiteral("0"));
    EXPECT_EQ(inkpane::hexStringWithValue(0), QStringLiteral("0"));
    EXPECT_EQ(inkpane::hexStringWithValue(4096), QStringLiteral("1000"));
    EXPECT_EQ(inkpane::hexStringWithValue(std::numeric_limits<int64_t>::max()),
              QStringLiteral("7FFFFFFFFFFFFFFF"));
}

} // namespace
