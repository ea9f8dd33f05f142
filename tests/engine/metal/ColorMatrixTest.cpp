#include "engine/metal/ColorMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

ColorMatrix identityMatrixForTest()
{
    ColorMatrix matrix;
    colorMatrixIdentity(matrix);
    return matrix;
}

void expectMatrixNear(const ColorMatrix& actual, const ColorMatrix& expected, float tolerance)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(actual[row][column], expected[row][column], tolerance) << "m" << row << column;
}

float luminanceOf(const ColorPoint& colour)
{
    return 0.3f * colour.x + 0.59f * colour.y + 0.11f * colour.z;
}

} // namespace

TEST(ColorMatrixTest, SaturationOfOneKeepsTheMatrixAndOfZeroGivesLuminanceGrey)
{
    ColorMatrix matrix = identityMatrixForTest();
    colorMatrixRotateHue(matrix, 40);
    const ColorMatrix before = matrix;
    colorMatrixSaturate(matrix, 1);
    expectMatrixNear(matrix, before, 0);

    ColorMatrix grey = identityMatrixForTest();
    colorMatrixSaturate(grey, 0);
    const ColorMatrix expected{
        {{0.3f, 0.3f, 0.3f, 0}, {0.59f, 0.59f, 0.59f, 0}, {0.11f, 0.11f, 0.11f, 0}, {0, 0, 0, 1}}};
    expectMatrixNear(grey, expected, 1e-7f);
    const ColorPoint colour = colorMatrixTransformPoint(grey, 0.8f, 0.2f, 0.5f);
    const float luminance = 0.3f * 0.8f + 0.59f * 0.2f + 0.11f * 0.5f;
    EXPECT_NEAR(colour.x, luminance, 1e-6f);
    EXPECT_NEAR(colour.y, luminance, 1e-6f);
    EXPECT_NEAR(colour.z, luminance, 1e-6f);
}

TEST(ColorMatrixTest, HueRotationOfAWholeTurnOrNoneIsTheIdentity)
{
    for (const float degrees : {0.0f, 360.0f, -360.0f}) {
        SCOPED_TRACE(degrees);
        ColorMatrix matrix = identityMatrixForTest();
        colorMatrixRotateHue(matrix, degrees);
        expectMatrixNear(matrix, identityMatrixForTest(), 1e-5f);
    }
}

TEST(ColorMatrixTest, HueRotationKeepsGreysAndLuminanceButTurnsColours)
{
    for (const float degrees : {30.0f, 90.0f, 180.0f, 275.0f}) {
        SCOPED_TRACE(degrees);
        ColorMatrix matrix = identityMatrixForTest();
        colorMatrixRotateHue(matrix, degrees);
        const ColorPoint grey = colorMatrixTransformPoint(matrix, 0.4f, 0.4f, 0.4f);
        EXPECT_NEAR(grey.x, 0.4f, 1e-5f);
        EXPECT_NEAR(grey.y, 0.4f, 1e-5f);
        EXPECT_NEAR(grey.z, 0.4f, 1e-5f);
        const ColorPoint red = colorMatrixTransformPoint(matrix, 1, 0, 0);
        EXPECT_NEAR(luminanceOf(red), 0.3f, 1e-5f);
        EXPECT_GT(std::abs(red.x - 1.0f) + std::abs(red.y) + std::abs(red.z), 0.1f);
    }
}

TEST(ColorMatrixTest, SimpleHueRotationKeepsGreysButNotLuminance)
{
    ColorMatrix matrix = identityMatrixForTest();
    colorMatrixRotateHueSimple(matrix, 120);
    const ColorPoint grey = colorMatrixTransformPoint(matrix, 0.7f, 0.7f, 0.7f);
    EXPECT_NEAR(grey.x, 0.7f, 1e-5f);
    EXPECT_NEAR(grey.z, 0.7f, 1e-5f);
    // About the plain grey axis a third of a turn takes red to green.
    const ColorPoint red = colorMatrixTransformPoint(matrix, 1, 0, 0);
    EXPECT_NEAR(red.x, 0, 1e-5f);
    EXPECT_NEAR(red.y, 1, 1e-5f);
    EXPECT_NEAR(red.z, 0, 1e-5f);
}

TEST(ColorMatrixTest, OperationsApplyToColoursInTheOrderTheyAreCalled)
{
    // Scale then shift is not shift then scale: the second operation sees
    // the first one's result.
    ColorMatrix matrix = identityMatrixForTest();
    colorMatrixScale(matrix, 2, 3, 4);
    ColorMatrix shift = identityMatrixForTest();
    shift[3][0] = 0.1f;
    colorMatrixMultiply(shift, matrix, matrix);
    const ColorPoint colour = colorMatrixTransformPoint(matrix, 0.25f, 0.5f, 0.125f);
    EXPECT_FLOAT_EQ(colour.x, 0.6f);
    EXPECT_FLOAT_EQ(colour.y, 1.5f);
    EXPECT_FLOAT_EQ(colour.z, 0.5f);
}

TEST(ColorMatrixTest, RotationsAndShearPlaceSineAndCosineAsGiven)
{
    struct Case
    {
        const char* name;
        void (*apply)(ColorMatrix&);
        int sineRow, sineColumn, minusRow, minusColumn;
    };
    const Case cases[] = {
        {"x", [](ColorMatrix& m) { colorMatrixRotateX(m, 0.6f, 0.8f); }, 1, 2, 2, 1},
        {"y", [](ColorMatrix& m) { colorMatrixRotateY(m, 0.6f, 0.8f); }, 2, 0, 0, 2},
        {"z", [](ColorMatrix& m) { colorMatrixRotateZ(m, 0.6f, 0.8f); }, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ColorMatrix matrix = identityMatrixForTest();
        c.apply(matrix);
        EXPECT_FLOAT_EQ(matrix[c.sineRow][c.sineColumn], 0.6f);
        EXPECT_FLOAT_EQ(matrix[c.minusRow][c.minusColumn], -0.6f);
        EXPECT_FLOAT_EQ(matrix[c.sineRow][c.sineRow], 0.8f);
        EXPECT_FLOAT_EQ(matrix[c.minusRow][c.minusRow], 0.8f);
    }
    ColorMatrix sheared = identityMatrixForTest();
    colorMatrixShearZ(sheared, 0.25f, -0.5f);
    EXPECT_FLOAT_EQ(sheared[0][2], 0.25f);
    EXPECT_FLOAT_EQ(sheared[1][2], -0.5f);
}
