#include "engine/metal/MetalKernelVariants.h"
#include "engine/metal/QVMetalImageInput.h"
#include "engine/metal/QVMetalImageTwoMergeFilter.h"

#include "CropAndLookupReferences.h"
#include "MetalTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(TwoMergeNode, LaysTheSecondInputOverTheFirstByItsAlpha)
{
    VD_REQUIRE_METAL_DEVICE();
    for (const QSize size : {QSize(37, 23), QSize(1920, 1080)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        const QImage baseImage = vdtest::metal::makeTestImage(size.width(), size.height(), true, 5);
        const QImage overlayImage = vdtest::metal::makeTestImage(size.width(), size.height(), true, 6);
        const auto base = QVMetalImageInput::initWithImage(baseImage);
        const auto overlay = QVMetalImageInput::initWithImage(overlayImage);
        const auto node = QVMetalImageOutput::make<QVMetalImageTwoMergeFilter>();
        ASSERT_TRUE(node && base && overlay);
        base->addTarget(node);
        overlay->addTarget(node);
        EXPECT_EQ(vdtest::metal::int32At(node->overlayFlagBuffer(), 0), 1);
        ASSERT_EQ(vdtest::metal::processChain(base).calls, 1);
        EXPECT_TRUE(vdtest::metal::imagesClose(
            node->image(), references::alphaBlendReference(baseImage, overlayImage, 1.0f, size)));
    }
}

TEST(TwoMergeNode, PassesTheFirstInputThroughWithoutASecond)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage input = vdtest::metal::makeTestImage(37, 23, true, 7);
    const auto node = QVMetalImageOutput::make<QVMetalImageTwoMergeFilter>();
    ASSERT_TRUE(node);
    EXPECT_EQ(vdtest::metal::int32At(node->overlayFlagBuffer(), 0), 0);
    EXPECT_TRUE(vdtest::metal::imagesClose(vdtest::metal::runNode(node, input), input));

    // A second input that was there and went: the first shows alone again.
    const auto overlay =
        QVMetalImageInput::initWithImage(vdtest::metal::makeFilledImage(37, 23, qRgba(255, 0, 0, 255)));
    ASSERT_TRUE(overlay);
    const auto base = QVMetalImageInput::initWithImage(input);
    ASSERT_TRUE(base);
    base->addTarget(node);
    overlay->addTarget(node);
    overlay->removeTarget(node);
    EXPECT_EQ(vdtest::metal::int32At(node->overlayFlagBuffer(), 0), 0);
    ASSERT_EQ(vdtest::metal::processChain(base).calls, 1);
    EXPECT_TRUE(vdtest::metal::imagesClose(node->image(), input));
}

TEST(TwoMergeNode, LaysPremultipliedPicturesOverEachOtherOnRequest)
{
    VD_REQUIRE_METAL_DEVICE();
    // Half-opaque blue, its colour premultiplied (the input node takes the
    // bytes as they are), over opaque red: the blue keeps its stored
    // strength and the red shows through by the rest; by the alpha alone
    // the blue would be halved once more.
    const auto base = QVMetalImageInput::initWithImage(vdtest::metal::makeFilledImage(8, 8, qRgba(255, 0, 0, 255)));
    const auto overlay =
        QVMetalImageInput::initWithImage(vdtest::metal::makeFilledImage(8, 8, qRgba(0, 0, 128, 128)));
    const auto node = QVMetalImageOutput::make<QVMetalImageTwoMergeFilter>();
    ASSERT_TRUE(node && base && overlay);
    node->setIsPremultiplied(true);
    base->addTarget(node);
    overlay->addTarget(node);
    EXPECT_EQ(vdtest::metal::int32At(node->overlayFlagBuffer(), 0), 2);
    ASSERT_EQ(vdtest::metal::processChain(overlay).calls, 1);
    ASSERT_EQ(vdtest::metal::processChain(base).calls, 1);
    const QByteArray bgra = node->data();
    ASSERT_EQ(bgra.size(), 8 * 8 * 4);
    EXPECT_NEAR(std::uint8_t(bgra[0]), 128, 2);
    EXPECT_NEAR(std::uint8_t(bgra[1]), 0, 2);
    EXPECT_NEAR(std::uint8_t(bgra[2]), 127, 2);
    EXPECT_NEAR(std::uint8_t(bgra[3]), 255, 2);
}

TEST(TwoMergeNode, StretchesInputsOfAnotherSizeOverItsOutput)
{
    VD_REQUIRE_METAL_DEVICE();
    // The node draws a frame with inputs of its size, then one with smaller
    // inputs: those cover the whole output, not just its corner.
    const auto node = QVMetalImageOutput::make<QVMetalImageTwoMergeFilter>();
    ASSERT_TRUE(node);
    node->setAutoSize(false);
    node->updateOutputSize(QSizeF(16, 12));
    for (const QSize inputSize : {QSize(16, 12), QSize(4, 3), QSize(16, 12)}) {
        SCOPED_TRACE(testing::Message() << inputSize.width() << "x" << inputSize.height());
        const auto base = QVMetalImageInput::initWithImage(
            vdtest::metal::makeFilledImage(inputSize.width(), inputSize.height(), qRgba(255, 0, 0, 255)));
        const auto overlay = QVMetalImageInput::initWithImage(
            vdtest::metal::makeFilledImage(inputSize.width(), inputSize.height(), qRgba(0, 255, 0, 255)));
        ASSERT_TRUE(base && overlay);
        node->clearAllTextures();
        base->addTarget(node);
        overlay->addTarget(node);
        ASSERT_EQ(vdtest::metal::processChain(overlay).calls, 1);
        ASSERT_EQ(vdtest::metal::processChain(base).calls, 1);
        EXPECT_TRUE(vdtest::metal::imagesClose(node->image(), vdtest::metal::makeFilledImage(16, 12, qRgba(0, 255, 0, 255))));
        base->removeTarget(node);
        overlay->removeTarget(node);
    }
}

namespace {

// The merge drawing every frame with its general kernel, as a node does
// until the variant its frame wants is built.
class GeneralMergeKernel : public QVMetalImageTwoMergeFilter
{
protected:
    platform::metal::ComputePipelineStatePtr framePipeline() override { return cps(); }
};

// The merge noting the kernel each of its passes runs.
class KernelNotingMerge : public QVMetalImageTwoMergeFilter
{
public:
    QString lastKernel;

protected:
    bool passChangesOutput(const platform::metal::ComputePipelineStatePtr& pipeline) override
    {
        lastKernel = pipeline->name();
        return QVMetalImageTwoMergeFilter::passChangesOutput(pipeline);
    }
};

} // namespace

// Every way of laying, with inputs of the output's size and of another: once
// the variants are built, a node draws with the one made for its frame, and
// the general kernel draws what that variant draws.
TEST(TwoMergeNode, GeneralKernelDrawsAsEachVariant)
{
    VD_REQUIRE_METAL_DEVICE();
    QVMetalImageTwoMergeFilter::warmKernelVariants();
    ASSERT_TRUE(MetalKernelVariants::shared().waitForBuilds(60000));
    const QSize output(24, 18);
    const auto drawn = [&](const QVMetalImageOutputPtr& node, QSize inputSize, bool withOverlay) {
        node->setAutoSize(false);
        node->updateOutputSize(QSizeF(output));
        const auto base = QVMetalImageInput::initWithImage(
            vdtest::metal::makeTestImage(inputSize.width(), inputSize.height(), true, 8));
        const auto overlay = QVMetalImageInput::initWithImage(
            vdtest::metal::makeTestImage(inputSize.width(), inputSize.height(), true, 9));
        EXPECT_TRUE(base && overlay);
        if (!base || !overlay)
            return QImage();
        base->addTarget(node);
        if (withOverlay) {
            overlay->addTarget(node);
            EXPECT_EQ(vdtest::metal::processChain(overlay).calls, 1);
        }
        EXPECT_EQ(vdtest::metal::processChain(base).calls, 1);
        return node->image();
    };
    for (const bool premultiplied : {false, true}) {
        for (const bool withOverlay : {false, true}) {
            for (const QSize inputSize : {output, QSize(7, 5)}) {
                SCOPED_TRACE(testing::Message() << "premultiplied " << premultiplied << ", overlay " << withOverlay
                                                << ", input " << inputSize.width() << "x" << inputSize.height());
                const auto variant = QVMetalImageOutput::make<KernelNotingMerge>();
                const auto general = QVMetalImageOutput::make<GeneralMergeKernel>();
                ASSERT_TRUE(variant && general);
                variant->setIsPremultiplied(premultiplied);
                general->setIsPremultiplied(premultiplied);
                EXPECT_TRUE(vdtest::metal::imagesClose(drawn(general, inputSize, withOverlay),
                                                       drawn(variant, inputSize, withOverlay), 1, 0));
                const int mode = withOverlay ? (premultiplied ? 2 : 1) : 0;
                QString expected = QStringLiteral("MetalImageTwoMergeFilter[OVERLAY_MODE=%1").arg(mode);
                expected += inputSize == output ? QStringLiteral(",INPUTS_FILL_OUTPUT=1]") : QStringLiteral("]");
                EXPECT_EQ(variant->lastKernel, expected);
            }
        }
    }
}
