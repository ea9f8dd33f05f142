#pragma once

#include "app/airplay/audio/RaopRtp.h"

#include <QHostAddress>
#include <QThread>

#include <memory>
#include <optional>

namespace app {

class AudioPacketReceiver;

// The sockets of one session's audio stream and its RTP session, on a
// thread of their own with an event loop:
//   udp_dataSocket     bound to a port the caller picks; RTP packets in
//   udp_controlSocket  connected to the sender's control port; resend
//                      requests out, anything received is dropped
//   udp_timingSocket   connected to the sender's timing port; only its
//                      local port matters, anything received is dropped
// Datagrams come only from the control connection's peer: any other
// sender's are dropped, and the connected sockets reach only the peer.
//
// Each data packet goes through the RTP session (its pending events first),
// into its buffer, and out as PCM through the session's callbacks; a packet
// missing at the head of the window is asked for again on the control
// socket (80 D5, the session's resend counter, first sequence number, count;
// 16-bit big-endian each) unless the sender's control port is 0, when it is
// silence at once.
//
// Threads: made, used and destroyed on the main thread (the session
// control). Every call returns once the audio thread has done it, so the RTP
// session is made, flushed and destroyed on the thread that feeds it, and
// nothing of it runs after stopRtpSession() or close() return. The session's
// callbacks run on the audio thread; they must not wait for the main thread,
// nor replace, stop or close what is delivering to them.
// Socket failures are printed on standard output after a line feed.
class AudioStreamSockets
{
public:
    // `peer`: the address of the control connection's sender.
    explicit AudioStreamSockets(const QHostAddress& peer);
    // close().
    ~AudioStreamSockets();

    AudioStreamSockets(const AudioStreamSockets&) = delete;
    AudioStreamSockets& operator=(const AudioStreamSockets&) = delete;

    QHostAddress peer() const { return m_peer; }

    // Binds udp_dataSocket to `port` on every address and starts receiving;
    // false (with "S Bind UDP Port Fail:<reason>") when the port is taken.
    // A data socket that exists already is kept, and gives true.
    bool bindDataSocket(quint16 port);
    // Replaces udp_controlSocket (udp_timingSocket) with a socket connected
    // to the peer's `port`; false, with the failure printed, and no socket
    // when it cannot be made.
    bool connectControlSocket(quint16 port);
    bool connectTimingSocket(quint16 port);

    // Local ports, 0 for a socket that does not exist.
    quint16 dataPort() const;
    quint16 controlPort() const;
    quint16 timingPort() const;
    // The peer's port a connected socket sends to; 0 for none.
    quint16 controlRemotePort() const;
    quint16 timingRemotePort() const;

    // Replaces the RTP session with a new one for that stream, started with
    // the sender's control port and this side's timing and data ports. The
    // new buffer's format, or none (and no session) when the stream's fmtp
    // line or key cannot make one. The texts and keys are copied.
    std::optional<raop_audio_config> startRtpSession(const raop_rtp_callbacks& callbacks, const char* remote,
                                                     const char* rtpmap, const char* fmtp, const uint8_t* aesKey,
                                                     const uint8_t* aesIv, quint16 remoteControlPort);
    bool hasRtpSession() const;
    // Leaves a flush to that sequence number (-1: to none) for the next
    // packet; nothing without a session.
    void flushRtpSession(int nextSequenceNumber);
    // Stops and destroys the RTP session; packets are dropped from then on.
    void stopRtpSession();

    // Destroys the RTP session, closes the three sockets and ends the
    // thread. Repeating it does nothing more.
    void close();

private:
    QHostAddress m_peer;
    QThread m_thread;
    // Lives on m_thread; deleted there.
    AudioPacketReceiver* m_receiver = nullptr;
};

} // namespace app
