#include "engine/decode/CodecNumbers.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <gtest/gtest.h>

using namespace engine;

TEST(CodecNumbers, MapOntoTheLinkedFFmpegsIdsBothWays)
{
    const struct
    {
        int number;
        AVCodecID id;
    } cases[] = {
        {kCodecMPEG4, AV_CODEC_ID_MPEG4},       {kCodecH264, AV_CODEC_ID_H264},
        {kCodecHEVC, AV_CODEC_ID_HEVC},         {kCodecPNG, AV_CODEC_ID_PNG},
        {kCodecJPEG2000, AV_CODEC_ID_JPEG2000}, {kCodecFLV1, AV_CODEC_ID_FLV1},
        {kCodecAMRNB, AV_CODEC_ID_AMR_NB},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(avCodecIdForCodecNumber(c.number), c.id) << c.number;
        EXPECT_EQ(codecNumberForAVCodecId(c.id), c.number) << c.number;
    }
    // The stored numbers themselves never change with the library.
    EXPECT_EQ(kCodecHEVC, 173);
    EXPECT_EQ(kCodecAMRNB, 73728);

    EXPECT_EQ(avCodecIdForCodecNumber(kCodecNone), AV_CODEC_ID_NONE);
    EXPECT_EQ(avCodecIdForCodecNumber(999), AV_CODEC_ID_NONE);
    EXPECT_EQ(codecNumberForAVCodecId(AV_CODEC_ID_VP9), kCodecNone);
}
