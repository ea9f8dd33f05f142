#include "app/airplay/AirDevice.h"

#include "app/airplay/AirDeviceDelegate.h"
#include "app/airplay/AirplayLogging.h"
#include "app/airplay/ControlRoute.h"
#include "app/airplay/MessageHeaders.h"
#include "app/airplay/OMAirplayManager.h"
#include "app/airplay/Pairing.h"
#include "app/airplay/PeerAddress.h"
#include "app/airplay/QueryParameters.h"
#include "app/airplay/RSATools.h"
#include "app/airplay/ReceivedMessage.h"
#include "app/airplay/ReceiverInformation.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"

#include <QTcpSocket>

namespace app {

namespace {

const QString kOctetStream = QStringLiteral("application/octet-stream");
const QString kPublicMethods = QStringLiteral("ANNOUNCE, SETUP, PLAY, DESCRIBE, REDIRECT, RECORD, PAUSE, FLUSH, "
                                              "TEARDOWN, OPTIONS, GET_PARAMETER, SET_PARAMETER, POST, GET");

} // namespace

void AirDevice::SocketDeleter::operator()(QTcpSocket* socket) const
{
    socket->disconnect();
    socket->abort();
    // It may be in the middle of reporting to us.
    socket->deleteLater();
}

AirDevice::AirDevice(OMAirplayManager* manager, QTcpSocket* socket, const ReceiverIdentity& identity,
                     const QByteArray& hardwareAddress, const QSizeF& videoSize, const TimeLimits& limits)
    : m_manager(manager), m_socket(socket), m_rsaTools(std::make_unique<RSATools>()), m_identity(identity),
      m_hardwareAddress(hardwareAddress), m_videoSize(videoSize), m_limits(limits),
      m_peerAddress(plainAddress(socket->peerAddress()))
{
    m_socket->setParent(nullptr);
    // Unread requests wait in the system, not here, until the last one is
    // answered.
    m_socket->setReadBufferSize(RequestFramer::kMaxHeadBytes);
    // A sender has its time limits to the full, never a twentieth less.
    for (QTimer* timer : {&m_readTimer, &m_writeTimer, &m_pairingTimer}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    m_readTimer.setInterval(int(kReadTimeout * 1000));
    m_writeTimer.setInterval(int(kWriteTimeout * 1000));
    m_pairingTimer.setInterval(int(m_limits.pairing * 1000));
    connect(&m_readTimer, &QTimer::timeout, this, [this] {
        disconnectWithError(platform::Error::make(kErrorDomain, ReadTimedOut, QStringLiteral("Read timed out")));
    });
    connect(&m_writeTimer, &QTimer::timeout, this, [this] {
        disconnectWithError(
            platform::Error::make(kErrorDomain, WriteTimedOut, QStringLiteral("Write timed out")));
    });
    connect(&m_pairingTimer, &QTimer::timeout, this, [this] {
        disconnectWithError(platform::Error::make(kErrorDomain, PairingTimedOut,
                                                  QStringLiteral("The sender did not pair in time")));
    });
    connectSocket();
}

AirDevice::~AirDevice() = default;

void AirDevice::connectSocket()
{
    QTcpSocket* socket = m_socket.get();
    connect(socket, &QTcpSocket::readyRead, this, &AirDevice::readBufferedRequest);
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_socket && m_socket->bytesToWrite() == 0)
            m_writeTimer.stop();
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError code) {
        if (code == QAbstractSocket::RemoteHostClosedError) {
            disconnectWithError(std::nullopt);
            return;
        }
        platform::Error error = platform::Error::make(kErrorDomain, SocketFailed, m_socket->errorString());
        error.userInfo.insert(QStringLiteral("socketError"), int(code));
        disconnectWithError(error);
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] { disconnectWithError(std::nullopt); });
}

void AirDevice::startReading()
{
    m_pairingTimer.start();
    armRead(0, m_limits.firstRequest);
    readBufferedRequest();
}

bool AirDevice::isPaired() const
{
    return m_rsaTools->pari_Data().verified;
}

void AirDevice::sendData(const AirData& data, qint64 tag)
{
    platform::Dispatch::async([weak = weak_from_this(), bytes = data.data(), tag] {
        const std::shared_ptr<AirDevice> self = weak.lock();
        if (!self || !self->m_socket || self->m_disconnecting)
            return;
        self->armRead(tag, kReadTimeout);
        self->write(bytes);
        self->readBufferedRequest();
    });
}

void AirDevice::armRead(qint64 tag, double timeout)
{
    m_readArmed = true;
    m_readTag = tag;
    m_readTimer.start(int(timeout * 1000));
}

void AirDevice::write(const QByteArray& bytes)
{
    m_socket->write(bytes);
    if (m_socket->bytesToWrite() > 0 && !m_writeTimer.isActive())
        m_writeTimer.start();
}

void AirDevice::readBufferedRequest()
{
    if (!m_readArmed || !m_socket || m_disconnecting)
        return;
    m_framer.append(m_socket->readAll());
    const RequestFramer::Result result = m_framer.takeMessage();
    switch (result.status) {
    case RequestFramer::Status::Incomplete:
        return;
    case RequestFramer::Status::Refused:
        disconnectWithError(platform::Error::make(kErrorDomain, MessageTooLarge,
                                                  QStringLiteral("A request is larger than the receiver takes")));
        return;
    case RequestFramer::Status::Complete:
        m_readArmed = false;
        m_readTimer.stop();
        didReadData(result.message, m_readTag);
        return;
    }
}

void AirDevice::didReadData(const QByteArray& message, qint64 tag)
{
    const QString requestLine = ReceivedMessage::headString(message);
    switch (controlRouteForRequestLine(requestLine)) {
    case ControlRoute::Options:
        reply(message, {{MessageHeader::kContentLength, 0}, {MessageHeader::kContentType, kOctetStream}, {QStringLiteral("Public"), kPublicMethods}});
        return;
    case ControlRoute::PairSetup:
        reply(message, {{MessageHeader::kContentLength, 32}, {MessageHeader::kContentType, kOctetStream}},
              Pairing::pairSetup(m_rsaTools->pari_Data(), m_identity,
                                 ReceivedMessage::contentData(message).value_or(QByteArray())));
        return;
    case ControlRoute::PairVerify:
        answerPairVerify(message);
        return;
    case ControlRoute::Info:
        answerInfo(message);
        return;
    case ControlRoute::KeepAlive:
        reply(message, {{MessageHeader::kContentLength, 0}});
        return;
    case ControlRoute::Feedback:
        reply(message, {{MessageHeader::kContentLength, 0}, {MessageHeader::kContentType, kOctetStream}});
        return;
    case ControlRoute::Session:
        notePlaybackRequest(requestLine, message);
        if (const std::shared_ptr<AirDeviceDelegate> session = m_delegate.lock())
            session->deviceDidReceivedData(this, message, tag);
        return;
    }
}

void AirDevice::reply(const QByteArray& request, const QVariantMap& headers, const QByteArray& body)
{
    sendData(AirData::okReply(ReceivedMessage::sequenceNumber(request), headers, body));
}

void AirDevice::answerPairVerify(const QByteArray& request)
{
    const Pairing::PairVerifyReply outcome =
        Pairing::pairVerify(m_rsaTools->pari_Data(), ReceivedMessage::contentData(request).value_or(QByteArray()));
    QVariantMap headers{{MessageHeader::kContentLength, outcome.body.size()}, {MessageHeader::kContentType, kOctetStream}};
    if (!outcome.refused) {
        if (isPaired())
            m_pairingTimer.stop();
        reply(request, headers, outcome.body);
        return;
    }
    headers.insert(QStringLiteral("Connection"), QStringLiteral("close"));
    const AirData last = AirData::okReply(ReceivedMessage::sequenceNumber(request), headers, outcome.body);
    // The reply goes out first, then the connection ends: no further read.
    platform::Dispatch::async([weak = weak_from_this(), bytes = last.data()] {
        const std::shared_ptr<AirDevice> self = weak.lock();
        if (!self || !self->m_socket || self->m_disconnecting)
            return;
        self->write(bytes);
        self->disconnectWithError(platform::Error::make(kErrorDomain, PairingRefused,
                                                        QStringLiteral("The sender failed pair-verify")));
    });
}

void AirDevice::answerInfo(const QByteArray& request)
{
    platform::Error error;
    const QByteArray plist = platform::PropertyList::toData(
        receiverInformation(QByteArray(reinterpret_cast<const char*>(m_identity.publicKey.data()), 32),
                            m_hardwareAddress, m_videoSize),
        platform::PropertyList::Format::Binary, &error);
    if (plist.isEmpty())
        qCWarning(lcAirplay) << "The receiver's information has no property-list form:" << error.message();
    reply(request, {{MessageHeader::kContentLength, plist.size()}, {MessageHeader::kContentType, MessageHeader::kBinaryPlistType}},
          plist);
}

void AirDevice::notePlaybackRequest(const QString& requestLine, const QByteArray& message)
{
    const auto queryValue = [&requestLine](const QString& name) {
        return dictionaryWithUrlString(QString(requestLine).remove(QStringLiteral(" HTTP/1.1")))
            .value_or(QMap<QString, QString>())
            .value(name);
    };
    if (requestLine.startsWith(QLatin1String("POST /play"))) {
        const QString location = ReceivedMessage::infos(message).value(QStringLiteral("Content-Location"));
        qCInfo(lcAirplay) << "Play" << location;
        if (location.size() >= 5)
            platform::NotificationCenter::defaultCenter().postNotificationName(
                kUserNotiPlay, nullptr, {{QStringLiteral("url"), location}});
    } else if (requestLine.startsWith(QLatin1String("POST /rate"))) {
        qCInfo(lcAirplay) << (queryValue(QStringLiteral("value")).toFloat() == 1.0f ? "Playing" : "Paused");
    } else if (requestLine.startsWith(QLatin1String("POST /scrub"))) {
        qCInfo(lcAirplay) << "dict position is" << queryValue(QStringLiteral("position"));
    }
}

void AirDevice::disconnectWithError(const std::optional<platform::Error>& error)
{
    if (m_disconnecting)
        return;
    m_disconnecting = true;
    const std::shared_ptr<AirDevice> self = shared_from_this();
    m_readTimer.stop();
    m_writeTimer.stop();
    m_pairingTimer.stop();
    if (m_manager)
        m_manager->connectionEnded(this, error);
    if (const std::shared_ptr<AirDeviceDelegate> session = m_delegate.lock())
        session->deviceDidDisconnectWithError(this, error);
    close();
}

void AirDevice::close()
{
    platform::Dispatch::after(kRemovalDelay, [self = shared_from_this()] {
        if (self->m_manager)
            self->m_manager->connectionEnded(self.get(), std::nullopt);
        self->m_socket.reset();
    });
    m_readArmed = false;
    m_readTimer.stop();
    m_writeTimer.stop();
    m_pairingTimer.stop();
    if (m_socket) {
        QObject::disconnect(m_socket.get(), nullptr, this, nullptr);
        m_socket->disconnectFromHost();
    }
}

} // namespace app
