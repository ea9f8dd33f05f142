#pragma once

#include "platform/media/PixelBuffer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QThread;

namespace app {

class MirroringConnections;

// The mirroring side of one sender's session: three listeners that the
// stream setup opens on the ports it announces, and what arrives on them.
// The mirroring data connection's packets are decrypted and decoded
// (MirroringVideo); the event and audio-over-TCP connections are read and
// their bytes dropped. Only the control connection's peer may connect.
//
// The sockets and the counter-mode stream live on a thread of this stream's
// own, with an event loop, where the video hander is called; the H.264
// decoder works on a queue of its own, where the video-buffer hander is
// called. Everything else is called on the session's (main) thread. Owned
// by its session; destruction closes it.
class MirroringStream
{
public:
    // The session's listeners: `tcp_eventSocket`, `tcp_dataSocket` and
    // `tcp_a_dataSocket`.
    enum class Listener { Event, Data, AudioData };

    // (the packet's payload, decrypted for video; its type)
    using VideoHander = std::function<void(const QByteArray& payload, int32_t type)>;
    // (a decoded picture, never null; when its packet arrived, in
    // steadySeconds())
    using VideoBufferHander =
        std::function<void(const platform::media::PixelBufferPtr& pixelBuffer, double arrivedAt)>;

    // Starts the stream's thread; connections are taken from `peer` only.
    explicit MirroringStream(const QHostAddress& peer);
    ~MirroringStream();
    MirroringStream(const MirroringStream&) = delete;
    MirroringStream& operator=(const MirroringStream&) = delete;

    // Listens for `listener` on `port` (0: one the system picks) on every
    // local address, in place of any listener or connection it had: false,
    // with the system's reason in `error`, when the port cannot be had.
    bool listen(Listener listener, uint16_t port, QString* error = nullptr);
    // Whether `listener` listens, or has taken its connection (the event
    // listener gives way to the first event connection it accepts).
    bool hasSocket(Listener listener) const;
    // The port of `listener`, 0 when it has none.
    uint16_t localPort(Listener listener) const;

    // Restarts the counter-mode stream that decrypts video payloads with
    // this key and initial counter block.
    void g_aes_crt_setkey(const std::array<uint8_t, 16>& key, const std::array<uint8_t, 16>& iv);

    // Both may be set or cleared at any time; a call under way when a hander
    // is cleared still completes.
    void setVideoHander(VideoHander hander);
    void setVideoBufferHander(VideoBufferHander hander);

    // Closes every listener and connection and drops the decoder, on the
    // stream's thread, and ends that thread. Repeating it does nothing.
    void close();

private:
    struct Handers;

    std::shared_ptr<Handers> m_handers;
    std::unique_ptr<QThread> m_thread;
    // Lives on m_thread; deleted there by close().
    MirroringConnections* m_connections = nullptr;
    std::array<uint16_t, 3> m_ports{};
};

} // namespace app
