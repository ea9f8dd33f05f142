#include "CanvasReferences.h"

#include "engine/metal/QVMetalImagePixelBufferYUV2RGBFilter.h"
#include "engine/metal/QVMetalShared.h"

#include <QSizeF>

#include <gtest/gtest.h>

using engine::QVMetalImagePixelBufferYUV2RGBFilter;

namespace {

class PixelBufferYUV2RGBTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VD_REQUIRE_METAL_DEVICE();
        converter = QVMetalImagePixelBufferYUV2RGBFilter::create();
        ASSERT_TRUE(converter);
    }

    // process() leaves the output's CPU copy current.
    QImage output() const { return engine::imageWithTexture(converter->outputTexture()); }

    std::unique_ptr<QVMetalImagePixelBufferYUV2RGBFilter> converter;
};

TEST_F(PixelBufferYUV2RGBTest, MatrixBufferHoldsTheThreeColumns)
{
    ASSERT_EQ(converter->buffer()->length(), 48u);
    const float expected[12] = {1.0f, 1.0f, 1.0f, 0, 0, -0.343f, 1.765f, 0, 1.4f, -0.711f, 0, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(vdtest::metal::floatAt(converter->buffer(), std::size_t(i) * 4), expected[i]) << i;
}

TEST_F(PixelBufferYUV2RGBTest, ConvertsOddAndFullHDFramesLikeTheFormula)
{
    for (const QSize size : {QSize(37, 23), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        converter = QVMetalImagePixelBufferYUV2RGBFilter::create();
        const auto frame = canvastest::noiseNV12(size.width(), size.height(), 7);
        ASSERT_TRUE(converter->loadTextureFormPixelBuffer(frame));
        EXPECT_EQ(converter->uvTexture()->width(), std::size_t((size.width() + 1) / 2));
        EXPECT_EQ(converter->uvTexture()->height(), std::size_t((size.height() + 1) / 2));
        ASSERT_TRUE(converter->process());
        EXPECT_EQ(converter->outputSize(), QSizeF(size));
        EXPECT_TRUE(vdtest::metal::imagesClose(output(), canvastest::convertNV12(*frame, size)));
    }
}

TEST_F(PixelBufferYUV2RGBTest, FirstBufferSizesTheOutputScalingDownPast2000)
{
    struct Case
    {
        QSize buffer;
        QSize output;
    };
    for (const Case& c : {Case{{3840, 2160}, {1999, 1125}}, Case{{2560, 1440}, {2000, 1125}},
                          Case{{1920, 1080}, {1920, 1080}}}) {
        SCOPED_TRACE(c.buffer.width());
        converter = QVMetalImagePixelBufferYUV2RGBFilter::create();
        auto frame = platform::media::PixelBuffer::create(platform::media::PixelFormat::NV12,
                                                          c.buffer.width(), c.buffer.height());
        frame->fillBlack();
        ASSERT_TRUE(converter->loadTextureFormPixelBuffer(frame));
        EXPECT_EQ(converter->outputSize(), QSizeF(c.output));
        EXPECT_EQ(converter->outputTexture()->width(), std::size_t(c.output.width()));
        EXPECT_EQ(converter->outputTexture()->height(), std::size_t(c.output.height()));
    }
}

TEST_F(PixelBufferYUV2RGBTest, SetOutputSizeIgnoresAZeroSideAndOtherwiseMakesAClearedOutput)
{
    const auto frame = canvastest::noiseNV12(640, 360, 3);
    ASSERT_TRUE(converter->loadTextureFormPixelBuffer(frame));
    ASSERT_TRUE(converter->process());
    const auto converted = converter->outputTexture();

    converter->setOutputSize(QSizeF(0, 720));
    EXPECT_EQ(converter->outputTexture(), converted);
    EXPECT_EQ(converter->outputSize(), QSizeF(640, 360));

    converter->setOutputSize(QSizeF(640, 360));
    EXPECT_NE(converter->outputTexture(), converted);
    EXPECT_TRUE(vdtest::metal::imagesClose(output(), vdtest::metal::makeFilledImage(640, 360, 0), 0));
}

TEST_F(PixelBufferYUV2RGBTest, PresetSizeTakesEveryBufferWhateverItsSize)
{
    converter->setOutputSize(QSizeF(1280, 720));
    const auto fullHD = canvastest::noiseNV12(1920, 1080, 11);
    ASSERT_TRUE(converter->loadTextureFormPixelBuffer(fullHD));
    ASSERT_TRUE(converter->process());
    EXPECT_EQ(converter->outputSize(), QSizeF(1280, 720));
    EXPECT_TRUE(vdtest::metal::imagesClose(output(), canvastest::convertNV12(*fullHD, {1280, 720})));

    const auto small = canvastest::noiseNV12(37, 23, 12);
    ASSERT_TRUE(converter->loadTextureFormPixelBuffer(small));
    ASSERT_TRUE(converter->process());
    EXPECT_EQ(converter->outputSize(), QSizeF(1280, 720));
    EXPECT_TRUE(vdtest::metal::imagesClose(output(), canvastest::convertNV12(*small, {1280, 720})));
}

TEST_F(PixelBufferYUV2RGBTest, BufferOfAnotherKindLeavesNoPlanesAndConvertsNothing)
{
    const auto frame = canvastest::noiseNV12(37, 23, 5);
    ASSERT_TRUE(converter->loadTextureFormPixelBuffer(frame));
    ASSERT_TRUE(converter->process());
    const QImage converted = output();

    auto bgra = platform::media::PixelBuffer::create(platform::media::PixelFormat::BGRA32, 37, 23);
    bgra->fillBlack();
    auto planar = platform::media::PixelBuffer::create(platform::media::PixelFormat::YUV420P, 37, 23);
    planar->fillBlack();
    // Two planes in name, but the chroma plane's memory is missing.
    const auto chromaless = platform::media::PixelBuffer::wrap(
        platform::media::PixelFormat::NV12, 37, 23,
        {{{frame->baseAddressOfPlane(0), frame->bytesPerRowOfPlane(0)}}}, [frame] {});
    for (const auto& other : {bgra, planar, chromaless, platform::media::PixelBufferPtr()}) {
        EXPECT_FALSE(converter->loadTextureFormPixelBuffer(other));
        EXPECT_EQ(converter->yTexure(), nullptr);
        EXPECT_EQ(converter->uvTexture(), nullptr);
        EXPECT_FALSE(converter->process());
        EXPECT_EQ(output(), converted);
    }
}

} // namespace
