#include "engine/decode/PictureConversions.h"
#include "engine/decode/QVAVFrameConvert.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace engine;
using platform::media::PixelBuffer;
using platform::media::PixelBufferLock;
using platform::media::PixelFormat;

namespace {

QVYUVFramePtr solidYuvFrame(int width, int height, int y, int u, int v)
{
    auto frame = std::make_shared<QVYUVFrame>();
    frame->setWidth(float(width));
    frame->setHeight(float(height));
    frame->setLuma(QByteArray(width * height, char(y)));
    frame->setChromaB(QByteArray(width / 2 * height / 2, char(u)));
    frame->setChromaR(QByteArray(width / 2 * height / 2, char(v)));
    return frame;
}

void expectColourNear(QRgb actual, QColor expected, int tolerance, const char* what)
{
    EXPECT_NEAR(qRed(actual), expected.red(), tolerance) << what;
    EXPECT_NEAR(qGreen(actual), expected.green(), tolerance) << what;
    EXPECT_NEAR(qBlue(actual), expected.blue(), tolerance) << what;
}

// Left half red, right half blue.
QImage twoColourImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

} // namespace

TEST(PictureConversions, YUVFrameColours)
{
    // Limited-range BT.601 primaries.
    const struct
    {
        int y, u, v;
        QColor colour;
        const char* name;
    } cases[] = {
        {81, 90, 240, QColor(255, 0, 0), "red"},   {145, 54, 34, QColor(0, 255, 0), "green"},
        {41, 240, 110, QColor(0, 0, 255), "blue"}, {235, 128, 128, QColor(255, 255, 255), "white"},
        {16, 128, 128, QColor(0, 0, 0), "black"},
    };
    for (const auto& c : cases) {
        int calls = 0;
        QImage image;
        convertYUVToImage(*solidYuvFrame(16, 8, c.y, c.u, c.v), [&](const QImage& converted) {
            ++calls;
            image = converted;
        });
        ASSERT_EQ(calls, 1) << c.name;
        ASSERT_EQ(image.size(), QSize(16, 8)) << c.name;
        expectColourNear(image.pixel(0, 0), c.colour, 3, c.name);
        expectColourNear(image.pixel(15, 7), c.colour, 3, c.name);
    }

    // Planes too short for the frame's size: the handler still hears, with
    // no image.
    const QVYUVFramePtr truncated = solidYuvFrame(16, 8, 81, 90, 240);
    truncated->setChromaR(QByteArray(10, char(240)));
    int calls = 0;
    convertYUVToImage(*truncated, [&](const QImage& image) {
        ++calls;
        EXPECT_TRUE(image.isNull());
    });
    EXPECT_EQ(calls, 1);
}

TEST(PictureConversions, RGBAThroughYUVAndBack)
{
    // Blocks of 16 x 16 in colours of every kind; chroma is shared by 2 x 2
    // pixels and filtered across block edges, so the blocks' insides must
    // come back within rounding.
    QImage rgba(128, 64, QImage::Format_RGBA8888);
    const QColor colours[] = {QColor(255, 0, 0),     QColor(0, 200, 0),   QColor(20, 40, 230),
                              QColor(250, 250, 250), QColor(128, 64, 32), QColor(0, 0, 0),
                              QColor(255, 255, 0),   QColor(90, 180, 200)};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            rgba.setPixelColor(x, y, colours[(x / 16 + y / 16) % 8]);

    AVFrameData record = yuvFrameFromRGBA(rgba.constBits(), 128, 64);
    const QVYUVFramePtr frame = QVAVFrameConvert::yuvFrameFromData(record);
    releaseFrame(record);
    ASSERT_NE(frame, nullptr);
    QImage back;
    convertYUVToImage(*frame, [&back](const QImage& image) { back = image; });
    ASSERT_EQ(back.size(), rgba.size());
    for (int y = 6; y < 64; y += 16)
        for (int x = 6; x < 128; x += 16)
            for (const QPoint p : {QPoint(x, y), QPoint(x + 3, y + 3)})
                expectColourNear(back.pixel(p), rgba.pixelColor(p), 3, "round trip");
}

TEST(PictureConversions, PixelBufferScaledAndTurned)
{
    EXPECT_TRUE(generalImageFromPixelBuffer(nullptr, QSizeF(16, 8), 1).isNull());

    const auto bgra = PixelBuffer::fromImage(twoColourImage(8, 4));
    ASSERT_NE(bgra, nullptr);
    EXPECT_TRUE(generalImageFromPixelBuffer(bgra, QSizeF(0, 8), 1).isNull());

    const QRgb red = qRgb(255, 0, 0);
    const QRgb blue = qRgb(0, 0, 255);
    const struct
    {
        int orientation;
        QSizeF size;
        QPoint redAt, blueAt;
    } cases[] = {
        {1, {32, 16}, {2, 8}, {29, 8}}, {0, {31.6, 16.2}, {2, 8}, {29, 8}}, {2, {32, 16}, {29, 8}, {2, 8}},
        {3, {16, 32}, {8, 2}, {8, 29}}, // a quarter turn clockwise: the left half on top
        {4, {16, 32}, {8, 29}, {8, 2}},
    };
    for (const auto& c : cases) {
        const QImage image = generalImageFromPixelBuffer(bgra, c.size, c.orientation);
        ASSERT_EQ(image.size(), c.size.toSize()) << c.orientation;
        expectColourNear(image.pixel(c.redAt), red, 8, "red side");
        expectColourNear(image.pixel(c.blueAt), blue, 8, "blue side");
    }

    // Planar buffers convert as well.
    const auto nv12 = PixelBuffer::create(PixelFormat::NV12, 16, 8);
    ASSERT_NE(nv12, nullptr);
    {
        const PixelBufferLock lock(nv12);
        for (int y = 0; y < 8; ++y)
            std::memset(nv12->baseAddressOfPlane(0) + y * nv12->bytesPerRowOfPlane(0), 81, 16);
        for (int y = 0; y < 4; ++y) {
            std::uint8_t* row = nv12->baseAddressOfPlane(1) + y * nv12->bytesPerRowOfPlane(1);
            for (int x = 0; x < 8; ++x) {
                row[2 * x] = 90;
                row[2 * x + 1] = 240;
            }
        }
    }
    const QImage fromNv12 = generalImageFromPixelBuffer(nv12, QSizeF(8, 4), 1);
    ASSERT_EQ(fromNv12.size(), QSize(8, 4));
    expectColourNear(fromNv12.pixel(4, 2), QColor(255, 0, 0), 4, "nv12 red");
}
