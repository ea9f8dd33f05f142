#include "platform/audio/SinkStandIn.h"

#include "platform/audio/PulseConnection.h"

#include <pulse/rtclock.h>
#include <pulse/timeval.h>

#include <cstdint>
#include <map>

namespace platform::audio {

namespace {

struct StandIn
{
    pa_stream* stream = nullptr;
    pa_time_event* timer = nullptr;
};

// By the index of their sink. Never destroyed: the sound server's thread
// may end a stand-in while static objects go away at exit.
std::map<uint32_t, StandIn>& standIns()
{
    static auto* standIns = new std::map<uint32_t, StandIn>;
    return *standIns;
}

void close(pa_stream* stream)
{
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

void end(uint32_t sink)
{
    const auto found = standIns().find(sink);
    if (found == standIns().end())
        return;
    pa_threaded_mainloop_get_api(PulseConnection::shared().mainloop())->time_free(found->second.timer);
    close(found->second.stream);
    standIns().erase(found);
}

void onTimer(pa_mainloop_api*, pa_time_event*, const timeval*, void* sink)
{
    end(uint32_t(reinterpret_cast<uintptr_t>(sink)));
}

} // namespace

void SinkStandIn::takeOver(pa_stream* stream)
{
    const uint32_t sink = pa_stream_get_device_index(stream);
    end(sink);
    pa_time_event* timer =
        sink == PA_INVALID_INDEX
            ? nullptr
            : pa_context_rttime_new(pa_stream_get_context(stream),
                                    pa_rtclock_now() + pa_usec_t(kSeconds * PA_USEC_PER_SEC), &onTimer,
                                    reinterpret_cast<void*>(uintptr_t(sink)));
    if (!timer) {
        close(stream);
        return;
    }
    // Nobody waits for these. What the stream had not played yet goes, and
    // corked it plays nothing more, yet the sink keeps the short latency
    // the stream asked for.
    if (pa_operation* flushing = pa_stream_flush(stream, nullptr, nullptr))
        pa_operation_unref(flushing);
    if (pa_stream_is_corked(stream) != 1) {
        if (pa_operation* corking = pa_stream_cork(stream, 1, nullptr, nullptr))
            pa_operation_unref(corking);
    }
    standIns()[sink] = {stream, timer};
}

} // namespace platform::audio
