#pragma once

#include "platform/foundation/Error.h"

#include <optional>

namespace app {

class AirDevice;
class DeviceControl;
class OMAirplayManager;

// Who hears of the senders that come and go (the home window). Every method
// is optional; all run on the main thread.
class OMAirplayManagerDelegate
{
public:
    virtual ~OMAirplayManagerDelegate() = default;
    // A sender's control connection was accepted and its session made.
    virtual void managerWillConnectToClient(OMAirplayManager* /*manager*/, AirDevice* /*device*/,
                                            DeviceControl* /*control*/)
    {
    }
    // The sender's session is set up and connected.
    virtual void managerDidConnectToClient(OMAirplayManager* /*manager*/, AirDevice* /*device*/,
                                           DeviceControl* /*control*/)
    {
    }
    // The sender's control connection is closing. Heard twice for one
    // sender: from the connection and from its session.
    virtual void managerDidDisconnectToClient(OMAirplayManager* /*manager*/, AirDevice* /*device*/,
                                              const std::optional<platform::Error>& /*error*/)
    {
    }
};

} // namespace app
