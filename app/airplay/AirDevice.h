#pragma once

#include "app/airplay/AirData.h"
#include "app/airplay/ReceiverIdentity.h"
#include "app/airplay/RequestFramer.h"
#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class QTcpSocket;

namespace app {

class AirDeviceDelegate;
class DeviceControl;
class OMAirplayManager;
class RSATools;

// One sender's control connection. It cuts the sender's bytes into whole
// requests, answers by itself those that need no session (OPTIONS,
// pairing, GET /info, keep-alives and feedback) and hands every other one to
// its delegate, the session, which answers through sendData(). A request is
// read only once the previous one was answered: every reply arms the next
// read, with a time-out of kReadTimeout, so a sender that goes quiet after
// a reply is let go.
//
// Any host on the network may connect, so a connection has a while to show
// that a sender is there: its first whole request must come within
// TimeLimits::firstRequest of its acceptance, and its pairing must be
// verified within TimeLimits::pairing.
//
// The connection ends when the sender closes it, on a socket error or
// time-out, when its bytes break the framing's limits, when pairing finds
// the sender untrustworthy or does not come in time, and when the receiver
// closes it to make room for another; it then leaves its manager's lists
// (whose delegate hears of it when it was a listed sender), its own
// delegate hears of it, and the socket closes (after the last reply has
// gone out).
//
// Main thread only. Held by its manager's list and by its session (which
// it holds too, until the session's close()); see DeviceControl.
class AirDevice : public QObject, public std::enable_shared_from_this<AirDevice>
{
    Q_OBJECT

public:
    // Seconds the sender has for its next request after a reply.
    static constexpr double kReadTimeout = 5.0;
    // Seconds a reply may take to leave.
    static constexpr double kWriteTimeout = 5.0;
    // The connection leaves its manager's lists this long after close().
    static constexpr double kRemovalDelay = 3.0;
    static constexpr double kFirstRequestTimeout = 10.0;
    static constexpr double kPairingTimeout = 30.0;

    // Seconds a connection has, from its acceptance, for its first whole
    // request and for a verified pairing.
    struct TimeLimits
    {
        double firstRequest = kFirstRequestTimeout;
        double pairing = kPairingTimeout;
    };

    static inline const QString kErrorDomain = QStringLiteral("AirDevice");
    enum ErrorCode {
        ReadTimedOut = 1, // no request within kReadTimeout of a reply
        WriteTimedOut,    // a reply did not leave within kWriteTimeout
        MessageTooLarge,  // a head or body beyond the framing's limits
        PairingRefused,   // pair-verify found the sender untrustworthy
        ReceiverStopped,  // the user switched the receiver off
        SocketFailed,     // the system reported an error on the connection
        PairingTimedOut,  // no verified pairing within TimeLimits::pairing
        GaveWay,          // closed to admit a newer connection
    };

    // Posted by a "POST /play" whose body names a "Content-Location" of at
    // least 5 characters; user info {"url": that text}.
    static inline const QString kUserNotiPlay = QStringLiteral("kUserNotiPlay");

    // Takes over the accepted `socket`. `manager` is whose lists hold it.
    AirDevice(OMAirplayManager* manager, QTcpSocket* socket, const ReceiverIdentity& identity,
              const QByteArray& hardwareAddress, const QSizeF& videoSize, const TimeLimits& limits);
    ~AirDevice() override;

    // Arms the first read and starts the clock of the pairing.
    void startReading();
    // Queues a reply on the main queue: the next read (with kReadTimeout)
    // is armed, then the reply is written.
    void sendData(const AirData& data, qint64 tag = 0);
    // The connection ends (the socket reported it, or the receiver ends
    // it): the manager's list drops it, the manager's delegate and then its
    // own delegate hear `error` (none: the sender closed it), then close().
    // Only the first call does anything.
    void disconnectWithError(const std::optional<platform::Error>& error);
    // Stops listening to the socket and closes it once its replies have
    // left; kRemovalDelay later the manager's lists drop this device and the
    // socket goes. Repeating it does no harm.
    void close();

    OMAirplayManager* manager() const { return m_manager; }
    void setDelegate(std::weak_ptr<AirDeviceDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<DeviceControl> deviceControl() const { return m_deviceControl; }
    void setDeviceControl(std::shared_ptr<DeviceControl> control) { m_deviceControl = std::move(control); }
    // The connection, none once closed and dropped.
    QTcpSocket* socket() const { return m_socket.get(); }
    // The pairing record and keys of this connection.
    RSATools& rsaTools() const { return *m_rsaTools; }
    // The sender's pair-verify checked out (and no new one has begun since).
    bool isPaired() const;
    // Where the connection comes from, an IPv4 sender in its IPv4 form.
    const QHostAddress& peerAddress() const { return m_peerAddress; }

    // The sender's name and model, as its SETUP gave them; empty before.
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& model() const { return m_model; }
    void setModel(const QString& model) { m_model = model; }

private:
    struct SocketDeleter
    {
        void operator()(QTcpSocket* socket) const;
    };

    void connectSocket();
    void armRead(qint64 tag, double timeout);
    void write(const QByteArray& bytes);
    // Hands over the next whole request once a read is armed.
    void readBufferedRequest();
    void didReadData(const QByteArray& message, qint64 tag);
    // The replies of the requests answered here.
    void reply(const QByteArray& request, const QVariantMap& headers, const QByteArray& body = {});
    void answerPairVerify(const QByteArray& request);
    void answerInfo(const QByteArray& request);
    // What happens to a request before it reaches the session.
    void notePlaybackRequest(const QString& requestLine, const QByteArray& message);

    QPointer<OMAirplayManager> m_manager;
    std::unique_ptr<QTcpSocket, SocketDeleter> m_socket;
    std::unique_ptr<RSATools> m_rsaTools;
    ReceiverIdentity m_identity;
    QByteArray m_hardwareAddress;
    QSizeF m_videoSize;
    TimeLimits m_limits;
    QHostAddress m_peerAddress;
    std::weak_ptr<AirDeviceDelegate> m_delegate;
    std::shared_ptr<DeviceControl> m_deviceControl;
    QString m_name;
    QString m_model;

    RequestFramer m_framer;
    bool m_readArmed = false;
    qint64 m_readTag = 0;
    QTimer m_readTimer;
    QTimer m_writeTimer;
    QTimer m_pairingTimer;
    bool m_disconnecting = false;
};

} // namespace app
