#include "app/airplay/DeviceControl.h"

#include "app/airplay/AirDevice.h"
#include "app/airplay/AudioStreamSockets.h"
#include "app/airplay/MessageHeaders.h"
#include "app/airplay/MirroringStream.h"
#include "app/airplay/PeerAddress.h"
#include "app/airplay/ReceivedMessage.h"
#include "app/airplay/SessionParameters.h"
#include "app/airplay/SessionReplies.h"
#include "app/airplay/SessionRoute.h"
#include "platform/foundation/PropertyList.h"

#include <QTcpSocket>

namespace app {

namespace {

QByteArray bodyOf(const QByteArray& message)
{
    return ReceivedMessage::contentData(message).value_or(QByteArray());
}

// A body that is no property list reads as an empty dictionary.
QVariantMap propertyListOf(const QByteArray& message)
{
    return platform::PropertyList::fromData(bodyOf(message)).toMap();
}

} // namespace

std::shared_ptr<DeviceControl> DeviceControl::deviceControlWithDevice(const std::shared_ptr<AirDevice>& device)
{
    std::shared_ptr<DeviceControl> control(new DeviceControl);
    control->setDevice(device);
    device->setDeviceControl(control);
    return control;
}

DeviceControl::~DeviceControl()
{
    close();
}

void DeviceControl::setDevice(const std::shared_ptr<AirDevice>& device)
{
    m_device = device;
    if (m_device)
        m_device->setDelegate(weak_from_this());
}

void DeviceControl::setVideoHander(VideoHander hander)
{
    m_streamHanders.with([&](StreamHanders& handers) { handers.video = std::move(hander); });
}

void DeviceControl::setVideoBufferHander(VideoBufferHander hander)
{
    m_streamHanders.with([&](StreamHanders& handers) { handers.videoBuffer = std::move(hander); });
}

void DeviceControl::setAudioHander(AudioHander hander)
{
    m_streamHanders.with([&](StreamHanders& handers) { handers.audio = std::move(hander); });
}

void DeviceControl::deviceDidReceivedData(AirDevice*, const QByteArray& message, qint64)
{
    switch (sessionRouteForRequestLine(ReceivedMessage::headString(message))) {
    case SessionRoute::Setup:
        setup(message);
        return;
    case SessionRoute::GetParameter:
        getParameter(message);
        return;
    case SessionRoute::Record:
        answer(message, {{QStringLiteral("Audio-Latency"), QStringLiteral("441")}, {MessageHeader::kAudioJackStatus, MessageHeader::kJackConnected}});
        return;
    case SessionRoute::Play:
        play(message);
        return;
    case SessionRoute::Reverse:
        if (m_photoDataHander)
            m_photoDataHander(this, bodyOf(message));
        answer(message, {{MessageHeader::kContentLength, 0}});
        return;
    case SessionRoute::SetParameter:
        setParameter(message);
        return;
    case SessionRoute::Teardown:
        teardown(message);
        return;
    case SessionRoute::Flush:
        flush(message);
        return;
    case SessionRoute::SetProperty:
        accessLog(message);
        return;
    case SessionRoute::GetProperty: {
        const QByteArray body = SessionReplies::noError();
        answer(message, {{MessageHeader::kContentLength, body.size()}, {MessageHeader::kContentType, MessageHeader::kBinaryPlistType}}, body);
        return;
    }
    case SessionRoute::Photo:
    case SessionRoute::Announce:
    case SessionRoute::Other:
        answer(message, {{MessageHeader::kContentLength, 0}});
        return;
    }
}

void DeviceControl::answer(const QByteArray& message, QVariantMap headers, const QByteArray& body)
{
    if (m_device)
        m_device->sendData(AirData::okReply(ReceivedMessage::sequenceNumber(message), std::move(headers), body));
}

void DeviceControl::getParameter(const QByteArray& message)
{
    const QByteArray body = SessionParameters::getParameterReply(bodyOf(message));
    answer(message,
           {{MessageHeader::kContentType, ReceivedMessage::info(message).value(MessageHeader::kContentType)},
            {MessageHeader::kContentLength, body.size()},
            {MessageHeader::kAudioJackStatus, MessageHeader::kJackConnected}},
           body);
}

void DeviceControl::play(const QByteArray& message)
{
    const QVariant location = propertyListOf(message).value(QStringLiteral("Content-Location"));
    if (location.typeId() == QMetaType::QString)
        m_contentLocation = location.toString();
    answer(message, {{MessageHeader::kContentLength, 0}});
}

void DeviceControl::setParameter(const QByteArray& message)
{
    const QString type = ReceivedMessage::info(message).value(MessageHeader::kContentType);
    const QByteArray body = bodyOf(message);
    if (m_setParamsHander) {
        if (type == QLatin1String("text/parameters")) {
            for (const SetParamsInfo& info : SessionParameters::textParameters(body)) {
                if (info.kind == SetParamsInfo::Volume)
                    setVolume(info.volume);
                // The owner may clear its callback from inside it.
                if (m_setParamsHander)
                    m_setParamsHander(this, info);
            }
        } else if (type.startsWith(QLatin1String("application/x-dmap-tagged")) ||
                   type.startsWith(QLatin1String("image/"))) {
            SetParamsInfo info;
            info.kind = type.startsWith(QLatin1String("image/")) ? SetParamsInfo::Artwork : SetParamsInfo::Metadata;
            info.length = std::int32_t(body.size());
            info.bytes = body.constData();
            m_setParamsHander(this, info);
        }
    }
    answer(message, {{MessageHeader::kAudioJackStatus, MessageHeader::kJackConnected}});
}

void DeviceControl::teardown(const QByteArray& message)
{
    const QVariantList streams = propertyListOf(message).value(QStringLiteral("streams")).toList();
    if (!streams.isEmpty() && streams.constFirst().toMap().value(QStringLiteral("type")).toLongLong() == kAudioType)
        endAudioStream();
    answer(message, {{MessageHeader::kContentLength, 0}});
}

void DeviceControl::flush(const QByteArray& message)
{
    flushAudio(SessionParameters::flushSequenceNumber(ReceivedMessage::info(message).value(QStringLiteral("RTP-Info"))));
    answer(message, {{MessageHeader::kContentLength, 0}, {QStringLiteral("RTP-Info"), QStringLiteral("rtptime=1147914212")}});
}

void DeviceControl::accessLog(const QByteArray& message)
{
    // This receiver's address as the sender reached it, when that is IPv4.
    const QHostAddress local =
        plainAddress(m_device && m_device->socket() ? m_device->socket()->localAddress() : QHostAddress());
    const QHostAddress server = local.protocol() == QAbstractSocket::IPv4Protocol ? local : QHostAddress(quint32(0));
    const QByteArray body = SessionReplies::accessLog(m_contentLocation, server.toString());
    answer(message, {{MessageHeader::kContentLength, body.size()}, {MessageHeader::kContentType, MessageHeader::kBinaryPlistType}}, body);
}

void DeviceControl::deviceDidDisconnectWithError(AirDevice*, const std::optional<platform::Error>&)
{
    // The connection has left the manager's lists and told its delegate.
    close();
    if (m_connectHander)
        m_connectHander(this, false);
}

void DeviceControl::close()
{
    closeStreams();
    if (!m_device)
        return;
    // The device keeps this session until it goes itself.
    const std::shared_ptr<AirDevice> device = std::move(m_device);
    device->close();
}

} // namespace app
