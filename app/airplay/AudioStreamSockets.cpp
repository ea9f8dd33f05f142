#include "app/airplay/AudioStreamSockets.h"
#include "app/airplay/PeerAddress.h"
#include "app/airplay/SteadySeconds.h"

#include <QNetworkDatagram>
#include <QObject>
#include <QUdpSocket>

#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

namespace app {

namespace {

constexpr int kResendRequestSize = 8;

// Socket failures go to standard output after a line feed, as the
// session's other socket failures do.
void printBindFailure(const QUdpSocket& socket)
{
    std::printf("\nS Bind UDP Port Fail:%s", socket.errorString().toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

// The sockets and the RTP session on the audio thread; everything here runs
// there.
class AudioPacketReceiver : public QObject
{
public:
    explicit AudioPacketReceiver(const QHostAddress& peer)
        : m_peer(peer)
    {
    }
    ~AudioPacketReceiver() override { stopRtpSession(); }

    bool bindDataSocket(quint16 port)
    {
        if (udp_dataSocket) {
            return true;
        }
        auto socket = std::make_unique<QUdpSocket>();
        if (!socket->bind(QHostAddress::Any, port)) {
            printBindFailure(*socket);
            return false;
        }
        udp_dataSocket = std::move(socket);
        QObject::connect(udp_dataSocket.get(), &QUdpSocket::readyRead, this, [this] { readDataSocket(); });
        return true;
    }

    bool connectControlSocket(quint16 port) { return connectSocket(udp_controlSocket, port); }
    bool connectTimingSocket(quint16 port) { return connectSocket(udp_timingSocket, port); }

    static quint16 localPort(const std::unique_ptr<QUdpSocket>& socket) { return socket ? socket->localPort() : 0; }
    static quint16 remotePort(const std::unique_ptr<QUdpSocket>& socket) { return socket ? socket->peerPort() : 0; }
    quint16 dataPort() const { return localPort(udp_dataSocket); }
    quint16 controlPort() const { return localPort(udp_controlSocket); }
    quint16 timingPort() const { return localPort(udp_timingSocket); }
    quint16 controlRemotePort() const { return remotePort(udp_controlSocket); }
    quint16 timingRemotePort() const { return remotePort(udp_timingSocket); }

    std::optional<raop_audio_config> startRtpSession(const raop_rtp_callbacks& callbacks, const char* remote,
                                                     const char* rtpmap, const char* fmtp, const uint8_t* aesKey,
                                                     const uint8_t* aesIv, quint16 remoteControlPort)
    {
        stopRtpSession();
        m_rtp = raop_rtp_init(&callbacks, remote, rtpmap, fmtp, aesKey, aesIv);
        if (!m_rtp) {
            return std::nullopt;
        }
        raop_rtp_start(m_rtp, remoteControlPort, timingPort(), dataPort());
        return *raop_buffer_get_config(m_rtp->buffer);
    }

    bool hasRtpSession() const { return m_rtp != nullptr; }

    void flushRtpSession(int nextSequenceNumber)
    {
        if (m_rtp) {
            raop_rtp_flush(m_rtp, nextSequenceNumber);
        }
    }

    void stopRtpSession()
    {
        if (m_rtp) {
            raop_rtp_stop(m_rtp);
            raop_rtp_destroy(m_rtp);
            m_rtp = nullptr;
        }
    }

private:
    bool connectSocket(std::unique_ptr<QUdpSocket>& slot, quint16 port)
    {
        slot.reset();
        auto socket = std::make_unique<QUdpSocket>();
        socket->connectToHost(m_peer, port);
        if (!socket->waitForConnected(0) && socket->state() != QAbstractSocket::ConnectedState) {
            printBindFailure(*socket);
            return false;
        }
        // What the sender sends here is not read, but must not pile up.
        QUdpSocket* raw = socket.get();
        QObject::connect(raw, &QUdpSocket::readyRead, this, [raw] {
            while (raw->hasPendingDatagrams()) {
                raw->receiveDatagram(0);
            }
        });
        slot = std::move(socket);
        return true;
    }

    bool fromPeer(const QNetworkDatagram& datagram) const
    {
        return plainAddress(datagram.senderAddress()) == m_peer;
    }

    void readDataSocket()
    {
        while (udp_dataSocket && udp_dataSocket->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = udp_dataSocket->receiveDatagram();
            const double arrivedAt = steadySeconds();
            if (fromPeer(datagram) && m_rtp && raop_rtp_process_events(m_rtp) == 0) {
                handlePacket(datagram.data(), arrivedAt);
            }
        }
    }

    // The sound it completes goes on stamped with when `packet` arrived.
    void handlePacket(const QByteArray& packet, double arrivedAt)
    {
        if (packet.size() < kRaopRtpHeaderSize) {
            return;
        }
        const bool noResend = m_rtp->remote_control_port == 0;
        const auto length = uint16_t(std::min<qsizetype>(packet.size(), 0xFFFF));
        if (raop_buffer_queue(m_rtp->buffer, reinterpret_cast<const uint8_t*>(packet.constData()), length, 1) < 0) {
            return;
        }
        const raop_rtp_callbacks& callbacks = m_rtp->callbacks;
        int pcmLength = 0;
        while (const uint8_t* pcm = raop_buffer_dequeue(m_rtp->buffer, &pcmLength, noResend)) {
            if (callbacks.audio_process) {
                callbacks.audio_process(callbacks.context, pcm, pcmLength, 1, arrivedAt);
            }
        }
        if (!noResend) {
            raop_buffer_handle_resends(this, m_rtp->buffer, &AudioPacketReceiver::requestResend, m_rtp);
        }
    }

    static int requestResend(void* context, void* opaque, uint16_t sequenceNumber, uint16_t count)
    {
        auto* receiver = static_cast<AudioPacketReceiver*>(context);
        receiver->sendTimeQueueForSocket(receiver->udp_controlSocket.get(), static_cast<raop_rtp*>(opaque),
                                         sequenceNumber, count);
        return 0;
    }

    // One resend request, numbered with the session's resend counter; a
    // failed send is neither reported nor repeated.
    static void sendTimeQueueForSocket(QUdpSocket* socket, raop_rtp* rtp, uint16_t sequenceNumber, uint16_t count)
    {
        const uint16_t number = rtp ? rtp->resend_counter++ : 0;
        if (!socket) {
            return;
        }
        const char request[kResendRequestSize] = {
            char(0x80), char(0xD5), char(number >> 8), char(number), char(sequenceNumber >> 8),
            char(sequenceNumber), char(count >> 8), char(count)};
        socket->write(request, kResendRequestSize);
    }

    QHostAddress m_peer;
    std::unique_ptr<QUdpSocket> udp_dataSocket;
    std::unique_ptr<QUdpSocket> udp_controlSocket;
    std::unique_ptr<QUdpSocket> udp_timingSocket;
    raop_rtp* m_rtp = nullptr;
};

namespace {

// Runs `work` on the receiver's thread and waits for it; at once when
// called there (from a callback of the session), which waiting would block.
template <typename Work>
auto onAudioThread(AudioPacketReceiver* receiver, Work work)
{
    using Result = decltype(work(*receiver));
    const auto type = receiver && receiver->thread() == QThread::currentThread() ? Qt::DirectConnection
                                                                                : Qt::BlockingQueuedConnection;
    if constexpr (std::is_void_v<Result>) {
        if (receiver) {
            QMetaObject::invokeMethod(receiver, [&] { work(*receiver); }, type);
        }
    } else {
        Result result{};
        if (receiver) {
            QMetaObject::invokeMethod(receiver, [&] { result = work(*receiver); }, type);
        }
        return result;
    }
}

} // namespace

AudioStreamSockets::AudioStreamSockets(const QHostAddress& peer)
    : m_peer(plainAddress(peer))
{
    m_thread.setObjectName(QStringLiteral("vd.airplay.audio"));
    m_receiver = new AudioPacketReceiver(m_peer);
    m_receiver->moveToThread(&m_thread);
    m_thread.start();
}

AudioStreamSockets::~AudioStreamSockets()
{
    close();
}

bool AudioStreamSockets::bindDataSocket(quint16 port)
{
    return onAudioThread(m_receiver, [port](AudioPacketReceiver& r) { return r.bindDataSocket(port); });
}

bool AudioStreamSockets::connectControlSocket(quint16 port)
{
    return onAudioThread(m_receiver, [port](AudioPacketReceiver& r) { return r.connectControlSocket(port); });
}

bool AudioStreamSockets::connectTimingSocket(quint16 port)
{
    return onAudioThread(m_receiver, [port](AudioPacketReceiver& r) { return r.connectTimingSocket(port); });
}

quint16 AudioStreamSockets::dataPort() const
{
    return onAudioThread(m_receiver, [](AudioPacketReceiver& r) { return r.dataPort(); });
}

quint16 AudioStreamSockets::controlPort() const
{
    return onAudioThread(m_receiver, [](AudioPacketReceiver& r) { return r.controlPort(); });
}

quint16 AudioStreamSockets::timingPort() const
{
    return onAudioThread(m_receiver, [](AudioPacketReceiver& r) { return r.timingPort(); });
}

quint16 AudioStreamSockets::controlRemotePort() const
{
    return onAudioThread(m_receiver, [](AudioPacketReceiver& r) { return r.controlRemotePort(); });
}

quint16 AudioStreamSockets::timingRemotePort() const
{
    return onAudioThread(m_receiver, [](AudioPacketReceiver& r) { return r.timingRemotePort(); });
}

std::optional<raop_audio_config> AudioStreamSockets::startRtpSession(const raop_rtp_callbacks& callbacks,
                                                                     const char* remote, const char* rtpmap,
                                                                     const char* fmtp, const uint8_t* aesKey,
                                                                     const uint8_t* aesIv, quint16 remoteControlPort)
{
    return onAudioThread(m_receiver, [&](AudioPacketReceiver& r) {
        return r.startRtpSession(callbacks, remote, rtpmap, fmtp, aesKey, aesIv, remoteControlPort);
    });
}

bool AudioStreamSockets::hasRtpSession() const
{
    return onAudioThread(m_receiver, [](AudioPacketReceiver& r) { return r.hasRtpSession(); });
}

void AudioStreamSockets::flushRtpSession(int nextSequenceNumber)
{
    onAudioThread(m_receiver, [nextSequenceNumber](AudioPacketReceiver& r) { r.flushRtpSession(nextSequenceNumber); });
}

void AudioStreamSockets::stopRtpSession()
{
    onAudioThread(m_receiver, [](AudioPacketReceiver& r) { r.stopRtpSession(); });
}

void AudioStreamSockets::close()
{
    if (!m_receiver) {
        return;
    }
    // The sockets and the session go on the thread that made them.
    onAudioThread(m_receiver, [](AudioPacketReceiver& r) { delete &r; });
    m_receiver = nullptr;
    m_thread.quit();
    m_thread.wait();
}

} // namespace app
