#include "MetalTestSupport.h"

#include "engine/metal/QVMetalImageGeneralFilter.h"
#include "engine/metal/QVMetalImageTransitionFilter.h"

#include <QThread>

#include <cstring>

using namespace engine;
using namespace vdtest::metal;

namespace {

QImage passThroughReference(const QImage& input, QSize outputSize)
{
    return cpuImage(outputSize, [&](int x, int y) {
        const auto [u, v] = pixelCentre(x, y, outputSize);
        return sampleBilinear(input, u, v);
    });
}

// A node standing for the blurred background of a clip's layer.
class BlurBackgroundStandIn : public QVMetalImageOutput
{
public:
    bool isBlurBackground() const override { return true; }
    bool isFirstTexture() const override { return m_first; }
    void setFirst(bool first) { m_first = first; }

private:
    bool m_first = false;
};

} // namespace

TEST(MetalNodeBaseTest, OutputSizeIsRoundedToEvenTiesAndZeroBecomes1280x720)
{
    VD_REQUIRE_METAL_DEVICE();
    struct Case
    {
        QSizeF asked;
        QSize expected;
    };
    const Case cases[] = {
        {{0, 0}, {1280, 720}}, {{1279.5, 719.5}, {1280, 720}}, {{1280.5, 720.5}, {1280, 720}},
        {{2.5, 3.5}, {2, 4}},  {{37.4, 22.6}, {37, 23}},       {{0.4, 0.3}, {1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.asked.width()).arg(c.asked.height()).toStdString());
        const auto node = QVMetalImageOutput::make();
        ASSERT_TRUE(node);
        node->updateOutputSize(c.asked);
        EXPECT_EQ(node->outputSize(), QSizeF(c.expected));
        ASSERT_TRUE(node->outputTexture());
        EXPECT_EQ(int(node->outputTexture()->width()), c.expected.width());
        EXPECT_EQ(int(node->outputTexture()->height()), c.expected.height());
        EXPECT_EQ(node->outputTexture()->pixelFormat(), platform::metal::PixelFormat::BGRA8Unorm);
    }
}

TEST(MetalNodeBaseTest, TheSameSizeKeepsTheTextureAndANewSizeReplacesIt)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto node = QVMetalImageOutput::make();
    ASSERT_TRUE(node);
    node->updateOutputSize({64, 48});
    const platform::metal::TexturePtr first = node->outputTexture();
    node->updateOutputSize({64.2, 47.8});
    EXPECT_EQ(node->outputTexture(), first);
    node->updateOutputSize({65, 48});
    EXPECT_NE(node->outputTexture(), first);
    // setOutputSize only stores the size.
    node->setOutputSize({10, 10});
    EXPECT_EQ(node->outputSize(), QSizeF(10, 10));
    EXPECT_EQ(node->outputTexture()->width(), 65u);
}

TEST(MetalNodeBaseTest, ASizeWithAZeroSideMakesNoTextureRendersNothingAndStillTellsTheTargets)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto node = QVMetalImageOutput::make();
    const auto target = QVMetalImageOutput::make();
    ASSERT_TRUE(node && target);
    node->updateOutputSize({20, 20});
    node->addTarget(target);
    node->updateOutputSize({0, 5});
    EXPECT_EQ(node->outputSize(), QSizeF(0, 5));
    EXPECT_FALSE(node->outputTexture());
    EXPECT_EQ(target->outputSize(), QSizeF(0, 5));
    EXPECT_FALSE(target->outputTexture());

    const ChainResult result = processChain(node);
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(result.caller, target.get());
    EXPECT_TRUE(target->image().isNull());
    EXPECT_TRUE(target->data().isEmpty());
    EXPECT_FALSE(target->pixbuffer());
}

TEST(MetalNodeBaseTest, WiringKeepsOneEntryPerTargetAndMovesItBetweenSlots)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto source = QVMetalImageOutput::make();
    const auto target = QVMetalImageOutput::make();
    ASSERT_TRUE(source && target);
    source->updateOutputSize({8, 8});

    source->addTarget(target);
    source->addTarget(target);
    ASSERT_EQ(source->targets().size(), 1u);
    EXPECT_EQ(source->targetTextureIndices(), std::vector<int>{0});
    EXPECT_EQ(target->inputTexture1(), source->outputTexture());
    EXPECT_TRUE(target->hasSetFirstTexture());
    EXPECT_EQ(target->outputSize(), QSizeF(8, 8));

    source->addTarget(target, 1);
    ASSERT_EQ(source->targets().size(), 1u);
    EXPECT_EQ(source->targetTextureIndices(), std::vector<int>{1});
    EXPECT_FALSE(target->inputTexture1());
    EXPECT_FALSE(target->hasSetFirstTexture());
    EXPECT_EQ(target->inputTexture2(), source->outputTexture());
    EXPECT_TRUE(target->hasSetSecondTexture());

    source->addTarget(target, 5);
    EXPECT_EQ(source->targetTextureIndices(), std::vector<int>{5});
    EXPECT_EQ(target->inputTexture3(), source->outputTexture());
    EXPECT_FALSE(target->inputTexture2());

    source->removeTarget(target);
    EXPECT_TRUE(source->targets().empty());
    EXPECT_TRUE(source->targetTextureIndices().empty());
    EXPECT_FALSE(target->inputTexture3());
}

TEST(MetalNodeBaseTest, NextSlotFollowsTheFilledSlotsAndRemoveAllLeavesTargetsAsTheyAre)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto first = QVMetalImageOutput::make();
    const auto second = QVMetalImageOutput::make();
    const auto third = QVMetalImageOutput::make();
    const auto merge = QVMetalImageOutput::make();
    ASSERT_TRUE(first && second && third && merge);
    for (const auto& source : {first, second, third})
        source->updateOutputSize({4, 4});

    EXPECT_EQ(merge->nextAvailableTextureIndex(), 0);
    first->addTarget(merge);
    EXPECT_EQ(merge->nextAvailableTextureIndex(), 1);
    second->addTarget(merge);
    EXPECT_EQ(merge->nextAvailableTextureIndex(), 2);
    third->addTarget(merge);
    EXPECT_EQ(second->targetTextureIndices(), std::vector<int>{1});
    EXPECT_EQ(third->targetTextureIndices(), std::vector<int>{2});
    EXPECT_EQ(merge->inputTexture3(), third->outputTexture());

    merge->removeAllTargets();
    EXPECT_FALSE(merge->hasSetFirstTexture());
    EXPECT_FALSE(merge->hasSetSecondTexture());
    EXPECT_EQ(merge->nextAvailableTextureIndex(), 0);

    const auto target = QVMetalImageOutput::make();
    first->removeAllTargets();
    first->addTarget(target);
    first->removeAllTargets();
    EXPECT_TRUE(first->targets().empty());
    EXPECT_EQ(target->inputTexture1(), first->outputTexture());
    EXPECT_TRUE(target->hasSetFirstTexture());
}

TEST(MetalNodeBaseTest, ANodeThatGoesClearsTheSlotsItFed)
{
    VD_REQUIRE_METAL_DEVICE();
    const auto target = QVMetalImageOutput::make();
    auto source = QVMetalImageOutput::make();
    ASSERT_TRUE(target && source);
    source->updateOutputSize({4, 4});
    source->addTarget(target, 1);
    ASSERT_TRUE(target->inputTexture2());
    source.reset();
    EXPECT_FALSE(target->inputTexture2());
    EXPECT_FALSE(target->hasSetSecondTexture());
}

TEST(MetalNodeBaseTest, ABlurredBackgroundReachesATransitionNodeAsTheBackgroundOfItsLayer)
{
    VD_REQUIRE_METAL_DEVICE();
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first layer" : "second layer");
        const auto blur = QVMetalImageOutput::make<BlurBackgroundStandIn>();
        const auto transition = QVMetalImageOutput::make<QVMetalImageTransitionFilter>();
        const auto plain = QVMetalImageOutput::make();
        ASSERT_TRUE(blur && transition && plain);
        blur->setFirst(first);
        blur->updateOutputSize({6, 6});
        blur->addTarget(transition, 0);
        EXPECT_EQ(blur->targetTextureIndices(), std::vector<int>{first ? 2 : 3});
        EXPECT_EQ(first ? transition->firstBlurTexture() : transition->secondBlurTexture(),
                  blur->outputTexture());
        EXPECT_FALSE(first ? transition->secondBlurTexture() : transition->firstBlurTexture());
        EXPECT_FALSE(transition->inputTexture1());
        EXPECT_FALSE(transition->inputTexture3());
        // Other targets of the blur node keep the slot asked for.
        blur->addTarget(plain, 0);
        EXPECT_EQ(blur->targetTextureIndices().back(), 0);
        EXPECT_EQ(plain->inputTexture1(), blur->outputTexture());
    }
}

TEST(MetalNodeBaseTest, PassThroughCopiesItsInput)
{
    VD_REQUIRE_METAL_DEVICE();
    for (const QSize size : {QSize(37, 23), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        const QImage input = makeTestImage(size.width(), size.height(), true);
        const auto node = QVMetalImageOutput::make();
        ASSERT_TRUE(node);
        const QImage output = runNode(node, input);
        EXPECT_TRUE(imagesClose(output, passThroughReference(input, size)));
        EXPECT_TRUE(imagesClose(output, input, 0));
    }
}

TEST(MetalNodeBaseTest, ANodeOfAnotherSizeSamplesItsInputBilinearly)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage input = makeTestImage(37, 23);
    const auto node = QVMetalImageOutput::make();
    ASSERT_TRUE(node);
    node->setAutoSize(false);
    node->updateOutputSize({53, 17});
    EXPECT_TRUE(imagesClose(runNode(node, input), passThroughReference(input, {53, 17})));
}

TEST(MetalNodeBaseTest, AChainOfThreeRendersInOrderAndCallsBackOnceFromItsEnd)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage input = makeTestImage(37, 23);
    const auto source = QVMetalImageInput::initWithImage(input);
    const auto first = QVMetalImageOutput::make();
    const auto second = QVMetalImageOutput::make();
    const auto third = QVMetalImageOutput::make();
    ASSERT_TRUE(source && first && second && third);
    source->addTarget(first);
    first->addTarget(second);
    second->addTarget(third);

    const ChainResult result = processChain(first, 20000, 300);
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(result.caller, third.get());
    // Each node's pass read the one before it, so the picture came through.
    EXPECT_TRUE(imagesClose(third->image(), input, 0));
}

TEST(MetalNodeBaseTest, ATargetThatDoesNotRenderByItselfWaitsForTheSourcesFences)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage input = makeTestImage(16, 16);
    const auto source = QVMetalImageInput::initWithImage(input);
    const auto node = QVMetalImageOutput::make();
    const auto lazy = QVMetalImageOutput::make();
    ASSERT_TRUE(source && node && lazy);
    source->addTarget(node);
    node->addTarget(lazy);
    lazy->setAutoRender(false);

    const ChainResult once = processChain(source, 20000, 200);
    EXPECT_EQ(once.calls, 1);
    EXPECT_EQ(once.caller, node.get());
    EXPECT_EQ(lazy->waitFences().size(), 1u);
    EXPECT_TRUE(imagesClose(node->image(), input, 0));
    // The target did not render: its output is still the new texture's zeros.
    EXPECT_EQ(lazy->outputTexture()->width(), 16u);
    EXPECT_TRUE(imagesClose(lazy->image(), makeFilledImage(16, 16, 0), 0));

    processChain(source);
    EXPECT_EQ(lazy->waitFences().size(), 2u);

    // Its own pass later waits for them and sees the source's output.
    const ChainResult later = processChain(lazy);
    EXPECT_EQ(later.caller, lazy.get());
    EXPECT_TRUE(imagesClose(lazy->image(), input, 0));
}

TEST(MetalNodeBaseTest, ASynchronousCommitWaitsForItsPassOnTheCallingThread)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage input = makeTestImage(16, 8);
    const auto source = QVMetalImageInput::initWithImage(input);
    const auto node = QVMetalImageOutput::make();
    const auto target = QVMetalImageOutput::make();
    ASSERT_TRUE(source && node && target);
    source->addTarget(node);
    node->addTarget(target);
    node->setIsSyncCommit(true);

    std::vector<std::pair<QVMetalImageOutput*, QThread*>> calls;
    std::mutex callsMutex;
    source->processImageWithHander([&](QVMetalImageOutput& caller) {
        std::lock_guard lock(callsMutex);
        calls.emplace_back(&caller, QThread::currentThread());
    });
    {
        // The synchronous node has called back before processing returned.
        std::lock_guard lock(callsMutex);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().first, node.get());
        EXPECT_EQ(calls.front().second, QThread::currentThread());
    }
    ASSERT_TRUE(vdtest::waitUntil([&] {
        std::lock_guard lock(callsMutex);
        return calls.size() == 2;
    }));
    EXPECT_EQ(calls.back().first, target.get());
    EXPECT_TRUE(imagesClose(target->image(), input, 0));
}

TEST(MetalNodeBaseTest, PixelBufferRowsAreAlignedAndHoldTheOutput)
{
    VD_REQUIRE_METAL_DEVICE();
    const QImage input = makeTestImage(1281, 3);
    const auto node = QVMetalImageOutput::make();
    ASSERT_TRUE(node);
    ASSERT_FALSE(runNode(node, input).isNull());
    const platform::media::PixelBufferPtr buffer = node->pixbuffer();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->pixelFormat(), platform::media::PixelFormat::BGRA32);
    EXPECT_EQ(buffer->width(), 1281);
    EXPECT_EQ(buffer->height(), 3);
    EXPECT_EQ(buffer->bytesPerRow() % 16, 0);
    EXPECT_GE(buffer->bytesPerRow(), 5124);
    const QByteArray data = node->data();
    ASSERT_EQ(data.size(), 1281 * 3 * 4);
    platform::media::PixelBufferLock lock(buffer, platform::media::PixelBuffer::ReadOnly);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(std::memcmp(buffer->baseAddress() + row * buffer->bytesPerRow(),
                              data.constData() + row * 5124, 5124),
                  0)
            << "row " << row;
        // B, G, R, A of the input's last pixel in the row.
        const uint8_t* last = buffer->baseAddress() + row * buffer->bytesPerRow() + 1280 * 4;
        const QRgb expected = input.pixel(1280, row);
        EXPECT_EQ(last[0], qBlue(expected));
        EXPECT_EQ(last[2], qRed(expected));
    }
}
