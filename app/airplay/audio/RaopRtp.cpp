#include "app/airplay/audio/RaopRtp.h"

#include "app/airplay/crypto/ModuleAssertion.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace app {

namespace {

constexpr const char* kRtpModule = "raop_rtp";
constexpr float kMinimumVolume = -30.0f;

uint8_t* copyBytes(const uint8_t* bytes, int length, const char* what)
{
    auto* copy = static_cast<uint8_t*>(std::malloc(size_t(length)));
    if (!copy) {
        failModuleAssertion(what, kRtpModule, "no memory");
    }
    std::memcpy(copy, bytes, size_t(length));
    return copy;
}

char* copyText(const char* text)
{
    char* copy = strdup(text);
    if (!copy) {
        failModuleAssertion("remote_control_id", kRtpModule, "no memory");
    }
    return copy;
}

void freeEvents(raop_rtp_events& events)
{
    std::free(events.metadata);
    std::free(events.coverart);
    std::free(events.remote_first);
    std::free(events.remote_second);
    events = raop_rtp_events{};
}

void deliver(raop_rtp& rtp, raop_rtp_events& events)
{
    const raop_rtp_callbacks& cb = rtp.callbacks;
    if (events.volume_changed && cb.audio_set_volume) {
        const int whole = int(std::ceil(events.volume));
        cb.audio_set_volume(cb.context, whole, float(whole));
    }
    if (events.flush != kRaopNoFlush) {
        raop_buffer_flush(rtp.buffer, events.flush);
        if (cb.audio_flush) {
            cb.audio_flush(cb.context);
        }
    }
    if (events.metadata && cb.audio_set_metadata) {
        cb.audio_set_metadata(cb.context, events.metadata, events.metadata_length);
    }
    if (events.coverart && cb.audio_set_coverart) {
        cb.audio_set_coverart(cb.context, events.coverart, events.coverart_length);
    }
    if (events.remote_first && events.remote_second && cb.audio_remote_control_id) {
        cb.audio_remote_control_id(cb.context, events.remote_first, events.remote_second);
    }
    if (events.progress_changed && cb.audio_set_progress) {
        cb.audio_set_progress(cb.context, events.progress_start, events.progress_current, events.progress_end);
    }
}

} // namespace

raop_rtp* raop_rtp_init(const raop_rtp_callbacks* callbacks, const char* remote, const char* rtpmap,
                        const char* fmtp, const uint8_t* aeskey, const uint8_t* aesiv)
{
    requireArgument(callbacks, "raop_rtp_init", kRtpModule);
    requireArgument(remote, "raop_rtp_init", kRtpModule);
    requireArgument(rtpmap, "raop_rtp_init", kRtpModule);
    requireArgument(fmtp, "raop_rtp_init", kRtpModule);
    const int codec = std::strstr(fmtp, "AAC-eld") ? kRaopCodecAacEld : kRaopCodecAppleLossless;
    raop_buffer* buffer = raop_buffer_init(rtpmap, fmtp, aeskey, aesiv, 1, codec);
    if (!buffer) {
        return nullptr;
    }
    auto* rtp = new raop_rtp;
    rtp->callbacks = *callbacks;
    rtp->buffer = buffer;
    return rtp;
}

void raop_rtp_destroy(raop_rtp* rtp)
{
    if (!rtp) {
        return;
    }
    raop_rtp_stop(rtp);
    raop_buffer_destroy(rtp->buffer);
    freeEvents(rtp->events);
    delete rtp;
}

void raop_rtp_start(raop_rtp* rtp, uint16_t remoteControlPort, uint16_t localTimingPort, uint16_t localDataPort)
{
    requireArgument(rtp, "raop_rtp_start", kRtpModule);
    if (rtp->running || !rtp->stopped) {
        return;
    }
    rtp->remote_control_port = remoteControlPort;
    rtp->local_timing_port = localTimingPort;
    rtp->local_data_port = localDataPort;
    rtp->running = 1;
    rtp->stopped = 0;
}

void raop_rtp_stop(raop_rtp* rtp)
{
    requireArgument(rtp, "raop_rtp_stop", kRtpModule);
    if (!rtp->running || rtp->stopped) {
        return;
    }
    rtp->running = 0;
    raop_buffer_flush(rtp->buffer, -1);
    rtp->stopped = 1;
}

void raop_rtp_flush(raop_rtp* rtp, int nextSequenceNumber)
{
    requireArgument(rtp, "raop_rtp_flush", kRtpModule);
    const std::lock_guard lock(rtp->events_lock);
    rtp->events.flush = nextSequenceNumber;
}

int raop_rtp_process_events(raop_rtp* rtp)
{
    requireArgument(rtp, "raop_rtp_process_events", kRtpModule);
    if (!rtp->running) {
        return 1;
    }
    raop_rtp_events taken;
    {
        const std::lock_guard lock(rtp->events_lock);
        taken = std::exchange(rtp->events, raop_rtp_events{});
    }
    deliver(*rtp, taken);
    freeEvents(taken);
    return 0;
}

void raop_rtp_set_volume(raop_rtp* rtp, float volume)
{
    requireArgument(rtp, "raop_rtp_set_volume", kRtpModule);
    // NaN falls to silence.
    const float clamped = volume > 0.0f ? 0.0f : (volume >= kMinimumVolume ? volume : kMinimumVolume);
    const std::lock_guard lock(rtp->events_lock);
    rtp->events.volume = (clamped - kMinimumVolume) / -kMinimumVolume;
    rtp->events.volume_changed = true;
}

void raop_rtp_set_metadata(raop_rtp* rtp, const uint8_t* bytes, int length)
{
    requireArgument(rtp, "raop_rtp_set_metadata", kRtpModule);
    if (length <= 0 || !bytes) {
        return;
    }
    uint8_t* copy = copyBytes(bytes, length, "metadata");
    const std::lock_guard lock(rtp->events_lock);
    std::free(std::exchange(rtp->events.metadata, copy));
    rtp->events.metadata_length = length;
}

void raop_rtp_set_coverart(raop_rtp* rtp, const uint8_t* bytes, int length)
{
    requireArgument(rtp, "raop_rtp_set_coverart", kRtpModule);
    if (length <= 0 || !bytes) {
        return;
    }
    uint8_t* copy = copyBytes(bytes, length, "coverart");
    const std::lock_guard lock(rtp->events_lock);
    std::free(std::exchange(rtp->events.coverart, copy));
    rtp->events.coverart_length = length;
}

void raop_rtp_remote_control_id(raop_rtp* rtp, const char* first, const char* second)
{
    requireArgument(rtp, "raop_rtp_remote_control_id", kRtpModule);
    if (!first || !second) {
        return;
    }
    char* firstCopy = copyText(first);
    char* secondCopy = copyText(second);
    const std::lock_guard lock(rtp->events_lock);
    std::free(std::exchange(rtp->events.remote_first, firstCopy));
    std::free(std::exchange(rtp->events.remote_second, secondCopy));
}

void raop_rtp_set_progress(raop_rtp* rtp, uint32_t start, uint32_t current, uint32_t end)
{
    requireArgument(rtp, "raop_rtp_set_progress", kRtpModule);
    const std::lock_guard lock(rtp->events_lock);
    rtp->events.progress_start = start;
    rtp->events.progress_current = current;
    rtp->events.progress_end = end;
    rtp->events.progress_changed = true;
}

} // namespace app
