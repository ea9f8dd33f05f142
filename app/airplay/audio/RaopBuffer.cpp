#include "app/airplay/audio/RaopBuffer.h"

namespace app {

raop_buffer* raop_buffer_init(const char*, const char*, const uint8_t*, const uint8_t*, int, int)
{
    return nullptr;
}

void raop_buffer_destroy(raop_buffer*) {}

const raop_audio_config* raop_buffer_get_config(raop_buffer* buffer)
{
    return &buffer->config;
}

int raop_buffer_queue(raop_buffer*, const uint8_t*, uint16_t, int)
{
    return kRaopBadLength;
}

const uint8_t* raop_buffer_dequeue(raop_buffer*, int*, int)
{
    return nullptr;
}

void raop_buffer_handle_resends(void*, raop_buffer*, raop_resend_cb, void*) {}

void raop_buffer_flush(raop_buffer*, int) {}

} // namespace app
