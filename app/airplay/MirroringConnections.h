#pragma once

#include "app/airplay/MirroringPacketReader.h"
#include "app/airplay/MirroringStream.h"
#include "app/airplay/MirroringVideo.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include <memory>

class QTcpServer;
class QTcpSocket;

namespace app {

// The sockets of one mirroring stream, on the stream's thread: the three
// listeners, the accepted mirroring data connection, which is read packet
// by packet into a MirroringVideo, and the event connection. A connection
// from any address but the peer's is closed at once; a second data
// connection replaces the first, whose bytes are no longer read.
//
// Made, used and deleted on the stream's thread (see MirroringStream).
class MirroringConnections : public QObject
{
public:
    MirroringConnections(const QHostAddress& peer, MirroringVideo::PacketHander packetHander,
                         MirroringVideo::PictureHander pictureHander);
    ~MirroringConnections() override;

    // The port listened on (`port`, or the system's choice for 0); 0 with
    // the reason in `error` when it cannot be had.
    uint16_t listen(MirroringStream::Listener listener, uint16_t port, QString* error);
    void setStreamKey(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& iv);

private:
    void socketDidAcceptNewSocket(MirroringStream::Listener listener);
    void socketDidReadData(QTcpSocket* socket);
    // Takes every whole packet the data connection has brought.
    void readPackets();
    bool isPeer(const QTcpSocket* socket) const;

    QHostAddress m_peer;
    MirroringVideo m_video;
    QPointer<QTcpServer> m_eventListener;   // tcp_eventSocket, until its connection comes
    QPointer<QTcpSocket> m_eventConnection; // tcp_eventSocket after that
    QPointer<QTcpServer> m_dataListener;    // tcp_dataSocket
    QPointer<QTcpServer> m_audioListener;   // tcp_a_dataSocket
    QPointer<QTcpSocket> m_dataConnection;  // tcp_new_dataSocket
    MirroringPacketReader m_reader;
};

} // namespace app
