#include "MetalTestSupport.h"

#include "engine/metal/GaussianSampleTable.h"
#include "engine/metal/QVMetalImageGaussianBlurFilter2.h"
#include "engine/metal/QVMetalImageInput.h"
#include "engine/metal/QVMetalImageRadialBlurFilter.h"
#include "engine/metal/QVMetalImageTransitionFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using engine::GaussianSampleTable;
using engine::QVMetalImageGaussianBlurFilter2;
using engine::QVMetalImageOutput;
using vdtest::metal::floatAt;
using vdtest::metal::int32At;

class GaussianBackground : public testing::Test
{
protected:
    void SetUp() override
    {
        VD_REQUIRE_METAL_DEVICE();
        node = QVMetalImageOutput::make<QVMetalImageGaussianBlurFilter2>();
        ASSERT_TRUE(node);
    }

    // A texture of the size as a source would hand it over.
    static platform::metal::TexturePtr textureOfSize(int width, int height)
    {
        return engine::QVMetalImageInput::initWithImage(
                   vdtest::metal::makeFilledImage(width, height, 0xff000000))
            ->outputTexture();
    }

    static std::vector<float> rectBytes(const platform::metal::BufferPtr& buffer)
    {
        return {floatAt(buffer, 0), floatAt(buffer, 4), floatAt(buffer, 8), floatAt(buffer, 12)};
    }

    std::shared_ptr<QVMetalImageGaussianBlurFilter2> node;
};

TEST_F(GaussianBackground, LoadsWithItsOwnOutputAndNoTable)
{
    EXPECT_EQ(node->cps()->name(), QLatin1String("MetalImageGaussianBlurFilter2"));
    EXPECT_FALSE(node->autoSize());
    EXPECT_EQ(node->blurRadius(), 0.0f);
    // The radius was already 0: no table, its slots stay unbound.
    EXPECT_FALSE(node->buffer2());
    EXPECT_FALSE(node->buffer3());
    EXPECT_EQ(node->buffer4()->length(), 1u);
    EXPECT_EQ(vdtest::metal::byteAt(node->buffer4(), 0), 0);
    EXPECT_EQ(node->buffer5()->length(), 1u);
    EXPECT_EQ(vdtest::metal::byteAt(node->buffer5(), 0), 0);
    EXPECT_EQ(rectBytes(node->clipRectBufer()), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_TRUE(node->isFirstTexture());
    EXPECT_FALSE(node->isBlurBackground());

    const auto output = node->outputTexture();
    ASSERT_TRUE(output);
    EXPECT_EQ(output->width(), 300u);
    EXPECT_EQ(output->height(), 300u);
    EXPECT_EQ(output->mipmapLevelCount(), 9u);
    EXPECT_EQ(output->pixelFormat(), platform::metal::PixelFormat::BGRA8Unorm);
}

TEST_F(GaussianBackground, OutputSizeReplacesOnlyTheTexture)
{
    const QSizeF before = node->outputSize();
    node->setOutputSize(QSizeF(640.9, 360.2));
    ASSERT_TRUE(node->outputTexture());
    EXPECT_EQ(node->outputTexture()->width(), 640u);
    EXPECT_EQ(node->outputTexture()->height(), 360u);
    EXPECT_EQ(node->outputTexture()->mipmapLevelCount(), 10u);
    EXPECT_EQ(node->outputSize(), before);
    // A source does not resize it.
    const auto source = engine::QVMetalImageInput::initWithImage(vdtest::metal::makeTestImage(37, 23));
    source->addTarget(node);
    EXPECT_EQ(node->outputTexture()->width(), 640u);

    node->setOutputSize(QSizeF(0.5, 300));
    EXPECT_FALSE(node->outputTexture());
}

TEST_F(GaussianBackground, SampleTableFollowsTheRadius)
{
    node->setBlurRadius(1);
    const auto table = node->buffer2();
    const auto count = node->buffer3();
    ASSERT_TRUE(table && count);
    EXPECT_EQ(int32At(count, 0), 121);
    EXPECT_EQ(table->contents(), GaussianSampleTable::withRadius(1).records());

    // The same radius again rebuilds nothing.
    node->setBlurRadius(1);
    EXPECT_EQ(node->buffer2(), table);
    EXPECT_EQ(node->buffer3(), count);

    // Radius 0 after another: one sample (0, 0) of weight 1, in new buffers;
    // the old ones, bound to frames already encoded, keep their table.
    node->setBlurRadius(0);
    ASSERT_NE(node->buffer2(), table);
    ASSERT_NE(node->buffer3(), count);
    EXPECT_EQ(int32At(node->buffer3(), 0), 1);
    EXPECT_EQ(rectBytes(node->buffer2()), (std::vector<float>{0, 0, 1, 0}));
    EXPECT_EQ(int32At(count, 0), 121);
    EXPECT_EQ(table->contents(), GaussianSampleTable::withRadius(1).records());

    node->setBlurRadius(-2);
    EXPECT_EQ(int32At(node->buffer3(), 0), 0);
    EXPECT_EQ(node->buffer2()->length(), 0u);

    const auto unchanged = node->buffer3();
    node->setBlurRadius(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(node->blurRadius(), -2.0f);
    EXPECT_EQ(node->buffer3(), unchanged);
}

TEST_F(GaussianBackground, FlagsAndClipRectangleAreNewPerSet)
{
    const auto horizontal = node->buffer4();
    const auto vertical = node->buffer5();
    const auto clip = node->clipRectBufer();
    node->setIsHorizontalMirror(true);
    node->setIsVerticalMirror(true);
    node->setClipRect(QRectF(0.25, 0.125, 0.5, 0.75));
    EXPECT_EQ(vdtest::metal::byteAt(node->buffer4(), 0), 1);
    EXPECT_EQ(vdtest::metal::byteAt(node->buffer5(), 0), 1);
    EXPECT_EQ(rectBytes(node->clipRectBufer()), (std::vector<float>{0.25f, 0.125f, 0.5f, 0.75f}));
    EXPECT_EQ(vdtest::metal::byteAt(horizontal, 0), 0);
    EXPECT_EQ(vdtest::metal::byteAt(vertical, 0), 0);
    EXPECT_EQ(rectBytes(clip), (std::vector<float>{0, 0, 1, 1}));
}

TEST_F(GaussianBackground, NewInputIsClippedToCoverTheContainer)
{
    struct Case
    {
        QSizeF container;
        int inputWidth;
        int inputHeight;
        std::vector<float> rect;
    };
    const Case cases[] = {
        {{1080, 1080}, 1920, 1080, {0.21875f, 0, 0.5625f, 1}},
        {{1920, 1080}, 1080, 1920, {0, 0.341796875f, 1, 0.31640625f}},
        {{640, 360}, 1280, 720, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inputWidth);
        node->setContainerSize(c.container);
        node->setInputTexture(textureOfSize(c.inputWidth, c.inputHeight), 0, nullptr);
        const std::vector<float> rect = rectBytes(node->clipRectBufer());
        ASSERT_EQ(rect.size(), c.rect.size());
        for (std::size_t i = 0; i < rect.size(); ++i)
            EXPECT_NEAR(rect[i], c.rect[i], 1e-6) << i;
    }
}

TEST_F(GaussianBackground, SizesThatAreNotNormalKeepTheClipRectangle)
{
    const QRectF kept(0.1, 0.2, 0.3, 0.4);
    struct Case
    {
        QSizeF container;
        int inputWidth;
        int inputHeight;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{}, 1920, 1080},       {{1, 1080}, 1920, 1080}, {{1080, nan}, 1920, 1080},
        {{1080, 1080}, 1, 500}, {{1080, 1080}, 640, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.container.width());
        node->setClipRect(kept);
        node->setContainerSize(c.container);
        node->setInputTexture(textureOfSize(c.inputWidth, c.inputHeight), 0, nullptr);
        EXPECT_EQ(node->clipRect(), kept);
        EXPECT_EQ(rectBytes(node->clipRectBufer()), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    }
}

TEST_F(GaussianBackground, BlurredBackgroundGoesToTheTransitionLayerSlot)
{
    const auto transition = QVMetalImageOutput::make<engine::QVMetalImageTransitionFilter>();
    ASSERT_TRUE(transition);

    node->addTarget(transition);
    EXPECT_EQ(node->targetTextureIndices(), std::vector<int>{0});
    node->removeAllTargets();

    node->setIsBlurBackground(true);
    node->addTarget(transition);
    EXPECT_EQ(node->targetTextureIndices(), std::vector<int>{2});
    EXPECT_EQ(transition->firstBlurTexture(), node->outputTexture());
    node->removeAllTargets();

    node->setIsFirstTexture(false);
    node->addTarget(transition, 0);
    EXPECT_EQ(node->targetTextureIndices(), std::vector<int>{3});
    EXPECT_EQ(transition->secondBlurTexture(), node->outputTexture());
}

TEST_F(GaussianBackground, CopyTextureCopiesThePixels)
{
    const QImage picture = vdtest::metal::makeTestImage(37, 23, true);
    const auto source = engine::QVMetalImageInput::initWithImage(picture);
    const auto copy = node->copyTexture(source->outputTexture());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, source->outputTexture());
    EXPECT_EQ(copy->width(), 37u);
    EXPECT_EQ(copy->height(), 23u);
    EXPECT_EQ(copy->mipmapLevelCount(), 1u);
    EXPECT_EQ(copy->pixelFormat(), platform::metal::PixelFormat::BGRA8Unorm);
    EXPECT_TRUE(vdtest::metal::imagesClose(node->imageWithTexture(copy), picture, 0));
    EXPECT_FALSE(node->copyTexture(nullptr));
}

// The kernel's formula: the output pixel's place in the clip window of the
// input (mirrored as flagged), blurred over the table's offsets in input
// pixels.
QImage gaussianReference(const QImage& input, QSize outputSize, const QVMetalImageGaussianBlurFilter2& node)
{
    const GaussianSampleTable table = GaussianSampleTable::withRadius(node.blurRadius());
    const QRectF clip = node.clipRect();
    const float texelX = 1.0f / float(input.width());
    const float texelY = 1.0f / float(input.height());
    return vdtest::metal::cpuImage(outputSize, [&](int x, int y) {
        auto p = vdtest::metal::pixelCentre(x, y, outputSize);
        if (node.isHorizontalMirror())
            p[0] = 1.0f - p[0];
        if (node.isVerticalMirror())
            p[1] = 1.0f - p[1];
        const float cx = float(clip.x()) + p[0] * float(clip.width());
        const float cy = float(clip.y()) + p[1] * float(clip.height());
        if (table.count() == 0)
            return vdtest::metal::sampleBilinear(input, cx, cy);
        vdtest::metal::Rgba sum{};
        for (const GaussianSampleTable::Sample& sample : table.samples()) {
            const auto colour =
                vdtest::metal::sampleBilinear(input, cx + sample.a * texelX, cy + sample.b * texelY);
            for (int channel = 0; channel < 4; ++channel)
                sum[channel] += sample.weight * colour[channel];
        }
        return sum;
    });
}

TEST_F(GaussianBackground, BlursTheClipWindowAsItsFormulaSays)
{
    struct Case
    {
        float radius;
        bool horizontal;
        bool vertical;
        QSizeF container;
        QSizeF output;
    };
    const Case cases[] = {
        {1.0f, false, false, {37, 23}, {37, 23}}, {0.3f, true, false, {20, 23}, {31, 19}},
        {1.6f, false, true, {37, 10}, {40, 30}},  {0.0f, true, true, {23, 23}, {37, 23}},
        {-1.0f, false, false, {}, {12, 7}},
    };
    const QImage input = vdtest::metal::makeTestImage(37, 23, true, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        node->setBlurRadius(c.radius);
        node->setIsHorizontalMirror(c.horizontal);
        node->setIsVerticalMirror(c.vertical);
        node->setContainerSize(c.container);
        node->setOutputSize(c.output);
        const QImage output = vdtest::metal::runNode(node, input);
        // The rendered input stays after the source has let go of the slot.
        EXPECT_FALSE(node->inputTexture1());
        ASSERT_TRUE(node->inputTexture());
        EXPECT_EQ(node->inputTexture()->width(), 37u);
        EXPECT_TRUE(vdtest::metal::imagesClose(output, gaussianReference(input, c.output.toSize(), *node)));
    }
}

// Before its first radius the node has no table: its kernel reads the empty
// slots as no samples and shows the picture unblurred, even after a pass
// that left buffers of its own at those slots.
TEST_F(GaussianBackground, WithoutATableThePictureIsNotBlurred)
{
    const QImage input = vdtest::metal::makeTestImage(37, 23, true, 3);
    const auto radial = QVMetalImageOutput::make<engine::QVMetalImageRadialBlurFilter>();
    ASSERT_TRUE(radial);
    radial->setRadius(0.5f);
    ASSERT_FALSE(vdtest::metal::runNode(radial, input).isNull());
    node->setOutputSize(QSizeF(37, 23));
    EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, input), input, 1));
}

TEST_F(GaussianBackground, BlursAFullHdClipIntoItsSquareBackground)
{
    const QImage input = vdtest::metal::makeTestImage(1920, 1080, false, 5);
    node->setBlurRadius(1);
    node->setIsHorizontalMirror(true);
    node->setContainerSize(QSizeF(1080, 1080));
    const QImage output = vdtest::metal::runNode(node, input);
    EXPECT_NEAR(node->clipRect().x(), 0.21875, 1e-6);
    EXPECT_TRUE(vdtest::metal::imagesClose(output, gaussianReference(input, QSize(300, 300), *node)));
}

} // namespace
