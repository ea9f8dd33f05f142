#include "app/airplay/AirPictureFeed.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using app::AirPictureFeed;
using platform::media::PixelBuffer;
using platform::media::PixelBufferPtr;

PixelBufferPtr picture()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    return PixelBuffer::fromImage(image);
}

// A burst that comes while the main thread is away asks it once and leaves
// it only the newest picture; the others are counted as dropped. Every
// picture reaches the recording's clock all the same.
TEST(AirPictureFeed, ABurstAsksOnceAndLeavesOnlyTheNewest)
{
    int asked = 0;
    double now = 5.0;
    AirPictureFeed feed([&now] { return now; }, [&asked] { ++asked; });
    feed.frameClock()->start();
    feed.frameClock()->processImage();

    PixelBufferPtr last;
    for (int i = 0; i < 5; ++i) {
        now += 0.1;
        feed.pictureArrived(last = picture(), now);
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(feed.takeNewest(), last);
    EXPECT_EQ(feed.takeNewest(), nullptr) << "taken";
    EXPECT_EQ(feed.droppedPictures(), 4u);

    // The next picture asks again.
    now += 0.1;
    feed.pictureArrived(picture(), now);
    EXPECT_EQ(asked, 2);

    now += 2.0;
    const app::RecordingFrameClock::Tick tick = feed.frameClock()->processImage();
    EXPECT_EQ(tick.frames.size(), 6u) << "each picture in a slot of its own";
    EXPECT_EQ(feed.frameClock()->droppedPictures(), 0u);
}

} // namespace
