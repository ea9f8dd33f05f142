#include "app/airplay/MirroringStream.h"

#include "app/airplay/MirroringConnections.h"
#include "platform/foundation/Guarded.h"

#include <QThread>

namespace app {

struct MirroringStream::Handers
{
    struct Set
    {
        VideoHander video;
        VideoBufferHander videoBuffer;
    };
    platform::Guarded<Set> set;
};

MirroringStream::MirroringStream(const QHostAddress& peer)
    : m_handers(std::make_shared<Handers>()), m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("AirPlay mirroring"));
    // The handers are looked up for every call, so that one set or cleared
    // on the session's thread takes effect at the next packet.
    const std::shared_ptr<Handers> handers = m_handers;
    m_connections = new MirroringConnections(
        peer,
        [handers](const QByteArray& payload, int32_t type) {
            if (const VideoHander hander = handers->set.with([](Handers::Set& set) { return set.video; }))
                hander(payload, type);
        },
        [handers](const platform::media::PixelBufferPtr& pixelBuffer, double arrivedAt) {
            if (const VideoBufferHander hander =
                    handers->set.with([](Handers::Set& set) { return set.videoBuffer; }))
                hander(pixelBuffer, arrivedAt);
        });
    m_connections->moveToThread(m_thread.get());
    m_thread->start();
}

MirroringStream::~MirroringStream()
{
    close();
}

bool MirroringStream::listen(Listener listener, uint16_t port, QString* error)
{
    if (!m_connections)
        return false;
    uint16_t listening = 0;
    QString reason;
    QMetaObject::invokeMethod(
        m_connections, [&] { listening = m_connections->listen(listener, port, &reason); },
        Qt::BlockingQueuedConnection);
    if (error)
        *error = reason;
    m_ports[size_t(listener)] = listening;
    return listening != 0;
}

bool MirroringStream::hasSocket(Listener listener) const
{
    return m_ports[size_t(listener)] != 0;
}

uint16_t MirroringStream::localPort(Listener listener) const
{
    return m_ports[size_t(listener)];
}

void MirroringStream::g_aes_crt_setkey(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& iv)
{
    if (!m_connections)
        return;
    // Queued before the reply to the setup goes out, so before any packet
    // of the connection that the reply announces.
    MirroringConnections* connections = m_connections;
    QMetaObject::invokeMethod(
        connections, [connections, key, iv] { connections->setStreamKey(key, iv); }, Qt::QueuedConnection);
}

void MirroringStream::setVideoHander(VideoHander hander)
{
    m_handers->set.with([&](Handers::Set& set) { set.video = std::move(hander); });
}

void MirroringStream::setVideoBufferHander(VideoBufferHander hander)
{
    m_handers->set.with([&](Handers::Set& set) { set.videoBuffer = std::move(hander); });
}

void MirroringStream::close()
{
    if (!m_connections)
        return;
    // The sockets and the decoder go on their own thread, which then ends.
    m_connections->deleteLater();
    m_connections = nullptr;
    m_thread->quit();
    m_thread->wait();
    m_ports = {};
}

} // namespace app
