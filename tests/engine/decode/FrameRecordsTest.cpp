#include "engine/decode/AVFrameData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace engine;
using platform::media::PixelBuffer;
using platform::media::PixelBufferPtr;
using platform::media::PixelFormat;

TEST(AVFrameData, PixelBufferRecordsCountTheirReferencesThroughTheHook)
{
    std::vector<bool> hookCalls;
    const PixelBufferHook hook = [&hookCalls](const PixelBufferPtr& buffer, bool release) {
        EXPECT_NE(buffer, nullptr);
        hookCalls.push_back(release);
    };
    const PixelBufferPtr buffer = PixelBuffer::create(PixelFormat::NV12, 16, 16);
    AVFrameData record;
    record.kind = AVFrameData::PixelBufferPicture;
    record.width = 16;
    record.height = 16;
    record.planesAllocated = false;
    record.pixelBuffer = buffer;

    AVFrameData copy = copyFrameRecord(record, hook);
    EXPECT_EQ(copy.pixelBuffer, buffer);
    EXPECT_EQ(buffer.use_count(), 3);
    releaseFrame(record, hook);
    EXPECT_EQ(record.pixelBuffer, nullptr);
    releaseFrame(copy, hook);
    EXPECT_EQ(buffer.use_count(), 1);
    EXPECT_EQ(hookCalls, (std::vector<bool>{false, true, true}));

    // A borrowed buffer is no reference of the owner's: the hook stays silent.
    AVFrameData borrowed = record;
    borrowed.pixelBuffer = buffer;
    borrowed.planesAllocated = true;
    hookCalls.clear();
    releaseFrame(borrowed, hook);
    EXPECT_TRUE(hookCalls.empty());
    EXPECT_EQ(buffer.use_count(), 1);
}

TEST(AVFrameData, CopyOfAYUVRecordOwnsAPackedLumaAndSharesTheChroma)
{
    // 6 x 2 luma in rows of 8 bytes, chroma allocated apart, all from malloc.
    AVFrameData record;
    record.kind = AVFrameData::PlanarYUV420;
    record.width = 6;
    record.height = 2;
    record.time = 1.5f;
    record.duration = 0.04f;
    record.rotation = 90;
    record.planesAllocated = false;
    record.chromaAllocated = true;
    record.stride0 = 8;
    record.stride1 = record.stride2 = 3;
    record.plane0 = static_cast<std::uint8_t*>(std::malloc(16));
    record.plane1 = static_cast<std::uint8_t*>(std::malloc(3));
    record.plane2 = static_cast<std::uint8_t*>(std::malloc(3));
    for (int i = 0; i < 16; ++i)
        record.plane0[i] = std::uint8_t(i);

    AVFrameData copy = copyFrameRecord(record);
    ASSERT_NE(copy.plane0, nullptr);
    EXPECT_NE(copy.plane0, record.plane0);
    EXPECT_EQ(copy.stride0, 6);
    const std::uint8_t packed[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13};
    EXPECT_EQ(std::memcmp(copy.plane0, packed, sizeof packed), 0);
    EXPECT_EQ(copy.plane1, record.plane1);
    EXPECT_EQ(copy.plane2, record.plane2);
    EXPECT_FALSE(copy.chromaAllocated);
    EXPECT_EQ(copy.time, 0);
    EXPECT_EQ(copy.displayTime, 0);
    EXPECT_EQ(copy.duration, record.duration);
    EXPECT_EQ(copy.rotation, record.rotation);
    EXPECT_EQ(copy.planesAllocated, record.planesAllocated);

    // The copy gives up its own luma only; the original then frees the rest.
    releaseFrame(copy);
    EXPECT_EQ(copy.plane0, nullptr);
    EXPECT_EQ(record.plane0[15], 15);
    releaseFrame(record);
    EXPECT_EQ(record.plane0, nullptr);
    EXPECT_EQ(record.plane1, nullptr);

    // A record without a width is left as it is.
    AVFrameData empty;
    empty.kind = AVFrameData::PlanarYUV420;
    std::uint8_t block[4] = {};
    empty.plane0 = block;
    releaseFrame(empty);
    EXPECT_EQ(empty.plane0, block);
}

TEST(AVFrameData, RGBAPicturesBecomeOneBlockOfPackedPlanes)
{
    std::vector<std::uint8_t> pixels(1280 * 4 * 4, 200);
    AVFrameData record = yuvFrameFromRGBA(pixels.data(), 1280, 4);
    EXPECT_EQ(record.kind, AVFrameData::PlanarYUV420);
    EXPECT_EQ(record.width, 1280);
    EXPECT_EQ(record.height, 4);
    EXPECT_TRUE(record.planesAllocated);
    EXPECT_EQ(record.stride0, 1280);
    EXPECT_EQ(record.stride1, 640);
    EXPECT_EQ(record.stride2, 640);
    ASSERT_NE(record.plane0, nullptr);
    EXPECT_EQ(record.plane1, record.plane0 + 1280 * 4);
    EXPECT_EQ(record.plane2, record.plane1 + 640 * 2);
    releaseFrame(record);

    const AVFrameData none = yuvFrameFromRGBA(nullptr, 16, 16);
    EXPECT_EQ(none.plane0, nullptr);
}

TEST(AVFrameData, ABorrowedRecordFreesNothing)
{
    // Planes on the stack: freeing them would crash.
    std::uint8_t luma[16] = {};
    std::uint8_t chroma[4] = {};
    AVFrameData record;
    record.kind = AVFrameData::PlanarYUV420;
    record.width = 4;
    record.height = 4;
    record.plane0 = luma;
    record.plane1 = chroma;
    record.plane2 = chroma;
    record.planesBorrowed = true;
    releaseFrame(record);
    EXPECT_EQ(record.plane0, nullptr);
    EXPECT_EQ(record.plane1, nullptr);
    EXPECT_EQ(record.plane2, nullptr);
}
