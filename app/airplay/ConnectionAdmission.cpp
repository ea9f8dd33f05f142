#include "app/airplay/ConnectionAdmission.h"

#include "app/airplay/AirDevice.h"

namespace app {

ConnectionAdmission::Verdict ConnectionAdmission::verdictFor(const QList<std::shared_ptr<AirDevice>>& open,
                                                             const QHostAddress& peer) const
{
    std::shared_ptr<AirDevice> oldestUnpaired;
    std::shared_ptr<AirDevice> peersOldestUnpaired;
    int peersUnpaired = 0;
    for (const std::shared_ptr<AirDevice>& connection : open) {
        if (connection->isPaired())
            continue;
        if (!oldestUnpaired)
            oldestUnpaired = connection;
        if (connection->peerAddress() == peer && peersUnpaired++ == 0)
            peersOldestUnpaired = connection;
    }
    if (peersUnpaired >= maxUnpairedPerPeer)
        return {true, peersOldestUnpaired};
    if (open.size() < maxConnections)
        return {true, nullptr};
    return {bool(oldestUnpaired), oldestUnpaired};
}

} // namespace app
