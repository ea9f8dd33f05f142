#include "platform/media/PixelConversions.h"

#include "platform/media/FFmpegHandles.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <QColor>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

using namespace platform::media;

namespace {

constexpr int kBlock = 16;
const std::array<QColor, 5> kColours{QColor(230, 20, 20), QColor(20, 200, 40), QColor(30, 40, 220),
                                     QColor(250, 250, 250), QColor(110, 110, 110)};
constexpr int kWidth = kBlock * int(kColours.size());
constexpr int kHeight = 2 * kBlock;

// Blocks of the colours side by side, in a packed layout whose bytes come in
// the order `order` names (r, g, b, a).
PixelBufferPtr colourBlocks(PixelFormat format, const char* order)
{
    PixelBufferPtr picture = PixelBuffer::create(format, kWidth, kHeight);
    PixelBufferLock lock(picture, PixelBuffer::ReadWrite);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = picture->baseAddress() + ptrdiff_t(y) * picture->bytesPerRow();
        for (int x = 0; x < kWidth; ++x) {
            const QColor& colour = kColours[size_t(x / kBlock)];
            for (int i = 0; i < 4; ++i) {
                const char channel = order[i];
                row[x * 4 + i] = uint8_t(channel == 'r'   ? colour.red()
                                         : channel == 'g' ? colour.green()
                                         : channel == 'b' ? colour.blue()
                                                          : 255);
            }
        }
    }
    return picture;
}

struct I420
{
    std::vector<uint8_t> y = std::vector<uint8_t>(size_t(kWidth) * kHeight, 0);
    std::vector<uint8_t> u = std::vector<uint8_t>(size_t(kWidth / 2) * (kHeight / 2), 0);
    std::vector<uint8_t> v = std::vector<uint8_t>(size_t(kWidth / 2) * (kHeight / 2), 0);

    I420Planes planes() { return {{y.data(), u.data(), v.data()}, {kWidth, kWidth / 2, kWidth / 2}}; }
};

// What swscale, which wrote every recording before, makes of the picture.
I420 swscaleI420(const PixelBufferPtr& picture)
{
    I420 out;
    SwsContextPtr scaler(sws_getContext(kWidth, kHeight, AVPixelFormat(toAVPixelFormat(picture->pixelFormat())),
                                        kWidth, kHeight, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                                        nullptr));
    PixelBufferLock lock(picture, PixelBuffer::ReadOnly);
    const uint8_t* source[4] = {picture->baseAddress()};
    const int sourceRows[4] = {picture->bytesPerRow()};
    I420Planes planes = out.planes();
    uint8_t* target[4] = {planes.data[0], planes.data[1], planes.data[2]};
    const int targetRows[4] = {planes.bytesPerRow[0], planes.bytesPerRow[1], planes.bytesPerRow[2]};
    sws_scale(scaler.get(), source, sourceRows, 0, kHeight, target, targetRows);
    return out;
}

// The sample of each plane in the middle of each block.
std::vector<int> blockCentres(const I420& picture)
{
    std::vector<int> samples;
    for (size_t block = 0; block < kColours.size(); ++block) {
        const int x = int(block) * kBlock + kBlock / 2;
        const int y = kBlock;
        samples.push_back(picture.y[size_t(y * kWidth + x)]);
        samples.push_back(picture.u[size_t((y / 2) * (kWidth / 2) + x / 2)]);
        samples.push_back(picture.v[size_t((y / 2) * (kWidth / 2) + x / 2)]);
    }
    return samples;
}

} // namespace

TEST(PixelConversions, EveryPackedLayoutGivesTheColoursSwscaleGives)
{
    struct Case
    {
        PixelFormat format;
        const char* byteOrder;
    };
    for (const Case& c : {Case{PixelFormat::BGRA32, "bgra"}, Case{PixelFormat::RGBA32, "rgba"},
                          Case{PixelFormat::ARGB32, "argb"}, Case{PixelFormat::ABGR32, "abgr"}}) {
        SCOPED_TRACE(c.byteOrder);
        const PixelBufferPtr picture = colourBlocks(c.format, c.byteOrder);
        I420 converted;
        {
            PixelBufferLock lock(picture, PixelBuffer::ReadOnly);
            ASSERT_TRUE(convertToI420(*picture, converted.planes()));
        }
        const std::vector<int> ours = blockCentres(converted);
        const std::vector<int> reference = blockCentres(swscaleI420(picture));
        ASSERT_EQ(ours.size(), reference.size());
        for (size_t i = 0; i < ours.size(); ++i)
            EXPECT_LE(std::abs(ours[i] - reference[i]), 2) << "block " << i / 3 << " plane " << i % 3;
    }
}

TEST(PixelConversions, YuvPicturesAreCopiedAndOtherLayoutsLeftToTheCaller)
{
    const PixelBufferPtr yuv = PixelBuffer::create(PixelFormat::YUV420P, kWidth, kHeight);
    {
        PixelBufferLock lock(yuv, PixelBuffer::ReadWrite);
        for (int plane = 0; plane < 3; ++plane) {
            const int rows = plane ? kHeight / 2 : kHeight;
            for (int y = 0; y < rows; ++y) {
                uint8_t* row = yuv->baseAddressOfPlane(plane) + ptrdiff_t(y) * yuv->bytesPerRowOfPlane(plane);
                for (int x = 0; x < (plane ? kWidth / 2 : kWidth); ++x)
                    row[x] = uint8_t(plane * 60 + x + y);
            }
        }
    }
    I420 copied;
    {
        PixelBufferLock lock(yuv, PixelBuffer::ReadOnly);
        ASSERT_TRUE(convertToI420(*yuv, copied.planes()));
    }
    EXPECT_EQ(copied.y[size_t(3 * kWidth + 5)], 8);
    EXPECT_EQ(copied.u[size_t(2 * (kWidth / 2) + 7)], 69);
    EXPECT_EQ(copied.v[size_t(kHeight / 2 - 1) * (kWidth / 2)], uint8_t(120 + kHeight / 2 - 1));

    const PixelBufferPtr rgb = PixelBuffer::create(PixelFormat::RGB24, kWidth, kHeight);
    I420 untouched;
    PixelBufferLock lock(rgb, PixelBuffer::ReadOnly);
    EXPECT_FALSE(convertToI420(*rgb, untouched.planes()));
    EXPECT_EQ(untouched.y, std::vector<uint8_t>(untouched.y.size(), 0));
}

