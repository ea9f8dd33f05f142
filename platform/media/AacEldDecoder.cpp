#include "platform/media/AacEldDecoder.h"

namespace platform::media {

AacEldDecoder* aac_eld_decoder_create()
{
    return nullptr;
}

void aac_eld_decoder_decode(AacEldDecoder*, const uint8_t*, int, uint8_t*, int* outLength)
{
    *outLength = 0;
}

void aac_eld_decoder_destroy(AacEldDecoder* decoder)
{
    delete decoder;
}

} // namespace platform::media
