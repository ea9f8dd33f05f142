#include "engine/model/GeometryStrings.h"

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
