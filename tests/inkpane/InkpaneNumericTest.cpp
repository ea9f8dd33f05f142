#include "inkpane/InkpaneNumeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(InkpaneNumericTest, ExponentialWithInterLooksAtTwentyBits)
{
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 1},           {1, 1},           {2, 2},          {3, 4},       {4, 4},
        {5, 8},           {1000, 1024},     {524288, 524288}, {524289, 1048576},
        {1048576, 1},     {1048577, 1},     {0xFFFFFFFFu, 1048576},
    };
    for (const auto& [n, expected] : cases)
        EXPECT_EQ(inkpane::ExponentialWithInter(n), expected) << n;
}

TEST(InkpaneNumericTest, RotatedSizeIsTheBoundingBox)
{
    const QSizeF flat(2, 1);
    const QSizeF upright = inkpane::CGSizeApplyRotation(flat, 0);
    EXPECT_NEAR(upright.width(), 2, 1e-5);
    EXPECT_NEAR(upright.height(), 1, 1e-5);
    const QSizeF turned = inkpane::CGSizeApplyRotation(flat, float(std::numbers::pi / 2));
    EXPECT_NEAR(turned.width(), 1, 1e-5);
    EXPECT_NEAR(turned.height(), 2, 1e-5);
    for (float angle : {0.3f, 1.1f, 2.5f, -0.7f, 4.0f}) {
        const QSizeF box = inkpane::CGSizeApplyRotation({30, 10}, angle);
        EXPECT_NEAR(box.width(), std::fabs(30 * std::cos(angle)) + std::fabs(10 * std::sin(angle)), 1e-4) << angle;
        EXPECT_NEAR(box.height(), std::fabs(30 * std::sin(angle)) + std::fabs(10 * std::cos(angle)), 1e-4) << angle;
    }
}

TEST(InkpaneNumericTest, RectWithSizeStartsAtTheOrigin)
{
    EXPECT_EQ(inkpane::RectWithSize(3, 4), QRectF(0, 0, 3, 4));
}

TEST(InkpaneNumericTest, RadiansTurnByPiToTheLeft)
{
    const double pi = std::numbers::pi;
    const struct
    {
        QPointF p, q;
        double expected;
    } cases[] = {
        {{0, 0}, {1, 1}, pi / 4},
        {{0, 0}, {-1, 1}, -pi / 4 - pi},
        {{2, 3}, {2 + std::sqrt(3.0), 4}, pi / 6},
        {{0, 0}, {-1, 0}, -pi},
        {{0, 0}, {0, 5}, pi / 2},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(inkpane::RadianF(c.p, c.q), c.expected, 1e-6) << c.q.x() << "," << c.q.y();
        EXPECT_NEAR(double(inkpane::RadianLD(c.p, c.q)), c.expected, 1e-6) << c.q.x() << "," << c.q.y();
    }
    EXPECT_TRUE(std::isnan(inkpane::RadianF({1, 1}, {1, 1})));
}

TEST(InkpaneNumericTest, ApplyScaleTurnsViewValuesIntoBufferValues)
{
    const QSizeF half(0.5, 0.25);
    EXPECT_EQ(inkpane::CGSizeApplyScale({200, 150}, half), QSizeF(400, 600));
    EXPECT_EQ(inkpane::CGPointApplyScale({100, 50}, half), QPointF(200, 200));
    EXPECT_EQ(inkpane::CGRectApplyScale({10, 20, 30, 40}, half), QRectF(20, 80, 60, 160));
    EXPECT_EQ(inkpane::CGPointApplyScale({7, 9}, {1, 1}), QPointF(7, 9));
}

} // namespace
