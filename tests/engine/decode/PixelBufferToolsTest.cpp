#include "engine/decode/PixelBufferTools.h"

#include <gtest/gtest.h>

using namespace engine;
using platform::media::PixelBuffer;
using platform::media::PixelFormat;
using Tools = PixelBufferTools;

TEST(PixelBufferTools, PixelFormatForBitmapLayout)
{
    constexpr std::uint32_t ARGB = Tools::kCVPixelFormatType_32ARGB;
    constexpr std::uint32_t BGRA = Tools::kCVPixelFormatType_32BGRA;
    constexpr std::uint32_t RGBA = Tools::kCVPixelFormatType_32RGBA;
    constexpr std::uint32_t ABGR = Tools::kCVPixelFormatType_32ABGR;
    constexpr std::uint32_t RGB = Tools::kCVPixelFormatType_24RGB;
    constexpr std::uint32_t BGR = Tools::kCVPixelFormatType_24BGR;
    constexpr std::uint32_t Indexed = Tools::kCVPixelFormatType_8Indexed;
    const std::uint32_t byteOrders[] = {Tools::kByteOrderDefault, Tools::kByteOrder32Little,
                                        Tools::kByteOrder32Big, 4096};
    const struct
    {
        std::vector<std::uint32_t> alphaInfos;
        std::uint32_t types[4]; // by the byte orders above
    } rows[] = {
        {{2, 6, 4}, {ARGB, BGRA, ARGB, ARGB}},
        {{1, 3, 5}, {RGBA, ABGR, RGBA, ARGB}},
        {{0}, {RGB, BGR, RGB, ARGB}},
        {{7, 8, 15}, {Indexed, Indexed, Indexed, Indexed}},
    };
    for (const auto& row : rows) {
        for (const std::uint32_t alpha : row.alphaInfos) {
            for (int column = 0; column < 4; ++column) {
                EXPECT_EQ(Tools::pixelFormatTypeForBitmapInfo(alpha | byteOrders[column]), row.types[column])
                    << "alpha " << alpha << ", byte order " << byteOrders[column];
            }
        }
    }
    // The numbers callers exchange.
    EXPECT_EQ(Tools::pixelFormatTypeForBitmapInfo(8194), 1111970369u); // 'BGRA'
    EXPECT_EQ(Tools::pixelFormatTypeForBitmapInfo(8193), 1094862674u); // 'ABGR'
    EXPECT_EQ(Tools::pixelFormatTypeForBitmapInfo(0), 24u);
    EXPECT_EQ(Tools::pixelFormatTypeForBitmapInfo(7), 8u);
    EXPECT_EQ(Tools::pixelFormatTypeForBitmapInfo(16385), 1380401729u); // 'RGBA'
    EXPECT_EQ(Tools::pixelFormatTypeForBitmapInfo(8192), 842285639u);   // '24BG'

    const struct
    {
        std::uint32_t type;
        PixelFormat format;
    } formats[] = {
        {ARGB, PixelFormat::ARGB32}, {BGRA, PixelFormat::BGRA32},  {RGBA, PixelFormat::RGBA32},
        {ABGR, PixelFormat::ABGR32}, {RGB, PixelFormat::RGB24},    {BGR, PixelFormat::BGR24},
        {Indexed, PixelFormat::Unknown}, {0x79757679, PixelFormat::Unknown},
    };
    for (const auto& c : formats)
        EXPECT_EQ(Tools::pixelFormatForType(c.type), c.format) << c.type;

    // Images name their layout where they have one of these.
    const struct
    {
        QImage::Format image;
        std::uint32_t type;
    } images[] = {
        {QImage::Format_ARGB32, BGRA}, {QImage::Format_ARGB32_Premultiplied, BGRA},
        {QImage::Format_RGB32, BGRA},  {QImage::Format_RGBA8888, RGBA},
        {QImage::Format_RGBX8888, RGBA}, {QImage::Format_RGB888, RGB},
        {QImage::Format_BGR888, BGR},  {QImage::Format_Alpha8, Indexed},
    };
    for (const auto& c : images) {
        const auto info = Tools::bitmapInfoForImage(QImage(2, 2, c.image));
        ASSERT_TRUE(info.has_value()) << c.image;
        EXPECT_EQ(Tools::pixelFormatTypeForBitmapInfo(*info), c.type) << c.image;
    }
    EXPECT_FALSE(Tools::bitmapInfoForImage(QImage(2, 2, QImage::Format_Grayscale8)).has_value());
}

// Pixels whose alpha sits after the colour move whole into the alpha-first
// buffer: each keeps its own alpha, never its neighbour's.
TEST(PixelBufferTools, AlphaLastPixelsKeepTheirOwnAlpha)
{
    constexpr int kWidth = 12, kHeight = 11, kRowBytes = kWidth * 4 + 8; // padded rows
    struct Case
    {
        std::uint32_t bitmapInfo;
        PixelFormat buffer;
        int alphaIn, alphaOut; // byte offset of the alpha in a pixel
        int redIn, redOut;
    };
    const Case cases[] = {
        // R, G, B, A into A, R, G, B.
        {Tools::kByteOrderDefault | Tools::kAlphaPremultipliedLast, PixelFormat::ARGB32, 3, 0, 0, 1},
        {Tools::kByteOrder32Big | Tools::kAlphaLast, PixelFormat::ARGB32, 3, 0, 0, 1},
        // A, B, G, R into B, G, R, A.
        {Tools::kByteOrder32Little | Tools::kAlphaPremultipliedLast, PixelFormat::BGRA32, 0, 3, 3, 2},
        {Tools::kByteOrder32Little | Tools::kAlphaNoneSkipLast, PixelFormat::BGRA32, 0, 3, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitmapInfo);
        std::vector<std::uint8_t> pixels(size_t(kRowBytes) * kHeight, 0xEE);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                std::uint8_t* p = pixels.data() + y * kRowBytes + x * 4;
                // Every pixel its own alpha and red, green 7, blue 9.
                for (int i = 0; i < 4; ++i)
                    p[i] = 7;
                p[c.alphaIn] = std::uint8_t(10 + x + y * kWidth);
                p[c.redIn] = std::uint8_t(200 - x);
                const int blueIn = c.alphaIn == 3 ? 2 : 1; // RGBA or ABGR
                p[blueIn] = 9;
            }
        }
        const auto buffer = Tools::pixelBufferFromBitmap(pixels.data(), kWidth, kHeight, kRowBytes, c.bitmapInfo);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->pixelFormat(), c.buffer);
        const int blueOut = c.buffer == PixelFormat::ARGB32 ? 3 : 0;
        const int greenOut = c.buffer == PixelFormat::ARGB32 ? 2 : 1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint8_t* p = buffer->baseAddress() + y * buffer->bytesPerRow() + x * 4;
                ASSERT_EQ(p[c.alphaOut], 10 + x + y * kWidth) << x << "," << y;
                ASSERT_EQ(p[c.redOut], 200 - x) << x << "," << y;
                ASSERT_EQ(p[greenOut], 7) << x << "," << y;
                ASSERT_EQ(p[blueOut], 9) << x << "," << y;
            }
        }
    }
    // An image with alpha last goes the same way.
    QImage image(kWidth, kHeight, QImage::Format_RGBA8888);
    image.fill(QColor(30, 60, 90, 255));
    image.setPixelColor(0, 0, QColor(200, 100, 50, 40));
    image.setPixelColor(1, 0, QColor(20, 10, 5, 250));
    const auto buffer = Tools::pixelBufferFromImage(image);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->pixelFormat(), PixelFormat::ARGB32);
    const std::uint8_t* first = buffer->baseAddress();
    EXPECT_EQ(std::vector<int>(first, first + 12), (std::vector<int>{40, 200, 100, 50, 250, 20, 10, 5, 255, 30, 60, 90}));
}

TEST(PixelBufferTools, BitmapsThatCannotBecomeBuffers)
{
    std::vector<std::uint8_t> pixels(64 * 64 * 4, 0);
    const std::uint32_t bgra = Tools::kByteOrder32Little | Tools::kAlphaPremultipliedFirst;
    EXPECT_NE(Tools::pixelBufferFromBitmap(pixels.data(), 64, 64, 256, bgra), nullptr);
    EXPECT_EQ(Tools::pixelBufferFromBitmap(nullptr, 64, 64, 256, bgra), nullptr);
    EXPECT_EQ(Tools::pixelBufferFromBitmap(pixels.data(), 64, 10, 256, bgra), nullptr);
    EXPECT_EQ(Tools::pixelBufferFromBitmap(pixels.data(), 64, 64, 255, bgra), nullptr); // rows too short
    EXPECT_EQ(Tools::pixelBufferFromBitmap(pixels.data(), 64, 64, 256, Tools::kAlphaOnly), nullptr);
    // 24-bit pixels are drawn into an opaque buffer.
    const auto drawn = Tools::pixelBufferFromBitmap(pixels.data(), 64, 64, 192, Tools::kAlphaNone);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->toImage().pixel(3, 3), qRgb(0, 0, 0));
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
