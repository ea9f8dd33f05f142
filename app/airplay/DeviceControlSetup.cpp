// The session's SETUP: it checks that the sender may have streams, takes the
// session key, opens the stream sockets on counter ports, derives the stream
// keys, starts the RTP audio session and answers with the ports.

#include "app/airplay/DeviceControl.h"

#include "app/airplay/AirDevice.h"
#include "app/airplay/AirplayLogging.h"
#include "app/airplay/AudioStreamFormat.h"
#include "app/airplay/AudioStreamSockets.h"
#include "app/airplay/MirroringStream.h"
#include "app/airplay/OMAirplayManager.h"
#include "app/airplay/PeerAddress.h"
#include "app/airplay/RSATools.h"
#include "app/airplay/MessageHeaders.h"
#include "app/airplay/ReceivedMessage.h"
#include "app/airplay/SessionKeyUnwrapper.h"
#include "app/airplay/SessionReplies.h"
#include "app/airplay/StreamKeys.h"
#include "app/airplay/StreamPortCounter.h"
#include "app/airplay/TransportHeader.h"
#include "platform/foundation/PropertyList.h"

#include <QTcpSocket>

#include <cstdio>
#include <limits>

namespace app {

namespace {

const QString kPorts[] = {QStringLiteral("dataPort"), QStringLiteral("controlPort"), QStringLiteral("eventPort"),
                          QStringLiteral("timingPort")};
enum PortKey { DataPort, ControlPort, EventPort, TimingPort };
// Senders before this version take the event port from the audio reply.
constexpr double kEventPortInAudioReplyBefore = 230.0;

// The sender's software version from "AirPlay/<version>"; 0 without one.
double sourceVersion(const QString& userAgent)
{
    return ReceivedMessage::doubleValue(QString(userAgent).remove(QStringLiteral("AirPlay/")));
}

QByteArray binaryPropertyList(const QVariantMap& root)
{
    return platform::PropertyList::toData(root, platform::PropertyList::Format::Binary);
}


void printSocketFailure(const char* format, const QString& reason)
{
    std::printf("\n");
    std::printf(format, reason.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

DeviceControl::DeviceControl()
{
    m_callbacks.context = this;
    m_callbacks.audio_process = &DeviceControl::forwardPcm;
}

void DeviceControl::forwardPcm(void* context, const std::uint8_t* pcm, int length, unsigned int count, double time)
{
    auto* self = static_cast<DeviceControl*>(context);
    const AudioHander hander = self->m_streamHanders.with([](StreamHanders& handers) { return handers.audio; });
    if (hander)
        hander(self, QByteArray(reinterpret_cast<const char*>(pcm), length), int(count), time);
}

void DeviceControl::answerWithoutServer(const QByteArray& message, QVariantMap headers, const QByteArray& body)
{
    if (!m_device)
        return;
    headers.insert(QStringLiteral("Date"), AirData::dateString());
    headers.insert(QStringLiteral("CSeq"), ReceivedMessage::sequenceNumber(message));
    AirData reply;
    reply.setData(AirData::responseHeadForRequest(AirData::kOKStatusLine, headers) + body);
    m_device->sendData(reply);
}

void DeviceControl::setup(const QByteArray& message)
{
    if (!m_device)
        return;
    const ReceivedMessage::Headers headers = ReceivedMessage::info(message);
    const double version = sourceVersion(headers.value(QStringLiteral("User-Agent")));
    const bool isPropertyList = headers.value(MessageHeader::kContentType) == MessageHeader::kBinaryPlistType;
    const SetupRequest request =
        isPropertyList ? SetupRequest::fromBody(ReceivedMessage::contentData(message).value_or(QByteArray()))
                       : SetupRequest();
    pair_data_s& record = m_device->rsaTools().pari_Data();
    // Nothing opens for a sender that has not verified its pairing, nor a
    // stream for one without the session key.
    if (record.verified) {
        if (request.model)
            m_device->setModel(*request.model);
        // Only a name makes a device (the lists show no entry without one),
        // and the first stays: the lists keep showing what they showed.
        if (m_device->name().isEmpty() && request.name && !request.name->trimmed().isEmpty()) {
            m_device->setName(*request.name);
            if (OMAirplayManager* manager = m_device->manager())
                manager->listSender(m_device.get());
        }
        takeSessionKey(request, record);
    }
    if (!record.verified || (request.streams == SetupRequest::Streams::Listed && !record.has_stream_key)) {
        qCWarning(lcAirplay) << "A SETUP is refused: the sender has not verified its pairing or brought no key";
        m_device->sendData(AirData::replyWithStatus(AirData::kForbiddenStatusLine,
                                                    ReceivedMessage::sequenceNumber(message), {{MessageHeader::kContentLength, 0}}));
        return;
    }
    openStreamSockets();
    if (!isPropertyList) {
        transportSetup(message);
        return;
    }
    switch (request.streams) {
    case SetupRequest::Streams::Absent:
        sessionSetup(message, request);
        return;
    case SetupRequest::Streams::Empty:
        answerWithoutServer(message, {{MessageHeader::kContentLength, 0}, {MessageHeader::kSession, QStringLiteral("1")},
                                      {MessageHeader::kAudioJackStatus, MessageHeader::kJackConnected}});
        return;
    case SetupRequest::Streams::Listed:
        streamSetup(message, request, version);
        return;
    }
}

void DeviceControl::takeSessionKey(const SetupRequest& request, pair_data_s& record)
{
    // The streams' initialisation vector is 16 bytes; any other "eiv" sets nothing.
    if (!request.ekey || !request.eiv || request.eiv->size() != int(record.stream_iv.size()))
        return;
    const std::optional<pair_data_s::Key16> key = SessionKeyUnwrapper::fromUserDefaults()->sessionKey(*request.ekey);
    if (!key) {
        qCWarning(lcAirplay) << "The sender's session key cannot be unwrapped: its streams are refused";
        return;
    }
    std::copy(request.eiv->begin(), request.eiv->end(), record.stream_iv.begin());
    record.stream_key = *key;
    const bool announced = record.has_stream_key;
    record.has_stream_key = true;
    if (!announced && m_connectHander)
        m_connectHander(this, true);
}

void DeviceControl::sessionSetup(const QByteArray& message, const SetupRequest& request)
{
    const QString transport = ReceivedMessage::info(message).value(MessageHeader::kTransport);
    quint16 timingPort = 0;
    if (!transport.isEmpty()) {
        timingPort = TransportHeader::parse(transport).timingPort;
    } else {
        m_deviceInfo = request.dictionary;
        timingPort = request.timingPort.value_or(0);
    }
    replaceTimingSocket(timingPort);
    answerWithoutServer(message, {{MessageHeader::kContentLength, 0}});
}

void DeviceControl::streamSetup(const QByteArray& message, const SetupRequest& request, double version)
{
    pair_data_s& record = m_device->rsaTools().pari_Data();
    const SetupRequest::Stream& stream = request.firstStream;
    if (stream.type == kMirroringType && stream.streamConnectionID) {
        const StreamKeys::CipherKey key = StreamKeys::mirroringKey(record, version, *stream.streamConnectionID);
        m_mirroring->g_aes_crt_setkey(key.key, key.iv);
    } else if (stream.type == kAudioType) {
        record.audio_key = StreamKeys::audioKey(record, version);
        record.audio_iv = record.stream_iv;
    }
    openMissingListeners();

    QByteArray body;
    QVariantMap headers{{MessageHeader::kContentType, MessageHeader::kBinaryPlistType}};
    if (stream.type == kAudioType) {
        startAudioStream(stream, record);
        body = audioReply(version);
        headers.insert(MessageHeader::kSession, QStringLiteral("1"));
        headers.insert(MessageHeader::kAudioJackStatus, MessageHeader::kJackConnected);
    } else if (stream.type == kMirroringType) {
        body = mirroringReply();
    } else {
        answerWithoutServer(message, {{MessageHeader::kContentLength, 0}});
        return;
    }
    headers.insert(MessageHeader::kContentLength, body.size());
    answer(message, headers, body);
}

void DeviceControl::transportSetup(const QByteArray& message)
{
    const TransportHeader transport = TransportHeader::parse(ReceivedMessage::info(message).value(MessageHeader::kTransport));
    replaceTimingSocket(transport.timingPort);
    QString reply;
    if (transport.isTcp) {
        m_audio->connectControlSocket(transport.controlPort);
        reply = QStringLiteral("RTP/AVP/TCP; unicast; interleaved=0-1; mode=record; server_port=%1")
                    .arg(m_mirroring->localPort(MirroringStream::Listener::AudioData));
    } else {
        if (transport.controlPort != 0 && m_audio->controlRemotePort() != transport.controlPort)
            m_audio->connectControlSocket(transport.controlPort);
        reply = QStringLiteral("RTP/AVP/UDP; unicast; mode=record; timing_port=%1; events; control_port=%2; "
                               "server_port=%3")
                    .arg(m_audio->timingPort())
                    .arg(m_audio->controlPort())
                    .arg(m_audio->dataPort());
    }
    answerWithoutServer(message, {{MessageHeader::kContentLength, 0},
                                  {MessageHeader::kSession, QStringLiteral("1")},
                                  {MessageHeader::kAudioJackStatus, QStringLiteral("Connected")},
                                  {MessageHeader::kTransport, reply}});
}

void DeviceControl::openStreamSockets()
{
    if (!m_mirroring) {
        const QHostAddress peer = plainAddress(m_device->socket()->peerAddress());
        m_mirroring = std::make_unique<MirroringStream>(peer);
        m_mirroring->setVideoHander([this](const QByteArray& payload, std::int32_t type) {
            const VideoHander hander = m_streamHanders.with([](StreamHanders& handers) { return handers.video; });
            if (hander)
                hander(this, payload, type);
        });
        m_mirroring->setVideoBufferHander([this](const platform::media::PixelBufferPtr& buffer, double arrivedAt) {
            const VideoBufferHander hander =
                m_streamHanders.with([](StreamHanders& handers) { return handers.videoBuffer; });
            if (hander)
                hander(this, buffer, arrivedAt);
        });
        m_audio = std::make_unique<AudioStreamSockets>(peer);
    }
    openMissingListeners();
    if (m_audio->dataPort() == 0)
        m_audio->bindDataSocket(StreamPortCounter::nextPort());
}

void DeviceControl::openMissingListeners()
{
    for (const MirroringStream::Listener listener : {MirroringStream::Listener::Event, MirroringStream::Listener::Data,
                                                     MirroringStream::Listener::AudioData}) {
        if (m_mirroring->hasSocket(listener))
            continue;
        QString error;
        if (!m_mirroring->listen(listener, StreamPortCounter::nextPort(), &error))
            printSocketFailure("Bind TCP Port Fail:%s", error);
    }
}

void DeviceControl::replaceTimingSocket(quint16 port)
{
    // Replaced also for the same port: the sender may have made a new one.
    m_audio->connectTimingSocket(port);
}

void DeviceControl::startAudioStream(const SetupRequest::Stream& stream, const pair_data_s& record)
{
    const quint16 controlPort = stream.controlPort;
    if (controlPort != 0 && m_audio->controlRemotePort() != controlPort)
        m_audio->connectControlSocket(controlPort);
    const QString host = plainAddress(m_device->socket()->peerAddress()).toString();
    const QByteArray remote = host.contains(QLatin1Char('.')) ? ("IN IP4 " + host).toLatin1() : QByteArray();
    const AudioStreamFormat format = AudioStreamFormat::forAudioFormat(stream.audioFormat).value_or(AudioStreamFormat());
    m_audio->stopRtpSession();
    const std::optional<raop_audio_config> config =
        m_audio->startRtpSession(m_callbacks, remote.constData(), format.rtpmap.constData(), format.fmtp.constData(),
                                 record.audio_key.data(), record.audio_iv.data(), controlPort);
    if (!config)
        return;
    // The packets' own frame count, which the live sound's clock relies on.
    m_aFrameSize = float(config->frame_length);
    m_aBits = config->bit_depth;
    m_aChannels = config->channels;
    m_aSamplerate = float(config->sample_rate);
    m_audioDidConnect = true;
    if (m_audioConnectHander)
        m_audioConnectHander(this, true, std::int32_t(config->frame_length), config->bit_depth, config->channels,
                             std::int32_t(config->sample_rate));
}

void DeviceControl::endAudioStream()
{
    if (!m_audio || !m_audio->hasRtpSession())
        return;
    m_audioDidConnect = false;
    if (m_audioConnectHander)
        m_audioConnectHander(this, false, 0, 0, 0, 0);
    m_audio->stopRtpSession();
}

void DeviceControl::flushAudio(qint64 nextSequenceNumber)
{
    if (m_audio && m_audio->hasRtpSession())
        m_audio->flushRtpSession(int(std::clamp<qint64>(nextSequenceNumber, std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max())));
}

void DeviceControl::closeStreams()
{
    if (m_mirroring)
        m_mirroring->close();
    if (m_audio)
        m_audio->close();
    m_mirroring.reset();
    m_audio.reset();
    m_audioDidConnect = false;
}

QByteArray DeviceControl::audioReply(double version) const
{
    QVariantMap root{{kPorts[TimingPort], int(m_audio->timingPort())},
                     {QStringLiteral("streams"),
                      QVariantList{QVariantMap{{kPorts[DataPort], int(m_audio->dataPort())},
                                               {kPorts[ControlPort], int(m_audio->controlPort())},
                                               {QStringLiteral("type"), qlonglong(kAudioType)}}}}};
    // Older senders also take the event port from here.
    if (version < kEventPortInAudioReplyBefore)
        root.insert(kPorts[EventPort], int(m_mirroring->localPort(MirroringStream::Listener::Event)));
    return binaryPropertyList(root);
}

QByteArray DeviceControl::mirroringReply() const
{
    return binaryPropertyList(
        {{kPorts[EventPort], int(m_mirroring->localPort(MirroringStream::Listener::Event))},
         {kPorts[TimingPort], int(m_audio->timingPort())},
         {QStringLiteral("streams"),
          QVariantList{QVariantMap{{kPorts[DataPort], int(m_mirroring->localPort(MirroringStream::Listener::Data))},
                                   {QStringLiteral("type"), qlonglong(kMirroringType)}}}}});
}

} // namespace app
