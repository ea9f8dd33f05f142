#pragma once

#include <QString>

namespace app {

// The "Transport" header of an older sender's SETUP, e.g.
// "RTP/AVP/UDP;unicast;mode=record;timing_port=6002;control_port=6001":
// parameters cut at ";", names and values at "=". Any text gives a result.
struct TransportHeader
{
    quint16 timingPort = 0;  // "timing_port", 0 when missing
    quint16 controlPort = 0; // "control_port", 0 when missing
    bool isTcp = false;      // the header names "RTP/AVP/TCP"

    static TransportHeader parse(const QString& header);
};

} // namespace app
