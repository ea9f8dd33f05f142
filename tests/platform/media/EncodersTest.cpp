#include "platform/media/Encoders.h"

#include <gtest/gtest.h>

using namespace platform::media;

TEST(Encoders, NamesOfEncodersAndOfCodecs)
{
    struct Case
    {
        const char* name;
        bool named;    // an encoder of this name
        bool forCodec; // an encoder for the codec of this name
    };
    const Case cases[] = {
        {"libx264", true, false}, // an encoder, not a codec
        {"h264", false, true},    // a codec whose encoders have other names
        {"aac", true, true},      // FFmpeg's own encoder bears the codec's name
        {"vp6", false, false},    // a codec FFmpeg only decodes
        {"no-such-thing", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hasEncoderNamed(c.name), c.named);
        EXPECT_EQ(hasEncoderForCodec(c.name), c.forCodec);
    }
}
