#pragma once

#include "app/airplay/AirDevice.h"
#include "app/airplay/ReceiverIdentity.h"
#include "platform/net/ServicePublisher.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class QTcpServer;

namespace app {

class OMAirplayManagerDelegate;

// The AirPlay receiver: while started, it listens for senders' control
// connections on the first free TCP port from kFirstPort and advertises
// itself with the DNS-SD services "_raop._tcp" and "_airplay._tcp" on that
// port. Every accepted connection becomes an AirDevice with its session,
// one of controlConnections() until it ends.
//
// Any host on the network may connect, so connections are admitted within
// bounds (kMaxControlConnections at once, kMaxUnpairedPerPeer unpaired ones
// from one address; see ConnectionAdmission) and closed when they do not
// show in time that a sender is there (AirDevice::TimeLimits). A connection
// becomes a device, one of connectClients(), only once a SETUP after its
// verified pairing names the sender; the delegate hears of the devices
// alone, each coming and going once, and of nothing the other connections
// do.
//
// The receiver's Ed25519 identity is made once per process, from the
// system's random bytes, when it is first needed.
//
// The user decides when it runs: the home window starts it while the
// preferences allow receiving and stops it when they stop allowing it.
//
// Main thread only. One shared instance, kept for the life of the process.
class OMAirplayManager : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 kFirstPort = 5001;
    static constexpr int kMaxControlConnections = 32;
    static constexpr int kMaxUnpairedPerPeer = 4;

    static OMAirplayManager* manager();

    // Listens on the first free port from kFirstPort to 65535 (on every
    // interface) and hands both services to the system for publication
    // under `name`; senders are offered a picture of `size`. False, with
    // nothing listening or published, when the system has no random bytes
    // for the identity or no port is free. While started, it answers true
    // and changes nothing.
    bool startAirPlayForSize(const QSizeF& size, const QString& name);
    // Withdraws both services, stops listening and ends every sender's
    // connection (each reported as gone). Nothing when stopped.
    void stopAirServer();
    bool isStarted() const;
    // The listener's port while started, else 0.
    quint16 port() const;

    // The devices: the senders whose verified pairing was followed by a
    // SETUP that named them, in the order they were named. Every list of
    // devices the user sees shows these.
    const QList<std::shared_ptr<AirDevice>>& connectClients() const { return m_connectClients; }
    // Every open control connection, in order of acceptance.
    const QList<std::shared_ptr<AirDevice>>& controlConnections() const { return m_controlConnections; }
    // The sender of `device`, verified, named itself: it joins
    // connectClients() (when not yet there) and the delegate hears of it.
    void listSender(AirDevice* device);
    // The connection of `device` ended: it leaves both lists, and the
    // delegate hears of it when it was a device. Nothing when it is in
    // neither.
    void connectionEnded(AirDevice* device, const std::optional<platform::Error>& error);

    // How long connections accepted from now on have to show a sender;
    // tests shorten them.
    void setTimeLimits(const AirDevice::TimeLimits& limits) { m_timeLimits = limits; }

    OMAirplayManagerDelegate* delegate() const { return m_delegate; }
    // Not owned: the delegate sets none before it goes.
    void setDelegate(OMAirplayManagerDelegate* delegate) { m_delegate = delegate; }
    QSizeF videoSize() const { return m_videoSize; }

    // The "_raop._tcp" and "_airplay._tcp" advertisements.
    const platform::net::ServicePublisher& roapService() const { return m_roapService; }
    const platform::net::ServicePublisher& tcpService() const { return m_tcpService; }

    // The identity's public key (32 bytes); empty while none could be made.
    QByteArray identityPublicKey() const;
    // The six bytes of the computer's first Ethernet address, zero without
    // one; read at each start.
    QByteArray hardwareAddress() const { return m_hardwareAddress; }

private:
    OMAirplayManager();
    ~OMAirplayManager() override;

    // The process's identity, made at the first call that finds randomness.
    static const ReceiverIdentity* identity();
    static QByteArray readHardwareAddress();
    bool listenOnFirstFreePort();
    void publish(platform::net::ServicePublisher& service, const QString& type, const QString& name,
                 const QMap<QString, QByteArray>& txt);
    void acceptConnections();

    OMAirplayManagerDelegate* m_delegate = nullptr;
    QList<std::shared_ptr<AirDevice>> m_controlConnections;
    QList<std::shared_ptr<AirDevice>> m_connectClients;
    AirDevice::TimeLimits m_timeLimits;
    std::unique_ptr<QTcpServer> m_originRPSocket;
    platform::net::ServicePublisher m_roapService;
    platform::net::ServicePublisher m_tcpService;
    QSizeF m_videoSize;
    QByteArray m_hardwareAddress = QByteArray(6, '\0');
};

} // namespace app
