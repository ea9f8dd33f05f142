#include "engine/metal/QVMetalImageMaskFilter.h"

#include "MetalTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using vdtest::metal::Rgba;

namespace {

struct MaskPlacement
{
    float x = 0.5f;
    float y = 0.5f;
    float scaleX = 1;
    float scaleY = 1;
    float blur = 0;
    bool invert = false;
};

float maskValueAt(const QImage& mask, float u, float v)
{
    if (u < 0 || u > 1 || v < 0 || v > 1)
        return 0;
    const Rgba m = vdtest::metal::sampleBilinear(mask, u, v);
    return (0.3f * m[0] + 0.59f * m[1] + 0.11f * m[2]) * m[3];
}

QImage maskReference(const QImage& input, const QImage& mask, const MaskPlacement& p)
{
    return vdtest::metal::cpuImage(input.size(), [&](int x, int y) {
        const auto uv = vdtest::metal::pixelCentre(x, y, input.size());
        const float originX = p.x - p.scaleX / 2;
        const float originY = p.y - p.scaleY / 2;
        float sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                sum += maskValueAt(mask,
                                   (uv[0] + float(dx) * p.blur / float(input.width()) - originX) / p.scaleX,
                                   (uv[1] + float(dy) * p.blur / float(input.height()) - originY) / p.scaleY);
        const float m = p.invert ? 1 - sum / 9 : sum / 9;
        const Rgba c = vdtest::metal::texel(input, x, y);
        return Rgba{c[0], c[1], c[2], c[3] * m};
    });
}

} // namespace

TEST(MaskNode, ShowsThePictureThroughThePlacedMask)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage input = vdtest::metal::makeTestImage(37, 23, true, 15);
    const QImage mask = vdtest::metal::makeTestImage(11, 7, true, 16);
    const MaskPlacement placements[] = {
        {},
        {0.45f, 0.55f, 0.6f, 0.5f, 1.5f, false},
        {0.62f, 0.4f, 0.7f, 0.9f, 0, true},
    };
    for (const MaskPlacement& p : placements) {
        SCOPED_TRACE(testing::Message() << "x " << p.x << " blur " << p.blur << " invert " << p.invert);
        auto node = QVMetalImageOutput::make<QVMetalImageMaskFilter>();
        ASSERT_TRUE(node);
        node->setMaskImage(mask);
        node->setX(p.x);
        node->setY(p.y);
        node->setScaleX(p.scaleX);
        node->setScaleY(p.scaleY);
        node->setBlurStrength(p.blur);
        node->setInvertMask(p.invert);
        EXPECT_TRUE(
            vdtest::metal::imagesClose(vdtest::metal::runNode(node, input), maskReference(input, mask, p)));
    }
}

TEST(MaskNode, PassesThePictureWithoutAMask)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage input = vdtest::metal::makeTestImage(37, 23, true, 17);
    auto node = QVMetalImageOutput::make<QVMetalImageMaskFilter>();
    ASSERT_TRUE(node);
    node->setMaskImage(QImage());
    EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, input), input));
}

TEST(MaskNode, SettersWriteTheirBytes)
{
    VD_REQUIRE_METAL_DEVICE();
    auto node = QVMetalImageOutput::make<QVMetalImageMaskFilter>();
    ASSERT_TRUE(node);
    const auto buffer = node->buffer();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->length(), 32u);
    const struct
    {
        std::size_t offset;
        float loaded;
    } loads[] = {{0, 0.5f}, {4, 0.5f}, {8, 1.0f}, {12, 1.0f}, {16, 0.0f}};
    for (const auto& row : loads)
        EXPECT_EQ(vdtest::metal::floatAt(buffer, row.offset), row.loaded) << "byte " << row.offset;
    EXPECT_EQ(vdtest::metal::int32At(buffer, 20), 0);
    EXPECT_EQ(vdtest::metal::int32At(buffer, 24), 0);

    node->setX(0.1f);
    node->setY(0.2f);
    node->setScaleX(0.3f);
    node->setScaleY(0.4f);
    node->setBlurStrength(2.5f);
    node->setInvertMask(true);
    node->setMaskImage(vdtest::metal::makeFilledImage(4, 4, qRgba(255, 255, 255, 255)));
    EXPECT_EQ(node->buffer(), buffer);
    const float set[] = {0.1f, 0.2f, 0.3f, 0.4f, 2.5f};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(vdtest::metal::floatAt(buffer, 4 * i), set[i]) << "byte " << 4 * i;
    EXPECT_EQ(vdtest::metal::int32At(buffer, 20), 1);
    EXPECT_EQ(vdtest::metal::int32At(buffer, 24), 1);
}
