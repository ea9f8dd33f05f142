#include "app/airplay/audio/AlacDecoder.h"

namespace app {

alac_decoder* alac_decoder_create(int, int)
{
    return nullptr;
}

int alac_decoder_set_info(alac_decoder*, const uint8_t*)
{
    return -1;
}

void alac_decoder_decode(alac_decoder*, const uint8_t*, int, uint8_t*, int* outLength)
{
    *outLength = 0;
}

void alac_decoder_destroy(alac_decoder*) {}

} // namespace app
