#include "engine/export/QVAssetWrite.h"

#include <gtest/gtest.h>

namespace {

using engine::QVAssetWrite;

TEST(QVAssetWriteSupportTest, TakesQuickTimeAndMpeg4WithTheirCodecs)
{
    struct Case
    {
        const char* format;
        const char* video;
        const char* audio;
        bool supported;
    };
    const Case cases[] = {
        {"mp4", "H264", "AAC", true},
        {"MOV", "H265", "AAC", true},
        {"m4v", "H264", "AAC", true},
        {"mov", "H264", "Linear PCM", true},
        {"mp4", "H264", "Linear PCM", false},
        {"m4v", "H265", "Linear PCM", false},
        {"mov", "Apple ProRes", "AAC", false},
        {"mov", "Apple ProRes 422", "AAC", true},
        {"mov", "Apple ProRes 422 HQ", "AAC", true},
        {"mov", "Apple ProRes 422 LT", "Linear PCM", true},
        {"mov", "Apple ProRes 422 Proxy", "AAC", true},
        {"mov", "Apple ProRes 4444", "AAC", true},
        {"mov", "apple prores 422", "AAC", false},
        {"mov", "h264", "AAC", false},
        {"mov", "H264", "aac", false},
        {"mov", "", "AAC", false},
        {"mkv", "H264", "AAC", false},
        {"mp4", "H264", "MP3", false},
        {"mp4", "MPEG-4", "AAC", false},
        {"", "H264", "AAC", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVAssetWrite::isSupportWithFormat(c.format, c.video, c.audio), c.supported)
            << c.format << " / " << c.video << " / " << c.audio;
}

} // namespace
