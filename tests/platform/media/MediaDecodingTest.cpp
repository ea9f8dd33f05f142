#include "platform/media/MediaDecoding.h"

#include <gtest/gtest.h>

using platform::media::realTimeDecoderThreads;

TEST(MediaDecoding, RealTimeDecodingTakesAThreadForEvery1080p30OfPixelsUpToFFmpegsOwnChoice)
{
    const struct
    {
        int width;
        int height;
        double frameRate;
        int cpuCount;
        int threads;
    } cases[] = {
        {320, 240, 30, 8, 1},   {1920, 1080, 30, 8, 1}, {1920, 1080, 29.97, 8, 1}, {1920, 1080, 60, 8, 2},
        {1920, 1088, 30, 8, 1}, {1920, 1200, 30, 8, 2}, {3840, 2160, 30, 8, 4},    {3840, 2160, 60, 8, 8},
        {7680, 4320, 60, 8, 9}, {3840, 2160, 60, 2, 3}, {1920, 1080, 0, 8, 0},     {0, 1080, 30, 8, 0},
        {1920, 1080, 30, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(realTimeDecoderThreads(c.width, c.height, c.frameRate, c.cpuCount), c.threads)
            << c.width << "x" << c.height << " at " << c.frameRate << " on " << c.cpuCount;
}
