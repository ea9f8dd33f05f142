#include "render/utilities/Tools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

TEST(ToolsTest, DateStampsInARowDiffer)
{
    const QString first = inkpane::Tools::dateString();
    const QString second = inkpane::Tools::dateString();
    const QString third = inkpane::Tools::dateString();
    for (const QString& stamp : {first, second, third}) {
        EXPECT_EQ(stamp.size(), 17) << stamp.toStdString();
        bool digits = false;
        stamp.toLongLong(&digits);
        EXPECT_TRUE(digits) << stamp.toStdString();
    }
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_LT(first, second);
}

TEST(ToolsTest, RandomValuesStayInTheirRange)
{
    std::srand(7);
    EXPECT_EQ(inkpane::Tools::randValueBegin(5, 5), 5);
    const struct
    {
        int begin, end, low, high;
    } cases[] = {{10, 5, 10, 14}, {5, 10, 5, 9}, {-3, 0, -3, -1}, {2, 3, 2, 2}};
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            const int value = inkpane::Tools::randValueBegin(c.begin, c.end);
            ASSERT_GE(value, c.low) << c.begin << ".." << c.end;
            ASSERT_LE(value, c.high) << c.begin << ".." << c.end;
            seen.insert(value);
        }
        EXPECT_EQ(int(seen.size()), c.high - c.low + 1) << c.begin << ".." << c.end;
    }
    std::srand(11);
    const int expected = std::rand();
    std::srand(11);
    EXPECT_EQ(inkpane::Tools::randInteger(), expected);
}

TEST(ToolsTest, TextsCompareByTheirUtf8Bytes)
{
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    const struct
    {
        QString a, b;
        int expected;
    } cases[] = {
        {QStringLiteral("abc"), QStringLiteral("abc"), 0},
        {QStringLiteral("abc"), QStringLiteral("abd"), -1},
        {QStringLiteral("abc"), QStringLiteral("ab"), 1},
        {QStringLiteral("B"), QStringLiteral("a"), -1},
        // UTF-16 puts U+FFFD after the surrogates of U+1F600; UTF-8 before.
        {QString(QChar(0xFFFD)), QString::fromUcs4(U"\U0001F600"), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sign(inkpane::Tools::string(c.a, c.b)), c.expected) << c.a.toStdString() << " / " << c.b.toStdString();
}

} // namespace
