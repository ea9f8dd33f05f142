#include "engine/model/GeometryStrings.h"
#include "engine/model/LeadingNumbers.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(GeometryStrings, WritesTheFixedForms)
{
    EXPECT_EQ(stringFromRect({1, 2, 3, 4}), "{1.000,2.000,3.000,4.000}");
    EXPECT_EQ(stringFromRect({0.12345, -1.5, 1920, 0.0005}), "{0.123,-1.500,1920.000,0.001}");
    EXPECT_EQ(stringFromSize({1920, 1080}), "{1920.000,1080.000}");
}

TEST(GeometryStrings, ReadsRectanglesAndSizes)
{
    const struct
    {
        const char* text;
        QRectF rect;
    } rects[] = {
        {"{1.000,2.000,3.000,4.000}", {1, 2, 3, 4}},
        {"1,2,3,4", {1, 2, 3, 4}},
        {"{ 1, 2px, x, 4 }", {1, 2, 0, 4}},
        {"{1,2,3}", {}},
        {"{1,2,3,4,5}", {}},
        {"{", {}},
        {"", {}},
    };
    for (const auto& c : rects)
        EXPECT_EQ(rectValue(c.text), c.rect) << c.text;

    EXPECT_EQ(sizeValue("{1920, 1080}"), QSizeF(1920, 1080));
    EXPECT_EQ(sizeValue("{1920.000,1080.000}"), QSizeF(1920, 1080));
    EXPECT_EQ(sizeValue("{1,2,3}"), QSizeF(0, 0));
    EXPECT_EQ(sizeValue("7"), QSizeF(0, 0));
}

TEST(GeometryStrings, ReadsInSinglePrecision)
{
    const QRectF rect = rectValue("{0.100,0,1,1}");
    EXPECT_EQ(rect.x(), double(0.1f));
    EXPECT_NE(rect.x(), 0.1);
}

TEST(LeadingNumbers, ReadsTheLeadingNumberOnly)
{
    EXPECT_EQ(doubleValue(u"  12.5abc"), 12.5);
    EXPECT_EQ(doubleValue(u"+3e2"), 300.0);
    EXPECT_EQ(doubleValue(u"-0.25"), -0.25);
    EXPECT_EQ(doubleValue(u"abc"), 0.0);
    EXPECT_EQ(doubleValue(u""), 0.0);
    EXPECT_EQ(doubleValue(u"0x10"), 0.0);
    EXPECT_EQ(floatValue(u"2.7"), 2.7f);
    EXPECT_EQ(integerValue(u" 42;"), 42);
    EXPECT_EQ(integerValue(u"12.9"), 12);
    EXPECT_EQ(integerValue(u"-7"), -7);
    EXPECT_EQ(integerValue(u"x1"), 0);
}

TEST(LeadingNumbers, IgnoresTheLocaleDecimalComma)
{
    EXPECT_EQ(doubleValue(u"1,5"), 1.0);
    EXPECT_EQ(doubleValue(u"1.5"), 1.5);
}
