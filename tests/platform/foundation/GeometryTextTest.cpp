#include "platform/foundation/GeometryText.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(GeometryText, WritesThePlatformForms)
{
    EXPECT_EQ(stringFromPoint({1, -2.5}), "{1, -2.5}");
    EXPECT_EQ(stringFromSize({1920, 1080}), "{1920, 1080}");
    EXPECT_EQ(stringFromRect({10, 20, 30.25, 40}), "{{10, 20}, {30.25, 40}}");
    EXPECT_EQ(stringFromPoint({0.1, 0}), "{0.10000000000000001, 0}");
}

TEST(GeometryText, ReadsLeniently)
{
    const struct {
        const char* text;
        QRectF rect;
    } cases[] = {
        {"{{10, 20}, {30.25, 40}}", {10, 20, 30.25, 40}},
        {"{10.000,20.000,30.000,40.000}", {10, 20, 30, 40}},
        {"{{-1e2, .5}, {3,", {-100, 0.5, 3, 0}},
        {"garbage", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rectFromString(c.text), c.rect) << c.text;
    EXPECT_EQ(pointFromString("{3, 4}"), QPointF(3, 4));
    EXPECT_EQ(sizeFromString("{7}"), QSizeF(7, 0));
}

TEST(GeometryText, RoundTripsExactly)
{
    const QRectF rect(0.1, 1.0 / 3.0, 1e-7, 123456.789);
    EXPECT_EQ(rectFromString(stringFromRect(rect)), rect);
}
