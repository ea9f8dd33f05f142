#pragma once

#include <QHostAddress>
#include <QList>

#include <memory>

namespace app {

class AirDevice;

// Whether one more control connection may open, and which open one gives
// way to it. Any host on the network may connect, so what connections cost
// is bounded: at most `maxConnections` at once and `maxUnpairedPerPeer`
// unpaired ones from one address. When a bound is reached the oldest
// unpaired connection (of that address, or of all) is closed to admit the
// new one: a host cannot keep a sender out by holding connections open,
// and a paired sender's connection never gives way. Only when every place
// is a paired sender's is the new connection refused.
struct ConnectionAdmission
{
    int maxConnections = 0;
    int maxUnpairedPerPeer = 0;

    struct Verdict
    {
        bool admitted = false;
        // Closed to make room; none when there was room.
        std::shared_ptr<AirDevice> givingWay;
    };

    // `open`: the open connections, in order of acceptance.
    Verdict verdictFor(const QList<std::shared_ptr<AirDevice>>& open, const QHostAddress& peer) const;
};

} // namespace app
