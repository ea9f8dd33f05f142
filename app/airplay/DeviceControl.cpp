#include "app/airplay/DeviceControl.h"

#include "app/airplay/AirDevice.h"
#include "app/airplay/OMAirplayManager.h"
#include "app/airplay/OMAirplayManagerDelegate.h"
#include "app/airplay/ReceivedMessage.h"

namespace app {

std::shared_ptr<DeviceControl> DeviceControl::deviceControlWithDevice(const std::shared_ptr<AirDevice>& device)
{
    std::shared_ptr<DeviceControl> control(new DeviceControl);
    control->setDevice(device);
    device->setDeviceControl(control);
    return control;
}

DeviceControl::~DeviceControl()
{
    close();
}

void DeviceControl::setDevice(const std::shared_ptr<AirDevice>& device)
{
    m_device = device;
    if (m_device)
        m_device->setDelegate(weak_from_this());
}

void DeviceControl::deviceDidReceivedData(AirDevice* device, const QByteArray& message, qint64)
{
    device->sendData(
        AirData::okReply(ReceivedMessage::sequenceNumber(message), {{QStringLiteral("Content-Length"), 0}}));
}

void DeviceControl::deviceDidDisconnectWithError(AirDevice*, const std::optional<platform::Error>& error)
{
    const std::shared_ptr<AirDevice> device = m_device;
    close();
    if (OMAirplayManager* manager = device ? device->manager() : nullptr) {
        manager->removeClient(device.get());
        if (OMAirplayManagerDelegate* delegate = manager->delegate())
            delegate->managerDidDisconnectToClient(manager, device.get(), error);
    }
    if (m_connectHander)
        m_connectHander(this, false);
}

void DeviceControl::close()
{
    if (!m_device)
        return;
    // The device keeps this session until it goes itself.
    const std::shared_ptr<AirDevice> device = std::move(m_device);
    device->close();
}

} // namespace app
