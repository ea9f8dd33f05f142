#include "engine/decode/QVAVFrameConvert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

using namespace engine;

namespace {

// A YUV record over planes the test keeps, with the given row strides.
struct YuvRecordPlanes
{
    std::vector<std::uint8_t> luma, chromaB, chromaR;
    AVFrameData record;

    YuvRecordPlanes(int width, int height, int stride0, int stride1)
        : luma(size_t(stride0) * height, 16), chromaB(size_t(stride1) * height / 2, 90),
          chromaR(size_t(stride1) * height / 2, 240)
    {
        for (size_t i = 0; i < luma.size(); ++i)
            luma[i] = std::uint8_t(i % 251);
        record.kind = AVFrameData::PlanarYUV420;
        record.width = width;
        record.height = height;
        record.plane0 = luma.data();
        record.plane1 = chromaB.data();
        record.plane2 = chromaR.data();
        record.stride0 = stride0;
        record.stride1 = record.stride2 = stride1;
    }
};

} // namespace

TEST(QVAVFrameConvert, OrientationFromRotation)
{
    const struct
    {
        float rotation;
        int orientation;
    } cases[] = {
        {0, 1},  {90, 3},    {180, 2}, {270, 4},  {-90, 4},   {450, 3},
        {45, 1}, {90.7f, 3}, {360, 1}, {-180, 2}, {1e20f, 1}, {std::numeric_limits<float>::quiet_NaN(), 1},
    };
    for (const auto& c : cases) {
        AVFrameData record;
        record.rotation = c.rotation;
        EXPECT_EQ(QVAVFrameConvert::fetchOrientatationFromFrameData(record), c.orientation) << c.rotation;
    }
}

TEST(QVAVFrameConvert, YUVFrameOnlyFromPackedRows)
{
    YuvRecordPlanes packed(1280, 4, 1280, 640);
    packed.record.time = 2.5f;
    packed.record.duration = 0.04f;
    packed.record.rotation = 270;
    const QVYUVFramePtr frame = QVAVFrameConvert::yuvFrameFromData(packed.record);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width(), 1280);
    EXPECT_EQ(frame->height(), 4);
    EXPECT_DOUBLE_EQ(frame->position(), 2.5);
    EXPECT_FLOAT_EQ(float(frame->duration()), 0.04f);
    EXPECT_EQ(frame->orientation(), 4);
    EXPECT_EQ(frame->luma(), QByteArray(reinterpret_cast<const char*>(packed.luma.data()), 1280 * 4));
    EXPECT_EQ(frame->chromaB(), QByteArray(640 * 2, char(90)));
    EXPECT_EQ(frame->chromaR(), QByteArray(640 * 2, char(240)));

    YuvRecordPlanes padded(1280, 4, 1344, 672);
    EXPECT_EQ(QVAVFrameConvert::yuvFrameFromData(padded.record), nullptr);
}

TEST(QVAVFrameConvert, YUVFrameOfTheSameSizeIsRefilledInPlace)
{
    YuvRecordPlanes first(64, 4, 64, 32);
    const QVYUVFramePtr frame = QVAVFrameConvert::yuvFrameFromData(first.record);
    ASSERT_NE(frame, nullptr);
    const char* lumaMemory = frame->luma().constData();

    YuvRecordPlanes second(64, 4, 64, 32);
    second.luma.assign(second.luma.size(), 99);
    EXPECT_EQ(QVAVFrameConvert::yuvFrameFromData(second.record, frame), frame);
    EXPECT_EQ(frame->luma().constData(), lumaMemory);
    EXPECT_EQ(frame->luma(), QByteArray(64 * 4, char(99)));

    // A plane someone else still holds keeps what they saw.
    const QByteArray seen = frame->luma();
    EXPECT_EQ(QVAVFrameConvert::yuvFrameFromData(first.record, frame), frame);
    EXPECT_EQ(seen, QByteArray(64 * 4, char(99)));
    EXPECT_EQ(frame->luma()[1], char(1));

    // Another size or another kind of frame gets a new frame.
    YuvRecordPlanes larger(128, 4, 128, 64);
    EXPECT_NE(QVAVFrameConvert::yuvFrameFromData(larger.record, frame), frame);
    const QVFramePtr plain = std::make_shared<QVFrame>();
    EXPECT_NE(QVAVFrameConvert::yuvFrameFromData(first.record, plain), plain);
}

TEST(QVAVFrameConvert, BorrowedPlanesOfAPackedPictureAreSharedNotCopied)
{
    using platform::media::PixelBuffer;
    using platform::media::PixelFormat;
    const auto borrowing = [](const platform::media::PixelBufferPtr& buffer) {
        AVFrameData record;
        record.kind = AVFrameData::PlanarYUV420;
        record.width = buffer->width();
        record.height = buffer->height();
        record.plane0 = buffer->baseAddressOfPlane(0);
        record.plane1 = buffer->baseAddressOfPlane(1);
        record.plane2 = buffer->baseAddressOfPlane(2);
        record.stride0 = buffer->bytesPerRowOfPlane(0);
        record.stride1 = buffer->bytesPerRowOfPlane(1);
        record.stride2 = buffer->bytesPerRowOfPlane(2);
        record.planesBorrowed = true;
        record.pixelBuffer = buffer;
        return record;
    };
    // Rows of 128 and 64 bytes are packed as they are allocated.
    const auto packed = PixelBuffer::create(PixelFormat::YUV420P, 128, 4);
    ASSERT_NE(packed, nullptr);
    packed->fillBlack();
    const QVYUVFramePtr frame = QVAVFrameConvert::yuvFrameFromData(borrowing(packed));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->sharesPlanes());
    EXPECT_EQ(frame->luma().constData(), reinterpret_cast<const char*>(packed->baseAddressOfPlane(0)));
    EXPECT_EQ(frame->chromaR().constData(), reinterpret_cast<const char*>(packed->baseAddressOfPlane(2)));
    EXPECT_EQ(frame->luma(), QByteArray(128 * 4, char(16)));
    EXPECT_EQ(frame->chromaB(), QByteArray(64 * 2, char(128)));
    // The frame holds the buffer; letting go of the planes lets go of it.
    EXPECT_EQ(packed.use_count(), 2);
    frame->manualRelease();
    EXPECT_EQ(packed.use_count(), 1);

    // The same frame refilled from planes it does not share gets arrays of its own.
    YuvRecordPlanes copied(128, 4, 128, 64);
    EXPECT_EQ(QVAVFrameConvert::yuvFrameFromData(borrowing(packed), frame), frame);
    EXPECT_EQ(QVAVFrameConvert::yuvFrameFromData(copied.record, frame), frame);
    EXPECT_FALSE(frame->sharesPlanes());
    EXPECT_EQ(packed.use_count(), 1);
    EXPECT_EQ(frame->luma(), QByteArray(reinterpret_cast<const char*>(copied.luma.data()), 128 * 4));

    // Rows padded to 64 bytes are not packed: no frame, as for copies.
    const auto padded = PixelBuffer::create(PixelFormat::YUV420P, 96, 4);
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(QVAVFrameConvert::yuvFrameFromData(borrowing(padded)), nullptr);
}

TEST(QVAVFrameConvert, YUVFrameFromImageGetsTheBufferSize)
{
    const struct
    {
        QSize image;
        QSize frame;
    } cases[] = {
        {{1920, 1080}, {1936, 1080}},
        {{1001, 601}, {1008, 600}},
        {{1000, 2}, {1008, 2}},
    };
    for (const auto& c : cases) {
        QImage image(c.image, QImage::Format_RGB32);
        image.fill(QColor(255, 0, 0));
        const QVYUVFramePtr frame = QVAVFrameConvert::convertYUVDataFromImage(image);
        ASSERT_NE(frame, nullptr) << c.image.width();
        EXPECT_EQ(QSize(int(frame->width()), int(frame->height())), c.frame);
        const int w = c.frame.width();
        const int h = c.frame.height();
        ASSERT_EQ(frame->luma().size(), w * h);
        ASSERT_EQ(frame->chromaB().size(), w / 2 * h / 2);
        // Red in limited-range BT.601: Y 81, Cb 90, Cr 240.
        EXPECT_NEAR(std::uint8_t(frame->luma()[w * h / 2 + w / 2]), 81, 3);
        const int chromaMiddle = h / 4 * (w / 2) + w / 4;
        EXPECT_NEAR(std::uint8_t(frame->chromaB()[chromaMiddle]), 90, 3);
        EXPECT_NEAR(std::uint8_t(frame->chromaR()[chromaMiddle]), 240, 3);
    }
    EXPECT_EQ(QVAVFrameConvert::convertYUVDataFromImage(QImage()), nullptr);
    EXPECT_EQ(QVAVFrameConvert::convertYUVDataFromImage(QImage(40, 1, QImage::Format_RGB32)), nullptr);
}

TEST(QVAVFrameConvert, ImageFromPackedRGBRecordTurnsUpright)
{
    // 4 x 2 RGB24 in rows of 16 bytes; the top-left pixel red, the rest blue.
    AVFrameData record;
    record.kind = AVFrameData::PackedRGB;
    record.width = 4;
    record.height = 2;
    record.size = 32;
    record.rotation = 90;
    auto* bytes = static_cast<std::uint8_t*>(std::calloc(32, 1));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            std::uint8_t* p = bytes + y * 16 + x * 3;
            p[0] = x == 0 && y == 0 ? 255 : 0;
            p[1] = 0;
            p[2] = x == 0 && y == 0 ? 0 : 255;
        }
    }
    record.data = bytes; // the call frees it
    const QImage image = QVAVFrameConvert::imageFromFrameData(record);
    ASSERT_EQ(image.size(), QSize(2, 4));
    // A quarter turn clockwise takes the top-left corner to the top right.
    auto near = [](QRgb pixel, QRgb expected) {
        return std::abs(qRed(pixel) - qRed(expected)) <= 2 &&
               std::abs(qGreen(pixel) - qGreen(expected)) <= 2 &&
               std::abs(qBlue(pixel) - qBlue(expected)) <= 2;
    };
    EXPECT_TRUE(near(image.pixel(1, 0), qRgb(255, 0, 0)));
    EXPECT_TRUE(near(image.pixel(0, 0), qRgb(0, 0, 255)));
    EXPECT_TRUE(near(image.pixel(1, 3), qRgb(0, 0, 255)));

    // Another kind gives no image and leaves its data to its owner.
    AVFrameData planar = record;
    planar.kind = AVFrameData::PlanarYUV420;
    planar.data = std::malloc(32);
    EXPECT_TRUE(QVAVFrameConvert::imageFromFrameData(planar).isNull());
    std::free(planar.data);
}
