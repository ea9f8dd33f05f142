#include "platform/media/PixelBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

using namespace platform::media;

TEST(PixelBuffer, CreateLaysOutPlanesForEachFormat)
{
    struct Case
    {
        PixelFormat format;
        int planes;
        int chromaWidth;
    };
    for (const Case& c : {Case{PixelFormat::BGRA32, 1, 0}, Case{PixelFormat::RGB24, 1, 0},
                          Case{PixelFormat::YUV420P, 3, 3}, Case{PixelFormat::NV12, 2, 3}}) {
        SCOPED_TRACE(int(c.format));
        PixelBufferPtr buffer = PixelBuffer::create(c.format, 5, 3);
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->planeCount(), c.planes);
        EXPECT_EQ(buffer->bytesPerRow() % 64, 0);
        EXPECT_GE(buffer->bytesPerRow(), 5 * bytesPerPixel(c.format));
        if (c.planes > 1) {
            EXPECT_EQ(buffer->widthOfPlane(1), c.chromaWidth);
            EXPECT_EQ(buffer->heightOfPlane(1), 2);
            EXPECT_NE(buffer->baseAddressOfPlane(1), buffer->baseAddressOfPlane(0));
        }
        EXPECT_EQ(buffer->baseAddressOfPlane(c.planes), nullptr);
    }
    EXPECT_FALSE(PixelBuffer::create(PixelFormat::BGRA32, 0, 10));
    EXPECT_FALSE(PixelBuffer::create(PixelFormat::Unknown, 10, 10));
}

TEST(PixelBuffer, SharesImagePixelsAndCopiesBack)
{
    QImage image(4, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    image.setPixelColor(3, 1, QColor(200, 100, 50));
    PixelBufferPtr buffer = PixelBuffer::fromImage(image);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->pixelFormat(), PixelFormat::BGRA32);
    EXPECT_EQ(buffer->baseAddress(), image.constBits()); // shared, not copied
    const QImage back = buffer->toImage();
    EXPECT_EQ(back.pixelColor(3, 1), QColor(200, 100, 50));
    EXPECT_EQ(back.pixelColor(0, 0), QColor(10, 20, 30));
    // Formats without a direct match are converted.
    QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
    PixelBufferPtr converted = PixelBuffer::fromImage(indexed);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->pixelFormat(), PixelFormat::BGRA32);
}

TEST(PixelBuffer, SwizzledFormatsReadBackAsTheSameColour)
{
    PixelBufferPtr argb = PixelBuffer::create(PixelFormat::ARGB32, 1, 1);
    uint8_t* p = argb->baseAddress();
    p[0] = 255, p[1] = 1, p[2] = 2, p[3] = 3;
    EXPECT_EQ(argb->toImage().pixelColor(0, 0), QColor(1, 2, 3));
    PixelBufferPtr abgr = PixelBuffer::create(PixelFormat::ABGR32, 1, 1);
    p = abgr->baseAddress();
    p[0] = 255, p[1] = 3, p[2] = 2, p[3] = 1;
    EXPECT_EQ(abgr->toImage().pixelColor(0, 0), QColor(1, 2, 3));
}

TEST(PixelBuffer, AVFrameRoundTripKeepsTheBufferAlive)
{
    PixelBufferPtr buffer = PixelBuffer::create(PixelFormat::BGRA32, 8, 8);
    buffer->fillBlack();
    buffer->baseAddress()[0] = 77;
    FramePtr frame = buffer->toAVFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->format, AV_PIX_FMT_BGRA);
    EXPECT_EQ(frame->data[0], buffer->baseAddress());
    std::weak_ptr<PixelBuffer> weak = buffer;
    buffer.reset();
    EXPECT_FALSE(weak.expired()); // the frame holds it
    PixelBufferPtr back = PixelBuffer::fromAVFrame(frame.get());
    ASSERT_TRUE(back);
    frame.reset();
    EXPECT_EQ(back->baseAddress()[0], 77);
    EXPECT_EQ(back->baseAddress()[3], 255); // opaque black
    back.reset();
    EXPECT_TRUE(weak.expired());
}

TEST(PixelBuffer, YuvBlackConvertsToBlack)
{
    PixelBufferPtr yuv = PixelBuffer::create(PixelFormat::YUV420P, 4, 4);
    yuv->fillBlack();
    EXPECT_EQ(yuv->toImage().pixelColor(2, 2), QColor(0, 0, 0));
}

TEST(PixelBuffer, ReleasedMemoryServesTheNextBufferOfItsSize)
{
    // A size no other test uses, so that the kept block is this test's.
    const uint8_t* first = nullptr;
    {
        const auto buffer = PixelBuffer::create(PixelFormat::BGRA32, 1234, 77);
        ASSERT_TRUE(buffer);
        first = buffer->baseAddress();
    }
    const auto again = PixelBuffer::create(PixelFormat::BGRA32, 1234, 77);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->baseAddress(), first);
    // The block is in use now: another buffer of the size gets its own.
    const auto other = PixelBuffer::create(PixelFormat::BGRA32, 1234, 77);
    ASSERT_TRUE(other);
    EXPECT_NE(other->baseAddress(), first);
}

TEST(PixelBuffer, SharedImageShowsTheBufferAndKeepsItAlive)
{
    auto buffer = PixelBuffer::create(PixelFormat::BGRA32, 4, 2);
    ASSERT_TRUE(buffer);
    for (int y = 0; y < 2; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(buffer->baseAddress() + y * buffer->bytesPerRow());
        std::fill(row, row + 4, 0xff336699u);
    }
    const std::weak_ptr<PixelBuffer> watched = buffer;
    QImage image = buffer->sharedImage();
    EXPECT_EQ(image.constBits(), buffer->baseAddress());
    buffer.reset();
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(image.pixel(3, 1), 0xff336699u);
    image = QImage();
    EXPECT_TRUE(watched.expired());
}

TEST(PixelBuffer, DeferredBufferMakesItsMemoryOnceOnFirstAccess)
{
    std::atomic<int> made = 0;
    auto maker = [&made] {
        ++made;
        auto buffer = PixelBuffer::create(PixelFormat::BGRA32, 4, 2);
        buffer->fillBlack();
        return buffer;
    };
    const auto source = PixelBuffer::create(PixelFormat::YUV420P, 4, 2);
    {
        const auto untouched = PixelBuffer::deferred(PixelFormat::BGRA32, 4, 2, maker, source);
        ASSERT_TRUE(untouched);
        EXPECT_EQ(untouched->size(), QSize(4, 2));
        EXPECT_EQ(untouched->planeCount(), 1);
        EXPECT_EQ(untouched->sourcePicture(), source);
    }
    EXPECT_EQ(made, 0) << "a buffer nobody read was made";

    const auto buffer = PixelBuffer::deferred(PixelFormat::BGRA32, 4, 2, maker);
    std::vector<std::thread> readers;
    std::vector<const uint8_t*> seen(4);
    for (size_t i = 0; i < seen.size(); ++i) {
        readers.emplace_back([&, i] {
            PixelBufferLock lock(buffer, PixelBuffer::ReadOnly);
            seen[i] = buffer->baseAddress();
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(made, 1);
    ASSERT_NE(seen[0], nullptr);
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [&](const uint8_t* s) { return s == seen[0]; }));
    EXPECT_GE(buffer->bytesPerRow(), 16);
    EXPECT_EQ(buffer->toImage().pixel(3, 1), 0xff000000u);
    EXPECT_EQ(buffer->sourcePicture(), nullptr);
}

TEST(PixelBuffer, DeferredBufferWithoutUsableMemoryHasNone)
{
    const std::vector<std::pair<const char*, std::function<PixelBufferPtr()>>> makers = {
        {"no buffer", [] { return PixelBufferPtr(); }},
        {"another size", [] { return PixelBuffer::create(PixelFormat::BGRA32, 2, 2); }},
        {"another format", [] { return PixelBuffer::create(PixelFormat::RGBA32, 4, 2); }},
    };
    for (const auto& [name, maker] : makers) {
        SCOPED_TRACE(name);
        const auto buffer = PixelBuffer::deferred(PixelFormat::BGRA32, 4, 2, maker);
        ASSERT_TRUE(buffer);
        EXPECT_EQ(buffer->baseAddress(), nullptr);
        EXPECT_EQ(buffer->bytesPerRow(), 0);
        EXPECT_TRUE(buffer->toImage().isNull());
        EXPECT_TRUE(buffer->sharedImage().isNull());
        EXPECT_EQ(buffer->toAVFrame(), nullptr);
        buffer->fillBlack();
    }
    EXPECT_EQ(PixelBuffer::deferred(PixelFormat::BGRA32, 4, 2, nullptr), nullptr);
    EXPECT_EQ(PixelBuffer::deferred(PixelFormat::BGRA32, 0, 2, [] { return PixelBufferPtr(); }), nullptr);
}
