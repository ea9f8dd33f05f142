#include "engine/metal/QVMetalImageAlphaBlendFilter.h"
#include "engine/metal/QVMetalImageHVFlipFilter.h"
#include "engine/metal/QVMetalImageInput.h"
#include "engine/metal/QVMetalImageTailoringFilter.h"

#include "CropAndLookupReferences.h"
#include "MetalTestSupport.h"
#include "support/Images.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using vdtest::metal::byteAt;
using vdtest::metal::floatAt;
using vdtest::metal::int32At;

namespace {

void expectCropRectBytes(const platform::metal::BufferPtr& buffer, const QRectF& rect)
{
    EXPECT_EQ(floatAt(buffer, 0), float(rect.x()));
    EXPECT_EQ(floatAt(buffer, 4), float(rect.y()));
    EXPECT_EQ(floatAt(buffer, 8), float(rect.width()));
    EXPECT_EQ(floatAt(buffer, 12), float(rect.height()));
}

// The rotation the crop kernel reads.
float tailoringRotation(const QVMetalImageTailoringFilter& node)
{
    return floatAt(node.rotateBuffer(), 0);
}

} // namespace

TEST(CropNode, LoadsTheWholeUprightPicture)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto node = QVMetalImageOutput::make<QVMetalImageTailoringFilter>();
    ASSERT_NE(node, nullptr);
    expectCropRectBytes(node->cropRectBuffer(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(node->cropRectBuffer()->length(), 16u);
    EXPECT_EQ(byteAt(node->isFullBuffer(), 0), 0);
    EXPECT_EQ(node->isFullBuffer()->length(), 1u);
    EXPECT_EQ(int32At(node->orientationBuffer(), 0), 1);
    EXPECT_EQ(tailoringRotation(*node), 0.0f);
    EXPECT_EQ(node->maskTexture(), nullptr);

    node->setAutoSize(false);
    EXPECT_TRUE(node->autoSize());
}

TEST(CropNode, OrientationSendsItsCodeAndTheRotationThatTurnsItUpright)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto node = QVMetalImageOutput::make<QVMetalImageTailoringFilter>();
    ASSERT_NE(node, nullptr);
    const struct
    {
        std::int32_t orientation;
        double rotation;
    } cases[] = {
        {3, -1.5707963705062866},        {7, 0.0}, {2, double(float(-M_PI))},
        {4, double(float(-1.5 * M_PI))}, {1, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        node->setOrientation(c.orientation);
        EXPECT_EQ(node->orientation(), c.orientation);
        EXPECT_EQ(int32At(node->orientationBuffer(), 0), c.orientation);
        EXPECT_EQ(double(tailoringRotation(*node)), c.rotation);
    }

    node->setOrientation(3);
    const auto orientationBuffer = node->orientationBuffer();
    node->setAngle(45);
    EXPECT_EQ(double(tailoringRotation(*node)), 0.7853981852531433);
    EXPECT_EQ(node->orientationBuffer(), orientationBuffer);
    EXPECT_EQ(int32At(node->orientationBuffer(), 0), 3);
    EXPECT_EQ(node->orientation(), 3);
}

TEST(CropNode, EverySetMakesANewBufferAndLeavesEncodedFramesAlone)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto node = QVMetalImageOutput::make<QVMetalImageTailoringFilter>();
    ASSERT_NE(node, nullptr);
    const auto crop = node->cropRectBuffer();
    const auto fit = node->isFullBuffer();
    const auto orientation = node->orientationBuffer();
    const auto rotation = node->rotateBuffer();

    node->setCropRect(QRectF(0.25, 0.125, 0.5, 0.75));
    node->setIsAutoFit(true);
    node->setOrientation(3);

    expectCropRectBytes(node->cropRectBuffer(), QRectF(0.25, 0.125, 0.5, 0.75));
    EXPECT_EQ(node->cropRect(), QRectF(0.25, 0.125, 0.5, 0.75));
    EXPECT_EQ(byteAt(node->isFullBuffer(), 0), 1);
    EXPECT_TRUE(node->isAutoFit());
    for (const auto& [old, now] :
         {std::pair{crop, node->cropRectBuffer()}, std::pair{fit, node->isFullBuffer()},
          std::pair{orientation, node->orientationBuffer()}, std::pair{rotation, node->rotateBuffer()}})
        EXPECT_NE(old, now);
    expectCropRectBytes(crop, QRectF(0, 0, 1, 1));
    EXPECT_EQ(byteAt(fit, 0), 0);
    EXPECT_EQ(int32At(orientation, 0), 1);
    EXPECT_EQ(floatAt(rotation, 0), 0.0f);
}

TEST(CropNode, ANullMaskKeepsTheEarlierOne)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto node = QVMetalImageOutput::make<QVMetalImageTailoringFilter>();
    ASSERT_NE(node, nullptr);
    const QImage mask = vdtest::metal::makeTestImage(9, 7, true);
    node->setMaskImage(mask);
    const auto texture = node->maskTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width(), 9u);

    node->setMaskImage(QImage());
    EXPECT_EQ(node->maskTexture(), texture);
    EXPECT_EQ(node->maskImage(), mask);
}

namespace {

struct TailoringCase
{
    const char* name;
    QRectF cropRect;
    bool autoFit;
    std::int32_t orientation;
    float angle = NAN; // degrees replacing the orientation's rotation
    bool masked = false;
};

void setUpTailoring(QVMetalImageTailoringFilter& node, const TailoringCase& c, const QImage& mask)
{
    node.setCropRect(c.cropRect);
    node.setIsAutoFit(c.autoFit);
    node.setOrientation(c.orientation);
    if (!std::isnan(c.angle))
        node.setAngle(c.angle);
    if (c.masked)
        node.setMaskImage(mask);
}

references::TailoringSettings tailoringSettings(const QVMetalImageTailoringFilter& node, const TailoringCase& c,
                                              const QImage& mask)
{
    return {c.cropRect, c.autoFit, tailoringRotation(node), c.masked ? mask : QImage()};
}

} // namespace

TEST(CropNode, KernelCropsTurnsFitsAndMasksAsItsCpuReference)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage input = vdtest::metal::makeTestImage(37, 23, true);
    const QImage mask = vdtest::metal::makeTestImage(11, 13, true, 7);
    const TailoringCase cases[] = {
        {"whole picture", {0, 0, 1, 1}, false, 1},
        {"crop stretched", {0.2, 0.1, 0.5, 0.6}, false, 1},
        {"crop fitted", {0.2, 0.1, 0.5, 0.6}, true, 1},
        {"quarter turn fitted", {0, 0, 1, 1}, true, 3},
        {"quarter turn stretched", {0.1, 0.3, 0.7, 0.5}, false, 3},
        {"half turn", {0.3, 0.2, 0.4, 0.4}, true, 2},
        {"three quarters fitted", {0, 0, 1, 1}, true, 4},
        {"angle fitted", {0.1, 0.1, 0.8, 0.8}, true, 1, 30.0f},
        {"masked", {0, 0, 1, 1}, true, 3, NAN, true},
        {"empty crop", {0.5, 0.5, 0, 0.2}, true, 1},
    };
    for (const TailoringCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto node = QVMetalImageOutput::make<QVMetalImageTailoringFilter>();
        ASSERT_NE(node, nullptr);
        setUpTailoring(*node, c, mask);
        const QImage expected =
            references::tailoringReference(input, tailoringSettings(*node, c, mask), input.size());
        EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, input), expected));
    }
}

TEST(CropNode, AMaskStaysWithItsNode)
{
    VD_REQUIRE_METAL_DEVICE();
    // A masked crop node feeds an unmasked one, which passes its picture on
    // unmasked.
    const QImage input = vdtest::metal::makeTestImage(37, 23, true);
    const QImage mask = vdtest::metal::makeTestImage(11, 13, true, 7);
    const auto masked = QVMetalImageOutput::make<QVMetalImageTailoringFilter>();
    const auto plain = QVMetalImageOutput::make<QVMetalImageTailoringFilter>();
    ASSERT_TRUE(masked && plain);
    masked->setMaskImage(mask);
    masked->addTarget(plain);
    const QImage expected = references::tailoringReference(input, {.mask = mask}, input.size());
    EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(masked, input, plain), expected));
}

TEST(CropNode, FittedQuarterTurnTurnsClockwiseBetweenTransparentBars)
{
    VD_REQUIRE_METAL_DEVICE();
    // The cropped part, input x 240 to 1680, turned a quarter clockwise and
    // fitted: 810 x 1080 in the middle of the output (x 555 to 1365). A red
    // block at the part's top left corner lands at the top right.
    QImage input = vdtest::metal::makeTestImage(1920, 1080);
    QPainter(&input).fillRect(240, 0, 200, 200, Qt::red);
    const auto node = QVMetalImageOutput::make<QVMetalImageTailoringFilter>();
    ASSERT_NE(node, nullptr);
    const TailoringCase turned{"", {0.125, 0, 0.75, 1}, true, 3};
    setUpTailoring(*node, turned, {});
    const QImage output = vdtest::metal::runNode(node, input);
    EXPECT_TRUE(vdtest::metal::imagesClose(
        output, references::tailoringReference(input, tailoringSettings(*node, turned, {}), input.size())));

    ASSERT_FALSE(output.isNull());
    EXPECT_EQ(output.pixel(100, 540), 0u);
    EXPECT_EQ(output.pixel(1800, 540), 0u);
    EXPECT_EQ(output.pixelColor(1300, 50), QColor(Qt::red));
    EXPECT_FALSE(vdtest::closeColour(output.pixelColor(600, 1030), Qt::red, 40));
}

TEST(MirrorNode, FlagsAreOneByteEachInANewBufferPerSet)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto node = QVMetalImageOutput::make<QVMetalImageHVFlipFilter>();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(byteAt(node->verticleBuffer(), 0), 0);
    EXPECT_EQ(byteAt(node->horizentalBuffer(), 0), 0);
    EXPECT_EQ(node->verticleBuffer()->length(), 1u);

    const auto vertical = node->verticleBuffer();
    const auto horizontal = node->horizentalBuffer();
    node->setIsVerticleMirror(true);
    node->setIsHorizentalMirror(true);
    EXPECT_TRUE(node->isVerticleMirror());
    EXPECT_TRUE(node->isHorizentalMirror());
    EXPECT_EQ(byteAt(node->verticleBuffer(), 0), 1);
    EXPECT_EQ(byteAt(node->horizentalBuffer(), 0), 1);
    EXPECT_EQ(byteAt(vertical, 0), 0);
    EXPECT_EQ(byteAt(horizontal, 0), 0);
}

TEST(MirrorNode, TheLatestSourceReplacesTheFirstInput)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto node = QVMetalImageOutput::make<QVMetalImageHVFlipFilter>();
    const auto first = QVMetalImageInput::initWithImage(vdtest::metal::makeTestImage(8, 8));
    const auto second = QVMetalImageInput::initWithImage(vdtest::metal::makeTestImage(8, 8, false, 2));
    ASSERT_TRUE(node && first && second);
    first->addTarget(node);
    second->addTarget(node);
    EXPECT_EQ(node->nextAvailableTextureIndex(), 0);
    EXPECT_EQ(second->targetTextureIndices(), std::vector<int>{0});
    EXPECT_EQ(node->inputTexture1(), second->outputTexture());
    EXPECT_EQ(node->inputTexture2(), nullptr);
}

TEST(MirrorNode, KernelMirrorsAsItsCpuReference)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage small = vdtest::metal::makeTestImage(37, 23, true);
    for (const bool vertical : {false, true}) {
        for (const bool horizontal : {false, true}) {
            SCOPED_TRACE(testing::Message() << "vertical " << vertical << " horizontal " << horizontal);
            const auto node = QVMetalImageOutput::make<QVMetalImageHVFlipFilter>();
            ASSERT_NE(node, nullptr);
            node->setIsVerticleMirror(vertical);
            node->setIsHorizentalMirror(horizontal);
            EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, small),
                                                   references::flipReference(small, vertical, horizontal), 0));
        }
    }
    const QImage large = vdtest::metal::makeTestImage(1920, 1080);
    const auto node = QVMetalImageOutput::make<QVMetalImageHVFlipFilter>();
    ASSERT_NE(node, nullptr);
    node->setIsHorizentalMirror(true);
    EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, large),
                                           references::flipReference(large, false, true), 0));
}

TEST(BlendNode, MixIsAFloatInTheBufferMadeAtLoad)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto node = QVMetalImageOutput::make<QVMetalImageAlphaBlendFilter>();
    ASSERT_NE(node, nullptr);
    const auto buffer = node->buffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->length(), 4u);
    EXPECT_EQ(floatAt(buffer, 0), 0.0f);
    node->setMix(0.3);
    EXPECT_EQ(node->buffer(), buffer);
    EXPECT_EQ(floatAt(buffer, 0), 0.3f);
    EXPECT_EQ(node->mix(), 0.3);
}

TEST(BlendNode, KernelLaysTheSecondSourceOverTheFirstAsItsCpuReference)
{
    VD_REQUIRE_METAL_DEVICE();
    const struct
    {
        QSize size;
        QSize secondSize;
        float mix;
    } cases[] = {
        {{37, 23}, {37, 23}, 0.6f},
        {{37, 23}, {20, 31}, 1.0f},
        {{1920, 1080}, {1920, 1080}, 0.35f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << " mix " << c.mix);
        const QImage firstImage = vdtest::metal::makeTestImage(c.size.width(), c.size.height(), true, 3);
        const QImage secondImage =
            vdtest::metal::makeTestImage(c.secondSize.width(), c.secondSize.height(), true, 4);
        const auto first = QVMetalImageInput::initWithImage(firstImage);
        const auto second = QVMetalImageInput::initWithImage(secondImage);
        const auto node = QVMetalImageOutput::make<QVMetalImageAlphaBlendFilter>();
        ASSERT_TRUE(node && first && second);
        node->setMix(c.mix);
        first->addTarget(node);
        second->addTarget(node);
        EXPECT_EQ(second->targetTextureIndices(), std::vector<int>{1});
        ASSERT_EQ(vdtest::metal::processChain(first).calls, 1);
        // The node takes the size of the source attached last.
        EXPECT_TRUE(vdtest::metal::imagesClose(
            node->image(), references::alphaBlendReference(firstImage, secondImage, c.mix, c.secondSize)));
    }
}
