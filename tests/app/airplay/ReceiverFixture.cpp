#include "ReceiverFixture.h"

namespace airplaytest {

void ReceiverWatcher::SessionSpy::deviceDidReceivedData(app::AirDevice* device, const QByteArray& message,
                                                         qint64 tag)
{
    requestLines << QString::fromLatin1(message.left(message.indexOf("\r\n")));
    if (const std::shared_ptr<app::DeviceControl> real = session.lock())
        real->deviceDidReceivedData(device, message, tag);
}

void ReceiverWatcher::SessionSpy::deviceDidDisconnectWithError(app::AirDevice* device,
                                                                const std::optional<platform::Error>& error)
{
    ended = true;
    endError = error;
    if (const std::shared_ptr<app::DeviceControl> real = session.lock())
        real->deviceDidDisconnectWithError(device, error);
}

void ReceiverWatcher::managerWillConnectToClient(app::OMAirplayManager*, app::AirDevice* device,
                                                 app::DeviceControl* control)
{
    accepted << device;
    auto spy = std::make_shared<SessionSpy>();
    spy->session = control->shared_from_this();
    spy->peerPort = device->socket()->peerPort();
    device->setDelegate(spy);
    spies.push_back(spy);
    if (sessionMade)
        sessionMade(control);
}

void ReceiverWatcher::managerDidConnectToClient(app::OMAirplayManager*, app::AirDevice* device,
                                                app::DeviceControl*)
{
    connected << device;
}

void ReceiverWatcher::managerDidDisconnectToClient(app::OMAirplayManager*, app::AirDevice* device,
                                                   const std::optional<platform::Error>& error)
{
    departed << device;
    departureErrors << error;
}

void ReceiverTest::SetUp()
{
    vdtest::NetworkTest::SetUp();
    if (IsSkipped())
        return;
    prepare();
    if (IsSkipped())
        return;
    home = std::make_unique<vdtest::TempHome>();
    manager()->setDelegate(&watcher);
    ASSERT_TRUE(manager()->startAirPlayForSize(QSizeF(1920, 1280), QStringLiteral("Receiver test (host)")));
}

void ReceiverTest::TearDown()
{
    manager()->stopAirServer();
    manager()->setDelegate(nullptr);
    // Connections closing now finish before the next test starts.
    if (!watcher.accepted.isEmpty())
        vdtest::waitForMainQueueDelay(app::AirDevice::kRemovalDelay);
    home.reset();
    vdtest::NetworkTest::TearDown();
}

} // namespace airplaytest
