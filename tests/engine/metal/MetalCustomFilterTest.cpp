#include "MetalTestSupport.h"

#include "engine/metal/ColorMatrix.h"
#include "engine/metal/QVMetalImageCustomFilter01.h"
#include "engine/metal/QVMetalImageCustomFilter02.h"

using namespace engine;
using namespace vdtest::metal;

namespace {

bool insideNormalisedRect(const std::array<float, 2>& uv, const QRectF& rect)
{
    return uv[0] >= float(rect.x()) && uv[0] < float(rect.x() + rect.width()) && uv[1] >= float(rect.y()) &&
           uv[1] < float(rect.y() + rect.height());
}

Rgba mixedLook(const Rgba& colour, const std::array<float, 3>& look, float intensity)
{
    Rgba result = colour;
    for (int channel = 0; channel < 3; ++channel) {
        const float clamped = std::clamp(look[std::size_t(channel)], 0.0f, 1.0f);
        result[std::size_t(channel)] = colour[std::size_t(channel)] * (1 - intensity) + clamped * intensity;
    }
    return result;
}

// The first look's kernel on the CPU.
QImage warmLookReference(const QImage& input, float intensity, const QRectF& previewRect)
{
    return cpuImage(input.size(), [&](int x, int y) {
        const auto uv = pixelCentre(x, y, input.size());
        const Rgba c = sampleBilinear(input, uv[0], uv[1]);
        if (!insideNormalisedRect(uv, previewRect))
            return c;
        return mixedLook(c, {1.08f * c[0] + 0.03f, 1.02f * c[1] + 0.01f, 0.88f * c[2]}, intensity);
    });
}

// The second look's kernel on the CPU.
QImage colourLookReference(const QImage& input, float brightness, float contrast, const ColorMatrix& m,
                           float intensity, const QRectF& previewRect)
{
    return cpuImage(input.size(), [&](int x, int y) {
        const auto uv = pixelCentre(x, y, input.size());
        const Rgba c = sampleBilinear(input, uv[0], uv[1]);
        if (!insideNormalisedRect(uv, previewRect))
            return c;
        std::array<float, 3> v{};
        for (int channel = 0; channel < 3; ++channel)
            v[std::size_t(channel)] = (c[std::size_t(channel)] - 0.5f) * contrast + 0.5f + brightness;
        const ColorPoint look = colorMatrixTransformPoint(m, v[0], v[1], v[2]);
        return mixedLook(c, {look.x, look.y, look.z}, intensity);
    });
}

std::vector<float> matrixFloats(const platform::metal::BufferPtr& buffer)
{
    std::vector<float> values;
    for (std::size_t i = 0; i < 16; ++i)
        values.push_back(floatAt(buffer, 16 + 4 * i));
    return values;
}

std::vector<float> matrixFloats(const ColorMatrix& matrix)
{
    std::vector<float> values;
    for (const auto& row : matrix)
        values.insert(values.end(), row.begin(), row.end());
    return values;
}

const QRectF kWholePicture(0, 0, 1, 1);

} // namespace

TEST(MetalCustomFilterTest, FirstLookLoadsFullIntensityAndWritesEachSetIntoANewBuffer)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto look = QVMetalImageOutput::make<QVMetalImageCustomFilter01>();
    ASSERT_TRUE(look);
    EXPECT_EQ(look->intensity(), 1.0f);
    EXPECT_EQ(floatAt(look->intensityBuffer(), 0), 1.0f);
    EXPECT_EQ(look->intensityBuffer()->length(), 4u);
    EXPECT_FALSE(look->buffer());
    ASSERT_TRUE(look->preViewRectBuffer());
    EXPECT_EQ(floatAt(look->preViewRectBuffer(), 8), 1.0f);

    const platform::metal::BufferPtr loaded = look->intensityBuffer();
    look->setIntensity(0.25f);
    EXPECT_NE(look->intensityBuffer(), loaded);
    EXPECT_EQ(floatAt(look->intensityBuffer(), 0), 0.25f);
    EXPECT_EQ(floatAt(loaded, 0), 1.0f);

    look->setPreviewRect(QRectF(0.125, 0.25, 0.5, 0.75));
    const platform::metal::BufferPtr rect = look->preViewRectBuffer();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->length(), 16u);
    EXPECT_EQ(look->previewRect(), QRectF(0.125, 0.25, 0.5, 0.75));
    EXPECT_EQ(floatAt(rect, 0), 0.125f);
    EXPECT_EQ(floatAt(rect, 4), 0.25f);
    EXPECT_EQ(floatAt(rect, 8), 0.5f);
    EXPECT_EQ(floatAt(rect, 12), 0.75f);
    look->setPreviewRect(kWholePicture);
    EXPECT_NE(look->preViewRectBuffer(), rect);
    EXPECT_EQ(floatAt(rect, 0), 0.125f);
}

TEST(MetalCustomFilterTest, FirstLookMatchesItsFormula)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage input = makeTestImage(37, 23, true);
    const auto look = QVMetalImageOutput::make<QVMetalImageCustomFilter01>();
    ASSERT_TRUE(look);
    // The preview rectangle starts as the whole picture.
    EXPECT_TRUE(imagesClose(runNode(look, input), warmLookReference(input, 1.0f, kWholePicture)));

    const QRectF part(0.25, 0.1, 0.5, 0.6);
    look->setIntensity(0.4f);
    look->setPreviewRect(part);
    const QImage output = runNode(look, input);
    EXPECT_TRUE(imagesClose(output, warmLookReference(input, 0.4f, part)));
    // Outside the rectangle the input passes untouched.
    EXPECT_EQ(output.pixel(0, 0), input.pixel(0, 0));

    const QImage large = makeTestImage(1920, 1080, false, 7);
    EXPECT_TRUE(imagesClose(runNode(look, large), warmLookReference(large, 0.4f, part)));
}

TEST(MetalCustomFilterTest, SecondLookKeepsItsLookBufferAndWritesEachValueInPlace)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto look = QVMetalImageOutput::make<QVMetalImageCustomFilter02>();
    ASSERT_TRUE(look);
    const platform::metal::BufferPtr buffer = look->buffer();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->length(), 80u);
    EXPECT_EQ(floatAt(buffer, 0), float(look->brightness()));
    EXPECT_EQ(floatAt(buffer, 4), float(look->contrast()));
    EXPECT_EQ(matrixFloats(buffer), matrixFloats(look->colorMatrix()));
    EXPECT_EQ(floatAt(look->intensityBuffer(), 0), 1.0f);

    look->setBrightness(-0.125);
    look->setContrast(1.5);
    EXPECT_EQ(look->buffer(), buffer);
    EXPECT_EQ(floatAt(buffer, 0), -0.125f);
    EXPECT_EQ(floatAt(buffer, 4), 1.5f);

    look->reset();
    ColorMatrix identity;
    colorMatrixIdentity(identity);
    EXPECT_EQ(matrixFloats(buffer), matrixFloats(identity));

    look->rotateHue(90);
    look->adjustSaturation(0.5f);
    look->adjustBrightness(1.2f);
    ColorMatrix expected = identity;
    colorMatrixRotateHue(expected, 90);
    colorMatrixSaturate(expected, 0.5f);
    colorMatrixScale(expected, 1.2f, 1.2f, 1.2f);
    EXPECT_EQ(matrixFloats(look->colorMatrix()), matrixFloats(expected));
    EXPECT_EQ(matrixFloats(buffer), matrixFloats(expected));
    EXPECT_EQ(look->buffer(), buffer);
    EXPECT_EQ(floatAt(buffer, 0), -0.125f);
}

TEST(MetalCustomFilterTest, SecondLookMatchesItsFormula)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto look = QVMetalImageOutput::make<QVMetalImageCustomFilter02>();
    ASSERT_TRUE(look);
    const QImage input = makeTestImage(37, 23, true, 3);
    EXPECT_TRUE(imagesClose(runNode(look, input),
                            colourLookReference(input, float(look->brightness()), float(look->contrast()),
                                                look->colorMatrix(), 1.0f, kWholePicture)));

    look->setBrightness(0.05);
    look->setContrast(1.2);
    look->reset();
    look->rotateHue(30);
    look->adjustSaturation(0.8f);
    look->adjustBrightness(1.1f);
    look->setIntensity(0.7f);
    const QRectF part(0.1, 0.2, 0.7, 0.5);
    look->setPreviewRect(part);
    EXPECT_TRUE(imagesClose(runNode(look, input),
                            colourLookReference(input, 0.05f, 1.2f, look->colorMatrix(), 0.7f, part)));

    const QImage large = makeTestImage(1920, 1080, false, 11);
    EXPECT_TRUE(imagesClose(runNode(look, large),
                            colourLookReference(large, 0.05f, 1.2f, look->colorMatrix(), 0.7f, part)));
}
