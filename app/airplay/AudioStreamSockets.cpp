#include "app/airplay/AudioStreamSockets.h"

#include <QObject>

namespace app {

class AudioPacketReceiver : public QObject
{
};

AudioStreamSockets::AudioStreamSockets(const QHostAddress& peer)
    : m_peer(peer)
{
}

AudioStreamSockets::~AudioStreamSockets()
{
    close();
}

bool AudioStreamSockets::bindDataSocket(quint16)
{
    return false;
}

bool AudioStreamSockets::connectControlSocket(quint16)
{
    return false;
}

bool AudioStreamSockets::connectTimingSocket(quint16)
{
    return false;
}

quint16 AudioStreamSockets::dataPort() const
{
    return 0;
}

quint16 AudioStreamSockets::controlPort() const
{
    return 0;
}

quint16 AudioStreamSockets::timingPort() const
{
    return 0;
}

quint16 AudioStreamSockets::controlRemotePort() const
{
    return 0;
}

quint16 AudioStreamSockets::timingRemotePort() const
{
    return 0;
}

std::optional<raop_audio_config> AudioStreamSockets::startRtpSession(const raop_rtp_callbacks&, const char*,
                                                                     const char*, const char*, const uint8_t*,
                                                                     const uint8_t*, quint16)
{
    return std::nullopt;
}

bool AudioStreamSockets::hasRtpSession() const
{
    return false;
}

void AudioStreamSockets::flushRtpSession(int) {}

void AudioStreamSockets::stopRtpSession() {}

void AudioStreamSockets::close() {}

} // namespace app
