#pragma once

#include <QtGlobal>

namespace app {

// The ports the sessions' stream sockets listen and receive on: one
// process-wide counter from kFirstPort, shared by every session and never
// reset, so a later session never reuses an earlier one's ports. Each
// socket takes the next port whether or not it can bind it. Where the
// counter passes 65535 it wraps to its low 16 bits and skips 0 and the
// system's ports below 1024.
//
// Main thread only.
class StreamPortCounter
{
public:
    static constexpr quint16 kFirstPort = 4243;
    static constexpr quint16 kLowestPort = 1024;

    static quint16 nextPort();
};

} // namespace app
