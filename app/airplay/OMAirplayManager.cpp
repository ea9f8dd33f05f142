#include "app/airplay/OMAirplayManager.h"

#include "app/airplay/AirDevice.h"
#include "app/airplay/AirplayLogging.h"
#include "app/airplay/ConnectionAdmission.h"
#include "app/airplay/DeviceControl.h"
#include "app/airplay/HexBytes.h"
#include "app/airplay/OMAirplayManagerDelegate.h"
#include "app/airplay/PeerAddress.h"
#include "app/airplay/ReceiverAdvertisement.h"
#include "engine/model/MachineInformation.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <limits>

namespace app {

Q_LOGGING_CATEGORY(lcAirplay, "vd.airplay")

OMAirplayManager* OMAirplayManager::manager()
{
    // Lives as long as the process, past the application object.
    static OMAirplayManager* const shared = new OMAirplayManager;
    return shared;
}

OMAirplayManager::OMAirplayManager() = default;

OMAirplayManager::~OMAirplayManager() = default;

const ReceiverIdentity* OMAirplayManager::identity()
{
    static std::optional<ReceiverIdentity> made;
    if (!made)
        made = ReceiverIdentity::fromSystemRandom();
    return made ? &*made : nullptr;
}

QByteArray OMAirplayManager::identityPublicKey() const
{
    const ReceiverIdentity* made = identity();
    return made ? QByteArray(reinterpret_cast<const char*>(made->publicKey.data()), 32) : QByteArray();
}

QByteArray OMAirplayManager::readHardwareAddress()
{
    QByteArray address(6, '\0');
    const QStringList parts = engine::primaryMACAddress().split(QLatin1Char(':'));
    if (parts.size() != address.size())
        return address;
    for (int i = 0; i < address.size(); ++i) {
        const QByteArray decoded = hex_decode_pairs(parts.at(i).toLatin1());
        address[i] = decoded.isEmpty() ? '\0' : decoded.at(0);
    }
    return address;
}

bool OMAirplayManager::isStarted() const
{
    return m_originRPSocket && m_originRPSocket->isListening();
}

quint16 OMAirplayManager::port() const
{
    return isStarted() ? m_originRPSocket->serverPort() : 0;
}

bool OMAirplayManager::startAirPlayForSize(const QSizeF& size, const QString& name)
{
    if (isStarted())
        return true;
    if (!identity()) {
        qCWarning(lcAirplay) << "The receiver has no identity: the system gives no random bytes";
        return false;
    }
    m_videoSize = size;
    if (!listenOnFirstFreePort()) {
        qCWarning(lcAirplay) << "The receiver found no free port from" << kFirstPort;
        return false;
    }
    m_hardwareAddress = readHardwareAddress();
    const QByteArray publicKey = identityPublicKey();
    publish(m_roapService, ReceiverAdvertisement::kRaopType, name, ReceiverAdvertisement::raopTxtRecord(publicKey));
    publish(m_tcpService, ReceiverAdvertisement::kAirplayType, name,
            ReceiverAdvertisement::airplayTxtRecord(publicKey, m_hardwareAddress));
    qCInfo(lcAirplay) << "The receiver listens on port" << port() << "as" << name;
    return true;
}

bool OMAirplayManager::listenOnFirstFreePort()
{
    for (quint32 port = kFirstPort; port <= std::numeric_limits<quint16>::max(); ++port) {
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress::Any, quint16(port)))
            continue;
        connect(server.get(), &QTcpServer::newConnection, this, &OMAirplayManager::acceptConnections);
        m_originRPSocket = std::move(server);
        return true;
    }
    return false;
}

void OMAirplayManager::publish(platform::net::ServicePublisher& service, const QString& type, const QString& name,
                               const QMap<QString, QByteArray>& txt)
{
    service.setFailureHandler([type](const platform::Error& error) {
        qCWarning(lcAirplay) << "The receiver's" << type << "service is not published:" << error.message();
    });
    service.publish({name, type, port(), txt});
}

void OMAirplayManager::stopAirServer()
{
    m_roapService.withdraw();
    m_tcpService.withdraw();
    if (m_originRPSocket) {
        m_originRPSocket->close();
        m_originRPSocket.reset();
    }
    const QList<std::shared_ptr<AirDevice>> connections = m_controlConnections;
    for (const std::shared_ptr<AirDevice>& connection : connections)
        connection->disconnectWithError(
            platform::Error::make(AirDevice::kErrorDomain, AirDevice::ReceiverStopped,
                                  QStringLiteral("The receiver was switched off")));
}

void OMAirplayManager::listSender(AirDevice* device)
{
    const auto isDevice = [device](const std::shared_ptr<AirDevice>& connection) {
        return connection.get() == device;
    };
    if (std::any_of(m_connectClients.cbegin(), m_connectClients.cend(), isDevice))
        return;
    const auto open = std::find_if(m_controlConnections.cbegin(), m_controlConnections.cend(), isDevice);
    if (open == m_controlConnections.cend())
        return;
    m_connectClients.append(*open);
    qCInfo(lcAirplay) << "The sender" << device->name() << "at" << device->peerAddress().toString()
                      << "is listed";
    if (m_delegate)
        m_delegate->managerDidConnectToClient(this, device, device->deviceControl().get());
}

void OMAirplayManager::connectionEnded(AirDevice* device, const std::optional<platform::Error>& error)
{
    const auto isDevice = [device](const std::shared_ptr<AirDevice>& connection) {
        return connection.get() == device;
    };
    m_controlConnections.removeIf(isDevice);
    if (m_connectClients.removeIf(isDevice) > 0 && m_delegate)
        m_delegate->managerDidDisconnectToClient(this, device, error);
}

void OMAirplayManager::acceptConnections()
{
    const ReceiverIdentity* receiver = identity();
    const ConnectionAdmission admission{kMaxControlConnections, kMaxUnpairedPerPeer};
    while (m_originRPSocket && m_originRPSocket->hasPendingConnections()) {
        QTcpSocket* socket = m_originRPSocket->nextPendingConnection();
        const ConnectionAdmission::Verdict verdict =
            admission.verdictFor(m_controlConnections, plainAddress(socket->peerAddress()));
        if (!verdict.admitted) {
            qCDebug(lcAirplay) << "A connection from" << socket->peerAddress().toString()
                               << "is refused: paired senders hold every place";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (verdict.givingWay)
            verdict.givingWay->disconnectWithError(
                platform::Error::make(AirDevice::kErrorDomain, AirDevice::GaveWay,
                                      QStringLiteral("A newer connection took its place")));
        const auto device = std::make_shared<AirDevice>(this, socket, *receiver, m_hardwareAddress,
                                                        m_videoSize, m_timeLimits);
        m_controlConnections.append(device);
        const std::shared_ptr<DeviceControl> control = DeviceControl::deviceControlWithDevice(device);
        if (m_delegate)
            m_delegate->managerWillConnectToClient(this, device.get(), control.get());
        device->startReading();
    }
}

} // namespace app
