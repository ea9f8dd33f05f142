#include "MetalTestSupport.h"

#include "engine/metal/MetalFilterTypes.h"
#include "engine/metal/QVMetalImageBeautifyFilterGroup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using vdtest::metal::Rgba;

float lightness(const Rgba& colour)
{
    return 0.3f * colour[0] + 0.59f * colour[1] + 0.11f * colour[2];
}

float smoothStep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The beautify formula on the CPU: a bilateral mean over every second pixel
// of the 9 x 9 neighbourhood, blended back towards the pixel by the Sobel
// edge mask.
QImage beautified(const QImage& input)
{
    return vdtest::metal::cpuImage(input.size(), [&](int x, int y) {
        const auto at = [&](int dx, int dy) {
            return vdtest::metal::texel(input, x + dx, y + dy);
        };
        const Rgba centre = at(0, 0);
        float sum[3] = {0, 0, 0};
        float weights = 0;
        for (int j = -2; j <= 2; ++j) {
            for (int i = -2; i <= 2; ++i) {
                const Rgba near = at(2 * i, 2 * j);
                float distance = 0;
                for (int c = 0; c < 3; ++c)
                    distance += (near[c] - centre[c]) * (near[c] - centre[c]);
                const float w = std::exp(-0.125f * float(i * i + j * j) - 50.0f * distance);
                for (int c = 0; c < 3; ++c)
                    sum[c] += w * near[c];
                weights += w;
            }
        }
        const auto l = [&](int dx, int dy) {
            return lightness(at(dx, dy));
        };
        const float gx = l(1, -1) + 2 * l(1, 0) + l(1, 1) - l(-1, -1) - 2 * l(-1, 0) - l(-1, 1);
        const float gy = l(-1, 1) + 2 * l(0, 1) + l(1, 1) - l(-1, -1) - 2 * l(0, -1) - l(1, -1);
        const float mask = smoothStep(0.2f, 0.5f, std::sqrt(gx * gx + gy * gy));
        Rgba out{};
        for (int c = 0; c < 3; ++c)
            out[c] = sum[c] / weights + (centre[c] - sum[c] / weights) * mask;
        out[3] = centre[3];
        return out;
    });
}

// Soft noise on a skin tone, its left third dark: the noise is what the
// look smooths, the border what it keeps.
QImage noisySkinWithAnEdge(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int noise = int((unsigned(x) * 73856093u ^ unsigned(y) * 19349663u) % 13u) - 6;
            const int base = x < width / 3 ? 40 : 200;
            image.setPixel(x, y, qRgba(base + noise, base * 3 / 4 + noise, base * 2 / 3 + noise, 255));
        }
    }
    return image;
}

} // namespace

TEST(BeautifyNode, MatchesItsFormula)
{
    VD_REQUIRE_METAL_DEVICE();
    for (const QImage& input : {vdtest::metal::makeTestImage(37, 23, true), noisySkinWithAnEdge(30, 20)}) {
        const auto node = engine::nodeForFilterType(21);
        ASSERT_TRUE(std::dynamic_pointer_cast<engine::QVMetalImageBeautifyFilterGroup>(node));
        EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, input), beautified(input)));
    }
}

TEST(BeautifyNode, SmoothsSkinAndKeepsItsBorder)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage input = noisySkinWithAnEdge(30, 20);
    const QImage output = vdtest::metal::runNode(
        engine::QVMetalImageOutput::make<engine::QVMetalImageBeautifyFilterGroup>(), input);
    ASSERT_EQ(output.size(), input.size());
    // Well inside the light part the noise all but goes.
    const auto spread = [](const QImage& image) {
        int lowest = 255;
        int highest = 0;
        for (int x = 16; x < 26; ++x) {
            lowest = std::min(lowest, qRed(image.pixel(x, 10)));
            highest = std::max(highest, qRed(image.pixel(x, 10)));
        }
        return highest - lowest;
    };
    EXPECT_GE(spread(input), 10);
    EXPECT_LE(spread(output), spread(input) / 3);
    // The border stays a step from dark to light.
    EXPECT_LE(qRed(output.pixel(9, 10)), 50);
    EXPECT_GE(qRed(output.pixel(10, 10)), 190);
}
