#include "engine/metal/ColorMatrix.h"
#include "engine/metal/QVMetalImageContrastFilter.h"
#include "engine/metal/QVMetalImageCustomFilter03.h"
#include "engine/metal/QVMetalImageCustomFilter08.h"
#include "engine/metal/QVMetalImageGrayscaleFilter.h"
#include "engine/metal/QVMetalImageWhiteBalanceFilter.h"

#include "MetalTestSupport.h"

#include <QRectF>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace engine;
using vdtest::metal::Rgba;

namespace {

float colourNodesLuminance(float red, float green, float blue)
{
    return 0.3f * red + 0.59f * green + 0.11f * blue;
}

float colourNodesClamp(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

bool colourNodesInsideRect(int x, int y, QSize size, const QRectF& rect)
{
    const auto uv = vdtest::metal::pixelCentre(x, y, size);
    const auto left = float(rect.x());
    const auto top = float(rect.y());
    return uv[0] >= left && uv[0] < left + float(rect.width()) && uv[1] >= top &&
           uv[1] < top + float(rect.height());
}

// The CPU side of each kernel's formula, for one pixel of the input.
Rgba whiteBalanceReference(const Rgba& c, float mappedTemperature, float tint)
{
    const float shift = 0.5f * mappedTemperature;
    return {colourNodesClamp(c[0] * (1 + shift)), colourNodesClamp(c[1] * (1 - 0.5f * tint)),
            colourNodesClamp(c[2] * (1 - shift)), c[3]};
}

Rgba contrastReference(const Rgba& c, float contrast)
{
    return {colourNodesClamp((c[0] - 0.5f) * contrast + 0.5f),
            colourNodesClamp((c[1] - 0.5f) * contrast + 0.5f),
            colourNodesClamp((c[2] - 0.5f) * contrast + 0.5f), c[3]};
}

Rgba grayscaleReference(const Rgba& c)
{
    const float grey = colourNodesLuminance(c[0], c[1], c[2]);
    return {grey, grey, grey, c[3]};
}

Rgba blackWhiteReference(const Rgba& c, float brightness, float contrast, float intensity)
{
    const float grey = colourNodesClamp((colourNodesLuminance(c[0], c[1], c[2]) - 0.5f) * (1 + contrast) +
                                        0.5f + brightness);
    const float k = colourNodesClamp(intensity);
    return {c[0] + (grey - c[0]) * k, c[1] + (grey - c[1]) * k, c[2] + (grey - c[2]) * k, c[3]};
}

ColorMatrix skyMatrixFromRoutines()
{
    ColorMatrix matrix;
    colorMatrixIdentity(matrix);
    colorMatrixRotateHue(matrix, -20);
    colorMatrixSaturate(matrix, 1.2f);
    colorMatrixScale(matrix, 0.95f, 0.95f, 0.95f);
    return matrix;
}

Rgba skyReference(const Rgba& c, const ColorMatrix& m, float brightness, float contrast, float intensity)
{
    Rgba sky{};
    for (int channel = 0; channel < 3; ++channel) {
        const float matrixed =
            c[0] * m[0][channel] + c[1] * m[1][channel] + c[2] * m[2][channel] + m[3][channel];
        sky[channel] =
            colourNodesClamp((colourNodesClamp(matrixed) - 0.5f) * (1 + contrast) + 0.5f + brightness);
    }
    const float shadow = 1 - colourNodesLuminance(sky[0], sky[1], sky[2]);
    const float tintOf[3] = {-0.02f, 0.01f, 0.05f};
    const float k = colourNodesClamp(intensity);
    Rgba result{};
    for (int channel = 0; channel < 3; ++channel) {
        const float tinted = colourNodesClamp(sky[channel] + tintOf[channel] * shadow);
        result[channel] = c[channel] + (tinted - c[channel]) * k;
    }
    result[3] = c[3];
    return result;
}

struct ColourNodeCase
{
    std::string name;
    std::function<QVMetalImageOutputPtr()> make;
    // The expected output pixel at (x, y) of a picture of `size`, given the
    // input pixel there.
    std::function<Rgba(const Rgba& input, int x, int y, QSize size)> reference;
};

std::vector<ColourNodeCase> colourNodeCases()
{
    const auto whiteBalance = [](float temperature, float tint) {
        return [temperature, tint] {
            auto node = QVMetalImageOutput::make<QVMetalImageWhiteBalanceFilter>();
            if (node) {
                node->setTemperature(temperature);
                node->setTint(tint);
            }
            return QVMetalImageOutputPtr(node);
        };
    };
    const float cooler = float(QVMetalImageWhiteBalanceFilter::mappedTemperature(3500));
    const float warmer = float(QVMetalImageWhiteBalanceFilter::mappedTemperature(7500));
    const float blackWhiteBrightness = float(20 / 255.0);
    const float blackWhiteContrast = float(40 / 255.0);
    const QRectF previewRect(0.25, 0.1, 0.5, 0.8);
    return {
        {"white balance cooler, magenta", whiteBalance(3500, 30),
         [cooler](const Rgba& c, int, int, QSize) {
             return whiteBalanceReference(c, cooler, 0.3f);
         }},
        {"white balance warmer, green", whiteBalance(7500, -60),
         [warmer](const Rgba& c, int, int, QSize) {
             return whiteBalanceReference(c, warmer, -0.6f);
         }},
        {"contrast 1.6",
         [] {
             auto node = QVMetalImageOutput::make<QVMetalImageContrastFilter>();
             if (node)
                 node->setContrast(1.6);
             return QVMetalImageOutputPtr(node);
         },
         [](const Rgba& c, int, int, QSize) {
             return contrastReference(c, 1.6f);
         }},
        {"grey scale",
         [] { return QVMetalImageOutputPtr(QVMetalImageOutput::make<QVMetalImageGrayscaleFilter>()); },
         [](const Rgba& c, int, int, QSize) {
             return grayscaleReference(c);
         }},
        {"B&W as loaded",
         [] { return QVMetalImageOutputPtr(QVMetalImageOutput::make<QVMetalImageCustomFilter03>()); },
         [=](const Rgba& c, int, int, QSize) {
             return blackWhiteReference(c, blackWhiteBrightness, blackWhiteContrast, 1);
         }},
        {"B&W at 0.6 inside a preview rectangle",
         [previewRect] {
             auto node = QVMetalImageOutput::make<QVMetalImageCustomFilter03>();
             if (node) {
                 node->setIntensity(0.6f);
                 node->setPreviewRect(previewRect);
             }
             return QVMetalImageOutputPtr(node);
         },
         [=](const Rgba& c, int x, int y, QSize size) {
             if (!colourNodesInsideRect(x, y, size, previewRect))
                 return c;
             return blackWhiteReference(c, blackWhiteBrightness, blackWhiteContrast, 0.6f);
         }},
        {"Sky as loaded",
         [] { return QVMetalImageOutputPtr(QVMetalImageOutput::make<QVMetalImageCustomFilter08>()); },
         [](const Rgba& c, int, int, QSize) {
             return skyReference(c, skyMatrixFromRoutines(), float(10 / 255.0), float(15 / 255.0), 1);
         }},
        {"Sky at 0.7 with more contrast",
         [] {
             auto node = QVMetalImageOutput::make<QVMetalImageCustomFilter08>();
             if (node) {
                 node->setIntensity(0.7f);
                 node->setContrast(0.5);
             }
             return QVMetalImageOutputPtr(node);
         },
         [](const Rgba& c, int, int, QSize) {
             return skyReference(c, skyMatrixFromRoutines(), float(10 / 255.0), 0.5f, 0.7f);
         }},
    };
}

QImage colourNodesExpected(const QImage& input, const ColourNodeCase& nodeCase)
{
    return vdtest::metal::cpuImage(input.size(), [&](int x, int y) {
        return nodeCase.reference(vdtest::metal::texel(input, x, y), x, y, input.size());
    });
}

} // namespace

TEST(ColourNodes, KernelsMatchTheirFormulas)
{
    VD_REQUIRE_METAL_DEVICE();
    for (const QSize size : {QSize(37, 23), QSize(1920, 1080)}) {
        const QImage input = vdtest::metal::makeTestImage(size.width(), size.height(), true);
        for (const ColourNodeCase& nodeCase : colourNodeCases()) {
            SCOPED_TRACE(nodeCase.name + " at " + std::to_string(size.width()) + "x" +
                         std::to_string(size.height()));
            const QVMetalImageOutputPtr node = nodeCase.make();
            ASSERT_TRUE(node);
            EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, input),
                                                   colourNodesExpected(input, nodeCase)));
        }
    }
}

TEST(ColourNodes, WhiteBalanceSendsTheMappedTemperatureAndTheTintInHundredths)
{
    VD_REQUIRE_METAL_DEVICE();
    auto node = QVMetalImageOutput::make<QVMetalImageWhiteBalanceFilter>();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->temperature(), 5000);
    EXPECT_EQ(vdtest::metal::floatAt(node->temperatureBuffer(), 0), 0.0f);
    EXPECT_EQ(vdtest::metal::floatAt(node->tintBuffer(), 0), 0.0f);

    const struct
    {
        float temperature;
        float sent;
    } temperatures[] = {
        {0, 0.0f}, {4000, float(-0.4)}, {6000, float(0.06)}, {5000, 0.0f}, {2500, float(-1.0)}};
    for (const auto& row : temperatures) {
        node->setTemperature(row.temperature);
        EXPECT_EQ(node->temperature(), row.temperature);
        EXPECT_EQ(node->temperatureBuffer()->length(), 4u);
        EXPECT_EQ(vdtest::metal::floatAt(node->temperatureBuffer(), 0), row.sent)
            << "temperature " << row.temperature;
    }

    const struct
    {
        float tint;
        float sent;
    } tints[] = {{50, 0.5f}, {-100, -1.0f}, {0, 0.0f}};
    for (const auto& row : tints) {
        node->setTint(row.tint);
        EXPECT_EQ(vdtest::metal::floatAt(node->tintBuffer(), 0), row.sent) << "tint " << row.tint;
    }
}

TEST(ColourNodes, WhiteBalanceValuesGoIntoNewBuffersSoEncodedFramesKeepTheirs)
{
    VD_REQUIRE_METAL_DEVICE();
    auto node = QVMetalImageOutput::make<QVMetalImageWhiteBalanceFilter>();
    ASSERT_TRUE(node);
    const auto temperatureBefore = node->temperatureBuffer();
    const auto tintBefore = node->tintBuffer();
    node->setTemperature(6000);
    node->setTint(50);
    EXPECT_NE(node->temperatureBuffer(), temperatureBefore);
    EXPECT_NE(node->tintBuffer(), tintBefore);
    EXPECT_EQ(vdtest::metal::floatAt(temperatureBefore, 0), 0.0f);
    EXPECT_EQ(vdtest::metal::floatAt(tintBefore, 0), 0.0f);
}

TEST(ColourNodes, ContrastRewritesTheBufferMadeAtLoad)
{
    VD_REQUIRE_METAL_DEVICE();
    auto node = QVMetalImageOutput::make<QVMetalImageContrastFilter>();
    ASSERT_TRUE(node);
    const auto buffer = node->buffer();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->length(), 4u);
    EXPECT_EQ(vdtest::metal::floatAt(buffer, 0), 1.0f);
    node->setContrast(1.5);
    EXPECT_EQ(node->buffer(), buffer);
    EXPECT_EQ(vdtest::metal::floatAt(buffer, 0), 1.5f);
}

TEST(ColourNodes, BlackAndWhiteLoadsItsBrightnessAndContrast)
{
    VD_REQUIRE_METAL_DEVICE();
    auto node = QVMetalImageOutput::make<QVMetalImageCustomFilter03>();
    ASSERT_TRUE(node);
    const auto buffer = node->buffer();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->length(), 8u);
    EXPECT_EQ(vdtest::metal::floatAt(buffer, 0), float(20 / 255.0));
    EXPECT_EQ(vdtest::metal::floatAt(buffer, 4), float(40 / 255.0));
    EXPECT_DOUBLE_EQ(node->brightness(), 0.0784313725490196);
    EXPECT_DOUBLE_EQ(node->contrast(), 0.1568627450980392);
    EXPECT_EQ(vdtest::metal::floatAt(node->intensityBuffer(), 0), 1.0f);

    node->setContrast(0.3);
    EXPECT_EQ(node->buffer(), buffer);
    EXPECT_EQ(vdtest::metal::floatAt(buffer, 4), 0.3f);
    EXPECT_EQ(vdtest::metal::floatAt(buffer, 0), float(20 / 255.0));
}

TEST(ColourNodes, SkyLoadsItsValuesAndTheMatrixOfTheColourRoutines)
{
    VD_REQUIRE_METAL_DEVICE();
    auto node = QVMetalImageOutput::make<QVMetalImageCustomFilter08>();
    ASSERT_TRUE(node);
    const auto buffer = node->buffer();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->length(), 80u);
    EXPECT_EQ(vdtest::metal::floatAt(buffer, 0), float(10 / 255.0));
    EXPECT_EQ(vdtest::metal::floatAt(buffer, 4), float(15 / 255.0));
    EXPECT_EQ(vdtest::metal::floatAt(node->intensityBuffer(), 0), 1.0f);

    const ColorMatrix expected = skyMatrixFromRoutines();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(vdtest::metal::floatAt(buffer, 16 + 4 * std::size_t(row * 4 + column)),
                      expected[row][column])
                << "m" << row << column;
    // The look is not the identity: the hue turn and saturation took.
    EXPECT_NE(expected[0][1], 0.0f);
}
