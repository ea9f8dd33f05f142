#pragma once

#include "platform/foundation/Error.h"

#include <optional>

namespace app {

class AirDevice;
class DeviceControl;
class OMAirplayManager;

// Who hears of the devices that come and go (the home window). Every method
// is optional; all run on the main thread.
class OMAirplayManagerDelegate
{
public:
    virtual ~OMAirplayManagerDelegate() = default;
    // A control connection was accepted and its session made; it is no
    // device yet.
    virtual void managerWillConnectToClient(OMAirplayManager* /*manager*/, AirDevice* /*device*/,
                                            DeviceControl* /*control*/)
    {
    }
    // A sender became a device (one of connectClients()): a SETUP after its
    // verified pairing named it. Heard once per device.
    virtual void managerDidConnectToClient(OMAirplayManager* /*manager*/, AirDevice* /*device*/,
                                           DeviceControl* /*control*/)
    {
    }
    // A device's control connection is closing, and it has left
    // connectClients(). Heard once per device; connections that never
    // became one come and go unheard.
    virtual void managerDidDisconnectToClient(OMAirplayManager* /*manager*/, AirDevice* /*device*/,
                                              const std::optional<platform::Error>& /*error*/)
    {
    }
};

} // namespace app
