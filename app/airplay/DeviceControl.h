#pragma once

#include "app/airplay/AirDeviceDelegate.h"

#include <functional>
#include <memory>

namespace app {

class AirDevice;

// The session of one connected sender: the delegate of its control
// connection, which hands it every request the connection does not answer
// itself. This receiver answers each such request with an empty "200 OK";
// the session's own requests (SETUP and the streams) are not built yet.
//
// The session and its AirDevice hold each other until close(); the
// connection's end reaches it through deviceDidDisconnectWithError(),
// which closes it and tells the manager's delegate and connectHander().
//
// Main thread only; shared.
class DeviceControl : public AirDeviceDelegate, public std::enable_shared_from_this<DeviceControl>
{
public:
    // (the session, whether it is connected)
    using ConnectHander = std::function<void(DeviceControl* control, bool connected)>;

    // A new session bound both ways to `device`.
    static std::shared_ptr<DeviceControl> deviceControlWithDevice(const std::shared_ptr<AirDevice>& device);
    ~DeviceControl() override;

    // Stores the device and becomes its delegate.
    void setDevice(const std::shared_ptr<AirDevice>& device);
    std::shared_ptr<AirDevice> device() const { return m_device; }

    void setConnectHander(ConnectHander hander) { m_connectHander = std::move(hander); }

    void deviceDidReceivedData(AirDevice* device, const QByteArray& message, qint64 tag) override;
    void deviceDidDisconnectWithError(AirDevice* device, const std::optional<platform::Error>& error) override;

    // Closes the control connection and lets go of it; repeating it does
    // nothing more.
    void close();

private:
    DeviceControl() = default;

    std::shared_ptr<AirDevice> m_device;
    ConnectHander m_connectHander;
};

} // namespace app
