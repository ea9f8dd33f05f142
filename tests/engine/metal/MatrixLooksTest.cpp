#include "engine/metal/ColorMatrix.h"
#include "engine/metal/QVMetalImageCustomFilter04.h"
#include "engine/metal/QVMetalImageCustomFilter05.h"
#include "engine/metal/QVMetalImageCustomFilter06.h"
#include "engine/metal/QVMetalImageCustomFilter07.h"
#include "engine/metal/QVMetalImageCustomFilter10.h"

#include "MetalTestSupport.h"

#include <QRectF>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace engine;
using vdtest::metal::Rgba;

namespace {

using LookFinish = std::function<std::array<float, 3>(const std::array<float, 3>&)>;

float matrixLookClamp(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

std::array<float, 3> scaledAndClamped(const std::array<float, 3>& a, float r, float g, float b)
{
    return {matrixLookClamp(a[0] * r), matrixLookClamp(a[1] * g), matrixLookClamp(a[2] * b)};
}

struct MatrixLookCase
{
    std::string name;
    std::function<std::shared_ptr<MatrixLook>()> make;
    LookFinish finish;
};

template <class Look> std::function<std::shared_ptr<MatrixLook>()> matrixLookMaker()
{
    return [] {
        return std::shared_ptr<MatrixLook>(QVMetalImageOutput::make<Look>());
    };
}

std::vector<MatrixLookCase> matrixLookCases()
{
    return {
        {"04 warm", matrixLookMaker<QVMetalImageCustomFilter04>(),
         [](const std::array<float, 3>& a) { return scaledAndClamped(a, 1.08f, 1.0f, 0.9f); }},
        {"05 fade", matrixLookMaker<QVMetalImageCustomFilter05>(),
         [](const std::array<float, 3>& a) {
             return std::array<float, 3>{a[0] * 0.85f + 0.1f, a[1] * 0.85f + 0.1f, a[2] * 0.85f + 0.1f};
         }},
        {"06 vivid", matrixLookMaker<QVMetalImageCustomFilter06>(),
         [](const std::array<float, 3>& a) {
             std::array<float, 3> s{};
             for (int channel = 0; channel < 3; ++channel)
                 s[channel] = a[channel] * a[channel] * (3 - 2 * a[channel]);
             return s;
         }},
        {"07 sepia", matrixLookMaker<QVMetalImageCustomFilter07>(),
         [](const std::array<float, 3>& a) {
             const float grey = 0.3f * a[0] + 0.59f * a[1] + 0.11f * a[2];
             return scaledAndClamped({grey, grey, grey}, 1.07f, 0.74f, 0.43f);
         }},
        {"10 cool", matrixLookMaker<QVMetalImageCustomFilter10>(),
         [](const std::array<float, 3>& a) { return scaledAndClamped(a, 0.92f, 1.0f, 1.1f); }},
    };
}

ColorMatrix matrixOfRecipe(const MatrixLookRecipe& recipe)
{
    ColorMatrix matrix;
    colorMatrixIdentity(matrix);
    colorMatrixRotateHue(matrix, recipe.hueDegrees);
    colorMatrixSaturate(matrix, recipe.saturation);
    colorMatrixScale(matrix, recipe.brightnessFactor, recipe.brightnessFactor, recipe.brightnessFactor);
    return matrix;
}

Rgba matrixLookReference(const Rgba& c, const MatrixLookRecipe& recipe, const LookFinish& finish, float contrast,
                         float intensity)
{
    const ColorMatrix m = matrixOfRecipe(recipe);
    std::array<float, 3> adjusted{};
    for (int channel = 0; channel < 3; ++channel) {
        const float matrixed =
            c[0] * m[0][channel] + c[1] * m[1][channel] + c[2] * m[2][channel] + m[3][channel];
        adjusted[channel] = matrixLookClamp((matrixLookClamp(matrixed) - 0.5f) * (1 + contrast) + 0.5f +
                                            float(recipe.brightness));
    }
    const std::array<float, 3> finished = finish(adjusted);
    const float k = matrixLookClamp(intensity);
    return {c[0] + (finished[0] - c[0]) * k, c[1] + (finished[1] - c[1]) * k, c[2] + (finished[2] - c[2]) * k,
            c[3]};
}

} // namespace

TEST(MatrixLooks, KernelsMatchTheirFormulasAtFullAndPartIntensity)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage input = vdtest::metal::makeTestImage(37, 23, true, 9);
    const QRectF previewRect(0.25, 0.1, 0.5, 0.8);
    for (const MatrixLookCase& look : matrixLookCases()) {
        for (const float intensity : {1.0f, 0.6f}) {
            SCOPED_TRACE(look.name + " at " + std::to_string(intensity));
            const auto node = look.make();
            ASSERT_TRUE(node);
            node->setIntensity(intensity);
            const bool partial = intensity < 1;
            if (partial)
                node->setPreviewRect(previewRect);
            const MatrixLookRecipe recipe = node->recipe();
            const QImage expected = vdtest::metal::cpuImage(input.size(), [&](int x, int y) {
                const Rgba c = vdtest::metal::texel(input, x, y);
                const auto uv = vdtest::metal::pixelCentre(x, y, input.size());
                const bool inside = uv[0] >= 0.25f && uv[0] < 0.75f && uv[1] >= 0.1f && uv[1] < 0.9f;
                if (partial && !inside)
                    return c;
                return matrixLookReference(c, recipe, look.finish, float(recipe.contrast), intensity);
            });
            EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, input), expected));
        }
    }
}

TEST(MatrixLooks, LoadWritesTheRecipeIntoTheLookBuffer)
{
    VD_REQUIRE_METAL_DEVICE();
    for (const MatrixLookCase& look : matrixLookCases()) {
        SCOPED_TRACE(look.name);
        const auto node = look.make();
        ASSERT_TRUE(node);
        const auto buffer = node->buffer();
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->length(), 80u);
        const MatrixLookRecipe& recipe = node->recipe();
        EXPECT_EQ(vdtest::metal::floatAt(buffer, 0), float(recipe.brightness));
        EXPECT_EQ(vdtest::metal::floatAt(buffer, 4), float(recipe.contrast));
        EXPECT_EQ(vdtest::metal::floatAt(node->intensityBuffer(), 0), 1.0f);
        const ColorMatrix expected = matrixOfRecipe(recipe);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_EQ(vdtest::metal::floatAt(buffer, 16 + 4 * std::size_t(row * 4 + column)),
                          expected[row][column])
                    << "m" << row << column;

        node->setIntensity(0.25f);
        EXPECT_EQ(vdtest::metal::floatAt(node->intensityBuffer(), 0), 0.25f);
    }
}
