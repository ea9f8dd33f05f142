#include "engine/decode/PixelBufferTools.h"

#include <gtest/gtest.h>

using namespace engine;
using platform::media::PixelBuffer;
using platform::media::PixelFormat;
using Tools = PixelBufferTools;

TEST(PixelBufferTools, PixelFormatForBitmapLayout)
{
    const std::uint32_t byteOrders[] = {Tools::kByteOrderDefault, Tools::kByteOrder32Little,
                                        Tools::kByteOrder32Big, 4096};
    const struct
    {
        std::vector<std::uint32_t> alphaInfos;
        PixelFormat formats[4]; // by the byte orders above
    } rows[] = {
        {{2, 6, 4}, {PixelFormat::ARGB32, PixelFormat::BGRA32, PixelFormat::ARGB32, PixelFormat::ARGB32}},
        {{1, 3, 5}, {PixelFormat::RGBA32, PixelFormat::ABGR32, PixelFormat::RGBA32, PixelFormat::ARGB32}},
        {{0}, {PixelFormat::RGB24, PixelFormat::BGR24, PixelFormat::RGB24, PixelFormat::ARGB32}},
        {{7, 8, 15},
         {PixelFormat::Unknown, PixelFormat::Unknown, PixelFormat::Unknown, PixelFormat::Unknown}},
    };
    for (const auto& row : rows) {
        for (const std::uint32_t alpha : row.alphaInfos) {
            for (int column = 0; column < 4; ++column) {
                EXPECT_EQ(Tools::pixelFormatTypeForBitmapInfo(alpha | byteOrders[column]),
                          row.formats[column])
                    << "alpha " << alpha << ", byte order " << byteOrders[column];
            }
        }
    }
    EXPECT_EQ(Tools::pixelFormatTypeForBitmapInfo(8194), PixelFormat::BGRA32);
    EXPECT_EQ(Tools::pixelFormatTypeForBitmapInfo(8193), PixelFormat::ABGR32);

    // Images name their layout where they have one of these.
    const struct
    {
        QImage::Format image;
        PixelFormat buffer;
    } images[] = {
        {QImage::Format_ARGB32, PixelFormat::BGRA32},
        {QImage::Format_ARGB32_Premultiplied, PixelFormat::BGRA32},
        {QImage::Format_RGB32, PixelFormat::BGRA32},
        {QImage::Format_RGBA8888, PixelFormat::RGBA32},
        {QImage::Format_RGBX8888, PixelFormat::RGBA32},
        {QImage::Format_RGB888, PixelFormat::RGB24},
        {QImage::Format_BGR888, PixelFormat::BGR24},
        {QImage::Format_Alpha8, PixelFormat::Unknown},
    };
    for (const auto& c : images) {
        const auto info = Tools::bitmapInfoForImage(QImage(2, 2, c.image));
        ASSERT_TRUE(info.has_value()) << c.image;
        EXPECT_EQ(Tools::pixelFormatTypeForBitmapInfo(*info), c.buffer) << c.image;
    }
    EXPECT_FALSE(Tools::bitmapInfoForImage(QImage(2, 2, QImage::Format_Grayscale8)).has_value());
}

TEST(PixelBufferTools, BuffersFromImagesKeepTheirColours)
{
    const struct
    {
        QImage::Format image;
        PixelFormat buffer;
    } cases[] = {
        {QImage::Format_ARGB32, PixelFormat::BGRA32},   {QImage::Format_RGB32, PixelFormat::BGRA32},
        {QImage::Format_RGBA8888, PixelFormat::ARGB32}, {QImage::Format_RGBX8888, PixelFormat::ARGB32},
        {QImage::Format_RGB888, PixelFormat::BGRA32},   {QImage::Format_Grayscale8, PixelFormat::BGRA32},
    };
    for (const auto& c : cases) {
        QImage image(24, 12, QImage::Format_ARGB32);
        image.fill(QColor(10, 20, 30));
        image.setPixelColor(0, 0, QColor(200, 100, 50));
        image.setPixelColor(23, 11, QColor(60, 70, 80));
        image = image.convertToFormat(c.image);
        const auto buffer = Tools::pixelBufferFromImage(image);
        ASSERT_NE(buffer, nullptr) << c.image;
        EXPECT_EQ(buffer->pixelFormat(), c.buffer) << c.image;
        EXPECT_EQ(buffer->size(), image.size());
        const QImage back = buffer->toImage();
        for (const QPoint p : {QPoint(0, 0), QPoint(5, 5), QPoint(23, 11)})
            EXPECT_EQ(back.pixel(p), image.convertToFormat(QImage::Format_RGB32).pixel(p)) << c.image;
    }
}

TEST(PixelBufferTools, BufferNeverWritesIntoTheCallersImage)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const auto buffer = Tools::pixelBufferFromImage(image);
    ASSERT_NE(buffer, nullptr);
    buffer->fillBlack();
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::white));
}

TEST(PixelBufferTools, SmallImagesGiveNoBuffer)
{
    const struct
    {
        QSize size;
        bool buffer;
    } cases[] = {{{10, 500}, false}, {{11, 500}, true}, {{500, 10}, false}, {{11, 11}, true}};
    for (const auto& c : cases) {
        QImage image(c.size, QImage::Format_ARGB32);
        image.fill(Qt::red);
        EXPECT_EQ(Tools::pixelBufferFromImage(image) != nullptr, c.buffer)
            << c.size.width() << "x" << c.size.height();
    }
    EXPECT_EQ(Tools::pixelBufferFromImage(QImage()), nullptr);
}

TEST(PixelBufferTools, DrawnBufferStretchesTheImageOverBlack)
{
    QImage halfWhite(3, 3, QImage::Format_ARGB32);
    halfWhite.fill(QColor(255, 255, 255, 128));
    const auto buffer = Tools::pixelBufferFromCGImage(halfWhite, QSize(40, 20));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->size(), QSize(40, 20));
    const QImage drawn = buffer->toImage();
    for (const QPoint p : {QPoint(0, 0), QPoint(20, 10), QPoint(39, 19)}) {
        EXPECT_NEAR(qRed(drawn.pixel(p)), 128, 2);
        EXPECT_EQ(qAlpha(drawn.pixel(p)), 255);
    }

    const auto black = Tools::pixelBufferFromCGImage(QImage(), QSize(8, 8));
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->toImage().pixel(4, 4), qRgb(0, 0, 0));
    EXPECT_EQ(Tools::pixelBufferFromCGImage(halfWhite, QSize(0, 8)), nullptr);
}
