#include "app/airplay/audio/RaopRtp.h"

namespace app {

raop_rtp* raop_rtp_init(const raop_rtp_callbacks*, const char*, const char*, const char*, const uint8_t*,
                        const uint8_t*)
{
    return nullptr;
}

void raop_rtp_destroy(raop_rtp*) {}
void raop_rtp_start(raop_rtp*, uint16_t, uint16_t, uint16_t) {}
void raop_rtp_stop(raop_rtp*) {}
void raop_rtp_flush(raop_rtp*, int) {}

int raop_rtp_process_events(raop_rtp*)
{
    return 1;
}

void raop_rtp_set_volume(raop_rtp*, float) {}
void raop_rtp_set_metadata(raop_rtp*, const uint8_t*, int) {}
void raop_rtp_set_coverart(raop_rtp*, const uint8_t*, int) {}
void raop_rtp_remote_control_id(raop_rtp*, const char*, const char*) {}
void raop_rtp_set_progress(raop_rtp*, uint32_t, uint32_t, uint32_t) {}

} // namespace app
