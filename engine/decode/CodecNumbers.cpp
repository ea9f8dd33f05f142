#include "engine/decode/CodecNumbers.h"

extern "C" {
#include <libavcodec/codec_id.h>
}

#include <array>
#include <utility>

namespace engine {

namespace {

constexpr std::array<std::pair<int, AVCodecID>, 7> kCodecNumberIds = {{
    {kCodecMPEG4, AV_CODEC_ID_MPEG4},
    {kCodecFLV1, AV_CODEC_ID_FLV1},
    {kCodecH264, AV_CODEC_ID_H264},
    {kCodecPNG, AV_CODEC_ID_PNG},
    {kCodecJPEG2000, AV_CODEC_ID_JPEG2000},
    {kCodecHEVC, AV_CODEC_ID_HEVC},
    {kCodecAMRNB, AV_CODEC_ID_AMR_NB},
}};

} // namespace

int avCodecIdForCodecNumber(int number)
{
    for (const auto& [codecNumber, id] : kCodecNumberIds) {
        if (codecNumber == number)
            return id;
    }
    return AV_CODEC_ID_NONE;
}

int codecNumberForAVCodecId(int avCodecId)
{
    for (const auto& [codecNumber, id] : kCodecNumberIds) {
        if (id == avCodecId)
            return codecNumber;
    }
    return kCodecNone;
}

} // namespace engine
