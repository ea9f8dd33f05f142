#include "platform/foundation/StoredValues.h"

#include <QDebug>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace platform;

namespace {

constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
constexpr qint64 kSmallest = std::numeric_limits<qint64>::min();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

} // namespace

TEST(StoredValues, ReadTheLeadingNumberOfATextOnly)
{
    const struct
    {
        const char* text;
        qint64 integer;
        double real;
        bool boolean;
    } cases[] = {
        {"", 0, 0, false},
        {"   ", 0, 0, false},
        {"12", 12, 12, true},
        {"  12.5abc", 12, 12.5, true},
        {" 42;", 42, 42, true},
        {"12.9", 12, 12.9, true},
        {"2.5s", 2, 2.5, true},
        {"12px", 12, 12, true},
        {" -3 apples", -3, -3, true},
        {"-0.25", 0, -0.25, false},
        {"+3e2", 3, 300, true},
        {"1e", 1, 1, true},
        {"1e-2", 1, 0.01, true},
        {".5", 0, 0.5, false},
        {"5.", 5, 5, true},
        {"\t\n 7", 7, 7, true},
        {"\u00a012", 12, 12, true}, // any white space, as the boolean reading always skipped
        {"00012", 12, 12, true},
        {"007", 7, 7, true},
        // No second sign, no blank after the sign, no digit groups.
        {"+-1", 0, 0, false},
        {"- 1", 0, 0, false},
        {"1,5", 1, 1, true}, // a comma never serves as the decimal point
        {"1'000", 1, 1, true},
        // Hexadecimal and other bases are not read.
        {"0x10", 0, 0, false},
        {"0X1p3", 0, 0, false},
        {"0b101", 0, 0, false},
        {"x1", 0, 0, false},
        {"abc", 0, 0, false},
        {"\u0661", 0, 0, false}, // digits of other scripts are not numbers
        // Words: only Y and T (either case) count as true.
        {"YES", 0, 0, true},
        {" yes", 0, 0, true},
        {"true", 0, 0, true},
        {"T", 0, 0, true},
        {"no", 0, 0, false},
        {"false", 0, 0, false},
        // A sign and zeros may stand before the digit or letter that decides.
        {"-1", -1, -1, true},
        {"+Y", 0, 0, true},
        {"-0t", 0, -0.0, true},
        {"0", 0, 0, false},
        {"-0", 0, -0.0, false},
        {"000", 0, 0, false},
        {"0.5", 0, 0.5, false},
        {"0x1", 0, 0, false},
        // Out of range: integers saturate, reals become infinite or 0.
        {"9223372036854775807", kLargest, 9223372036854775807.0, true},
        {"9223372036854775808", kLargest, 9223372036854775808.0, true},
        {"-9223372036854775808", kSmallest, -9223372036854775808.0, true},
        {"-9223372036854775809", kSmallest, -9223372036854775809.0, true},
        {"99999999999999999999999", kLargest, 99999999999999999999999.0, true},
        {"1e309", 1, kInfinity, true},
        {"-1e309", -1, -kInfinity, true},
        {"1e-400", 1, 0, true},
        {"-1e-400", -1, -0.0, true},
        {"1e99999999999999999999", 1, kInfinity, true},
        {"1e-99999999999999999999", 1, 0, true},
        {"inf", 0, kInfinity, false},
        {"-Infinity", 0, -kInfinity, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(integerValue(text), c.integer);
        EXPECT_EQ(doubleValue(text), c.real);
        EXPECT_EQ(std::signbit(doubleValue(text)), std::signbit(c.real));
        EXPECT_EQ(floatValue(text), float(c.real));
        EXPECT_EQ(boolValue(text), c.boolean);
        // A stored text reads the same.
        EXPECT_EQ(storedInteger(text), c.integer);
        EXPECT_EQ(storedDouble(text), c.real);
        EXPECT_EQ(storedBool(text), c.boolean);
    }
    // Whether a number beyond the range is too large or too small depends on
    // where its first significant digit ends up, not on the exponent's sign.
    const QString zeros(400, u'0');
    EXPECT_EQ(doubleValue(QStringLiteral("0.") + zeros + QStringLiteral("1e5")), 0.0);
    EXPECT_EQ(doubleValue(QStringLiteral("1") + zeros + QStringLiteral("e-5")), kInfinity);
    EXPECT_TRUE(std::isnan(doubleValue(u"nan")));
    EXPECT_TRUE(std::isnan(floatValue(u" -NaN(1)")));
    EXPECT_EQ(integerValue(u"nan"), 0);
}

TEST(StoredValues, ReadTextsInSinglePrecisionRoundOnce)
{
    // Just above half-way between 1 and the next float: rounding through a
    // double lands exactly half-way and then rounds down to 1.
    const char16_t* justAboveHalfway = u"1.000000059604644775390625000001";
    EXPECT_EQ(floatValue(justAboveHalfway), std::nextafter(1.0f, 2.0f));
    EXPECT_EQ(floatValue(u"0.1"), 0.1f);
    EXPECT_EQ(floatValue(u"2.7"), 2.7f);
    EXPECT_EQ(floatValue(u"3.5e38"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(floatValue(u"1e-46"), 0.0f);
    EXPECT_EQ(storedFloat(QStringLiteral("2.5")), 2.5f);
    EXPECT_EQ(storedFloat(0.1), 0.1f);
}

TEST(StoredValues, ReadValuesOfEveryType)
{
    const struct
    {
        QVariant value;
        bool boolean;
        qint64 integer;
        double real;
    } cases[] = {
        {QVariant(), false, 0, 0},
        {true, true, 1, 1},
        {false, false, 0, 0},
        {0, false, 0, 0},
        {-7, true, -7, -7},
        {7u, true, 7, 7},
        {qlonglong(12), true, 12, 12},
        {qulonglong(1) << 40, true, qint64(1) << 40, double(qulonglong(1) << 40)},
        {qulonglong(-1), true, kLargest, 18446744073709551615.0},
        {QVariant::fromValue<long>(-9), true, -9, -9},
        {QVariant::fromValue<unsigned long>(9), true, 9, 9},
        {QVariant::fromValue<short>(3), true, 3, 3},
        {QVariant::fromValue<signed char>(-5), true, -5, -5},
        {2.9, true, 2, 2.9},
        {2.7, true, 2, 2.7},
        {-2.7, true, -2, -2.7},
        {0.4, true, 0, 0.4},
        {0.0, false, 0, 0},
        {2.5f, true, 2, 2.5},
        {0.1f, true, 0, double(0.1f)},
        {1e30, true, kLargest, 1e30},
        {-1e30, true, kSmallest, -1e30},
        {9.21e18, true, 9210000000000000000, 9.21e18},
        {std::nan(""), true, 0, std::nan("")},
        {QStringLiteral("12"), true, 12, 12},
        {QStringLiteral("YES"), true, 0, 0},
        {QStringLiteral("no"), false, 0, 0},
        // Data is not text, and containers and dates are not numbers.
        {QByteArray("12"), false, 0, 0},
        {QByteArray("YES"), false, 0, 0},
        {QVariantList{1}, false, 0, 0},
        {QStringList{QStringLiteral("1")}, false, 0, 0},
        {QVariantMap{}, false, 0, 0},
        {QVariantMap{{QStringLiteral("a"), 1}}, false, 0, 0},
        {QDateTime::fromSecsSinceEpoch(5), false, 0, 0},
    };
    for (const auto& c : cases) {
        QString description;
        QDebug(&description) << c.value;
        SCOPED_TRACE(description.toStdString());
        EXPECT_EQ(storedBool(c.value), c.boolean);
        EXPECT_EQ(storedInteger(c.value), c.integer);
        if (std::isnan(c.real)) {
            EXPECT_TRUE(std::isnan(storedDouble(c.value)));
            EXPECT_TRUE(std::isnan(storedFloat(c.value)));
        } else {
            EXPECT_EQ(storedDouble(c.value), c.real);
            EXPECT_EQ(storedFloat(c.value), float(c.real));
        }
    }
}

TEST(StoredValues, ReadTextsAndListsOfTexts)
{
    EXPECT_EQ(storedString(QStringLiteral("a")), QStringLiteral("a"));
    EXPECT_TRUE(storedString(QString()).isNull());
    EXPECT_TRUE(storedString(QStringLiteral("")).isEmpty());
    EXPECT_TRUE(storedString(5).isNull());
    EXPECT_TRUE(storedString(QByteArray("a")).isNull());
    EXPECT_TRUE(storedString(QVariant()).isNull());

    const QStringList keys{QStringLiteral("⌘"), QStringLiteral("1")};
    EXPECT_EQ(storedStringList(QVariantList{QStringLiteral("⌘"), QStringLiteral("1")}), keys);
    EXPECT_EQ(storedStringList(keys), keys);
    EXPECT_TRUE(storedStringList(QVariantList{}).isEmpty());
    EXPECT_TRUE(storedStringList(QVariantList{QStringLiteral("⌘"), 1}).isEmpty());
    EXPECT_TRUE(storedStringList(QStringLiteral("⌘1")).isEmpty());
    EXPECT_TRUE(storedStringList(QVariant()).isEmpty());
}
