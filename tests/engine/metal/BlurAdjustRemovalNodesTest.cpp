#include "engine/metal/ColorMatrix.h"
#include "engine/metal/QVMetalImageAdjustFilter.h"
#include "engine/metal/QVMetalImageCustomFilter09.h"
#include "engine/metal/QVMetalImageRemoveBackgroundFilter.h"

#include "MetalTestSupport.h"

#include <QColor>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace engine;
using vdtest::metal::Rgba;

namespace {

Rgba softReference(const QImage& input, int x, int y)
{
    Rgba sum{};
    float weights = 0;
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const float w = std::exp(-float(dx * dx + dy * dy) / 8.0f);
            const Rgba c = vdtest::metal::texel(input, x + dx, y + dy);
            for (int channel = 0; channel < 4; ++channel)
                sum[channel] += w * c[channel];
            weights += w;
        }
    }
    for (float& channel : sum)
        channel /= weights;
    return sum;
}

float removalSmoothstep(float edge0, float edge1, float value)
{
    const float t = std::clamp((value - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Rgba removalReference(const Rgba& c, const QColor& key, float tolerance)
{
    const float dr = c[0] - float(key.redF());
    const float dg = c[1] - float(key.greenF());
    const float db = c[2] - float(key.blueF());
    const float distance = std::sqrt(dr * dr + dg * dg + db * db) / std::sqrt(3.0f);
    const float radius = 0.15f * (1 + std::clamp(tolerance, -1.0f, 1.0f));
    return {c[0], c[1], c[2], c[3] * removalSmoothstep(radius, radius + 0.05f, distance)};
}

Rgba adjustReference(const Rgba& c, const ColorMatrix& m)
{
    Rgba out{};
    for (int channel = 0; channel < 3; ++channel)
        out[channel] = c[0] * m[0][channel] + c[1] * m[1][channel] + c[2] * m[2][channel] + m[3][channel];
    out[3] = c[3];
    return out;
}

struct BlurAdjustRemovalCase
{
    std::string name;
    std::function<QVMetalImageOutputPtr()> make;
    std::function<Rgba(const QImage& input, int x, int y)> reference;
};

std::function<QVMetalImageOutputPtr()> removalOf(const QColor& key, float tolerance)
{
    return [key, tolerance] {
        auto node = QVMetalImageOutput::make<QVMetalImageRemoveBackgroundFilter>();
        if (node) {
            node->setColor(key);
            node->setTolerance(tolerance);
        }
        return QVMetalImageOutputPtr(node);
    };
}

std::vector<BlurAdjustRemovalCase> blurAdjustRemovalCases()
{
    ColorMatrix brighter;
    colorMatrixIdentity(brighter);
    colorMatrixScale(brighter, 1.4f, 1.4f, 1.4f);
    const QColor key(200, 120, 40);
    return {
        {"soft blur",
         [] { return QVMetalImageOutputPtr(QVMetalImageOutput::make<QVMetalImageCustomFilter09>()); },
         softReference},
        {"lightness 1.4 after a reset",
         [] {
             auto node = QVMetalImageOutput::make<QVMetalImageAdjustFilter>();
             if (node) {
                 node->adjustBrightness(0.5f);
                 node->reset();
                 node->adjustBrightness(1.4f);
             }
             return QVMetalImageOutputPtr(node);
         },
         [brighter](const QImage& input, int x, int y) {
             return adjustReference(vdtest::metal::texel(input, x, y), brighter);
         }},
        {"removal at tolerance 0.5", removalOf(key, 0.5f),
         [key](const QImage& input, int x, int y) {
             return removalReference(vdtest::metal::texel(input, x, y), key, 0.5f);
         }},
        {"removal at tolerance -1", removalOf(key, -1.0f),
         [key](const QImage& input, int x, int y) {
             return removalReference(vdtest::metal::texel(input, x, y), key, -1.0f);
         }},
    };
}

} // namespace

TEST(BlurAdjustRemovalNodes, KernelsMatchTheirFormulas)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage input = vdtest::metal::makeTestImage(37, 23, true, 13);
    for (const BlurAdjustRemovalCase& nodeCase : blurAdjustRemovalCases()) {
        SCOPED_TRACE(nodeCase.name);
        const QVMetalImageOutputPtr node = nodeCase.make();
        ASSERT_TRUE(node);
        const QImage expected = vdtest::metal::cpuImage(
            input.size(), [&](int x, int y) { return nodeCase.reference(input, x, y); });
        EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, input), expected));
    }
}

TEST(BlurAdjustRemovalNodes, RemovalTakesTheKeyColourWholeAndKeepsFarColours)
{
    VD_REQUIRE_METAL_DEVICE();
    auto node = QVMetalImageOutput::make<QVMetalImageRemoveBackgroundFilter>();
    ASSERT_TRUE(node);
    QImage input = vdtest::metal::makeFilledImage(37, 23, qRgba(0, 255, 0, 255));
    input.setPixel(3, 4, qRgba(255, 0, 255, 255));
    const QImage output = vdtest::metal::runNode(node, input);
    ASSERT_FALSE(output.isNull());
    EXPECT_EQ(qAlpha(output.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(output.pixel(3, 4)), 255);
}

TEST(BlurAdjustRemovalNodes, SettersWriteTheirBytes)
{
    VD_REQUIRE_METAL_DEVICE();
    auto removal = QVMetalImageOutput::make<QVMetalImageRemoveBackgroundFilter>();
    ASSERT_TRUE(removal);
    const auto removalBuffer = removal->buffer();
    ASSERT_TRUE(removalBuffer);
    EXPECT_EQ(removalBuffer->length(), 16u);
    EXPECT_EQ(vdtest::metal::floatAt(removalBuffer, 0), 0.0f);
    EXPECT_EQ(vdtest::metal::floatAt(removalBuffer, 4), 1.0f);
    EXPECT_EQ(vdtest::metal::floatAt(removalBuffer, 12), 0.0f);
    removal->setColor(QColor(255, 51, 0));
    removal->setTolerance(-0.5f);
    EXPECT_EQ(removal->buffer(), removalBuffer);
    EXPECT_EQ(vdtest::metal::floatAt(removalBuffer, 0), 1.0f);
    EXPECT_EQ(vdtest::metal::floatAt(removalBuffer, 4), 0.2f);
    EXPECT_EQ(vdtest::metal::floatAt(removalBuffer, 8), 0.0f);
    EXPECT_EQ(vdtest::metal::floatAt(removalBuffer, 12), -0.5f);

    auto adjust = QVMetalImageOutput::make<QVMetalImageAdjustFilter>();
    ASSERT_TRUE(adjust);
    const auto adjustBuffer = adjust->buffer();
    ASSERT_TRUE(adjustBuffer);
    EXPECT_EQ(adjustBuffer->length(), 64u);
    adjust->adjustBrightness(0.5f);
    adjust->adjustBrightness(0.5f);
    EXPECT_EQ(adjust->buffer(), adjustBuffer);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(vdtest::metal::floatAt(adjustBuffer, 4 * std::size_t(row * 4 + column)),
                      row == column ? (row < 3 ? 0.25f : 1.0f) : 0.0f)
                << "m" << row << column;
    adjust->reset();
    EXPECT_EQ(vdtest::metal::floatAt(adjustBuffer, 0), 1.0f);
}
