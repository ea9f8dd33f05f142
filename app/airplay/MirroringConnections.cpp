#include "app/airplay/MirroringConnections.h"

#include "app/airplay/AirplayLogging.h"
#include "app/airplay/SteadySeconds.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace app {

MirroringConnections::MirroringConnections(const QHostAddress& peer, MirroringVideo::PacketHander packetHander,
                                           MirroringVideo::PictureHander pictureHander)
    : m_peer(peer), m_video(std::move(packetHander), std::move(pictureHander))
{}

MirroringConnections::~MirroringConnections() = default;

uint16_t MirroringConnections::listen(MirroringStream::Listener listener, uint16_t port, QString* error)
{
    auto* server = new QTcpServer(this);
    if (!server->listen(QHostAddress::Any, port)) {
        if (error)
            *error = server->errorString();
        delete server;
        return 0;
    }
    connect(server, &QTcpServer::newConnection, this, [this, listener] { socketDidAcceptNewSocket(listener); });
    QPointer<QTcpServer>* slot = nullptr;
    switch (listener) {
    case MirroringStream::Listener::Event:
        delete m_eventConnection;
        slot = &m_eventListener;
        break;
    case MirroringStream::Listener::Data:
        slot = &m_dataListener;
        break;
    case MirroringStream::Listener::AudioData:
        slot = &m_audioListener;
        break;
    }
    delete slot->data();
    *slot = server;
    return server->serverPort();
}

void MirroringConnections::setStreamKey(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& iv)
{
    m_video.setStreamKey(key, iv);
}

bool MirroringConnections::isPeer(const QTcpSocket* socket) const
{
    return socket->peerAddress().isEqual(m_peer, QHostAddress::TolerantConversion);
}

void MirroringConnections::socketDidAcceptNewSocket(MirroringStream::Listener listener)
{
    QTcpServer* server = listener == MirroringStream::Listener::Event  ? m_eventListener.data()
                         : listener == MirroringStream::Listener::Data ? m_dataListener.data()
                                                                       : m_audioListener.data();
    while (server) {
        QTcpSocket* socket = server->nextPendingConnection();
        if (!socket)
            return;
        // The listener may go below; its connections live on without it.
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (!isPeer(socket)) {
            qCWarning(lcAirplay) << "Refused a stream connection from" << socket->peerAddress().toString();
            socket->abort();
            socket->deleteLater();
            continue;
        }
        switch (listener) {
        case MirroringStream::Listener::Event:
            // The event connection takes the listener's place; nothing
            // more is accepted there.
            qCInfo(lcAirplay) << "new TCP Event socket!";
            server->close();
            server->deleteLater();
            server = nullptr;
            m_eventConnection = socket;
            connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
            break;
        case MirroringStream::Listener::Data:
            qCInfo(lcAirplay) << "new TCP Data socket!";
            if (m_dataConnection) {
                m_dataConnection->disconnect(this);
                m_dataConnection->abort();
                m_dataConnection->deleteLater();
            }
            m_dataConnection = socket;
            m_reader = {};
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { socketDidReadData(socket); });
            break;
        case MirroringStream::Listener::AudioData:
            qCInfo(lcAirplay) << "new Audio TCP Data socket!";
            connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
            break;
        }
    }
}

void MirroringConnections::socketDidReadData(QTcpSocket* socket)
{
    if (socket != m_dataConnection)
        return;
    // The packets that this read completes arrived now: this thread only
    // reads and decrypts, so it comes to them as they come.
    const double arrivedAt = steadySeconds();
    m_reader.append(socket->readAll());
    MirroringPacketReader::Packet packet;
    for (;;) {
        switch (m_reader.next(&packet)) {
        case MirroringPacketReader::Status::Packet:
            m_video.handlePacket(packet.type, packet.payload, arrivedAt);
            break;
        case MirroringPacketReader::Status::NeedMore:
            return;
        case MirroringPacketReader::Status::TooLarge:
            qCWarning(lcAirplay) << "A mirroring packet over" << MirroringPacketReader::kMaxPayloadSize
                                 << "bytes: the connection is closed";
            socket->abort();
            return;
        }
    }
}

} // namespace app
