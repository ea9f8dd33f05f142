#pragma once

#include <pulse/stream.h>

namespace platform::audio {

// Keeps a sink on the short timing of its last playback stream for a while
// after that stream stopped.
//
// A sink that no stream plays to falls back to its longest latency and, when
// it cannot rewind far (a null sink, as the program's own virtual devices and
// the test desktops' speakers are), sleeps on a timer that long: two seconds.
// A stream that connects meanwhile asks for a short latency, but the sink
// rewinds only as far as that latency before it sleeps on, so the new stream
// is first heard when the long timer fires, and a player whose clock follows
// its sound stands still until then. A connected stream keeps the sink on the
// latency it asked for even while corked, when it plays nothing. So a
// playback stream that stops hands its connection here instead of closing
// it: what it had not played yet is dropped, the stream is corked, and it
// closes kSeconds later, time enough for one clip to close and the next to
// open. A corked stream mixes nothing into the sink (its monitor records
// only the streams that play) and lets a sink that suspends when idle
// suspend. One stand-in per sink: when another stream on the same sink
// stops, its connection takes over and the older one closes.
//
// Every call with the sound server connection's lock held
// (PulseConnection::Lock); the stand-ins live on its thread.
class SinkStandIn
{
public:
    static constexpr double kSeconds = 30.0;

    // Takes over `stream`, a connected playback stream whose callbacks were
    // cleared, with the caller's reference to it.
    static void takeOver(pa_stream* stream);
};

} // namespace platform::audio
