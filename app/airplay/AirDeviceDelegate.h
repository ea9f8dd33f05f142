#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>

#include <optional>

namespace app {

class AirDevice;

// Who hears what a control connection does not answer itself: the sender's
// session. Both methods are optional; they run on the main thread.
class AirDeviceDelegate
{
public:
    virtual ~AirDeviceDelegate() = default;
    // A whole request for the session, with the tag of the read that took it.
    virtual void deviceDidReceivedData(AirDevice* /*device*/, const QByteArray& /*message*/, qint64 /*tag*/) {}
    // The connection is closing; the error is none when the sender closed it.
    virtual void deviceDidDisconnectWithError(AirDevice* /*device*/,
                                              const std::optional<platform::Error>& /*error*/)
    {
    }
};

} // namespace app
