#include "ReceiverFixture.h"

#include "app/airplay/HexBytes.h"
#include "app/airplay/RSATools.h"
#include "app/airplay/SessionKeyUnwrapper.h"
#include "app/airplay/SteadySeconds.h"
#include "platform/foundation/UserDefaults.h"

#include "support/ListeningSockets.h"

#include <QMutex>
#include <QRegularExpression>
#include <QSet>

namespace {

using airplaytest::ReceiverTest;
using airplaytest::SenderRun;

const QString kTestKey = QStringLiteral("000102030405060708090a0b0c0d0e0f");

QList<quint16> portsOf(const QList<vdtest::ListeningSocket>& sockets)
{
    QList<quint16> ports;
    for (const vdtest::ListeningSocket& socket : sockets)
        ports << socket.port;
    return ports;
}

QStringList withTestKey(const QStringList& steps)
{
    return QStringList{"--test-key", kTestKey} + steps;
}

// What the session told its callbacks.
struct SessionEvents
{
    struct AudioConnect
    {
        bool connected;
        std::int32_t frames, bits, channels, rate;
    };
    QList<AudioConnect> audioConnects;
    // Written on the streams' threads.
    QMutex lock;
    QList<std::pair<QByteArray, std::int32_t>> packets;
    QList<QSize> pictures;
    QByteArray pcm;

    void watch(app::DeviceControl* session)
    {
        session->setAudioConnectHander([this](app::DeviceControl*, bool connected, std::int32_t frames,
                                              std::int32_t bits, std::int32_t channels, std::int32_t rate) {
            audioConnects.append({connected, frames, bits, channels, rate});
        });
        session->setVideoHander([this](app::DeviceControl*, const QByteArray& payload, std::int32_t type) {
            const QMutexLocker locked(&lock);
            packets.append({payload, type});
        });
        session->setVideoBufferHander([this](app::DeviceControl*, const platform::media::PixelBufferPtr& buffer, double) {
            const QMutexLocker locked(&lock);
            pictures.append(QSize(buffer->width(), buffer->height()));
        });
        session->setAudioHander([this](app::DeviceControl*, const QByteArray& block, int count, double time) {
            EXPECT_EQ(count, 1);
            // Stamped when its datagram arrived, which was before now.
            EXPECT_GT(time, 0.0);
            EXPECT_LE(time, app::steadySeconds());
            const QMutexLocker locked(&lock);
            pcm += block;
        });
    }
    template <typename F>
    auto locked(F read)
    {
        const QMutexLocker hold(&lock);
        return read();
    }
    qsizetype packetCount()
    {
        const QMutexLocker locked(&lock);
        return packets.size();
    }
};

// The payload the stand-in sender puts into a mirroring packet.
QByteArray senderPayload(int length)
{
    QByteArray payload(length, '\0');
    for (int i = 0; i < length; ++i)
        payload[i] = char(i % 251);
    return payload;
}

class SessionSetupTest : public ReceiverTest
{
protected:
    void SetUp() override
    {
        ReceiverTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        platform::UserDefaults::standardUserDefaults().setObject(kTestKey, app::SessionKeyUnwrapper::kTestKeyWrapKey);
        watcher.sessionMade = [this](app::DeviceControl* session) { events.watch(session); };
    }

    SessionEvents events;
};

// Nothing opens before pair-verify, and no stream before the session key;
// a sender becomes a device once a SETUP after its pairing names it.
TEST_F(SessionSetupTest, RefusesSetupBeforePairingAndStreamsBeforeTheKey)
{
    SenderRun unpaired(manager()->port(), {"setup-session", "setup-mirror", "setup-transport:udp", "sleep:1000"});
    ASSERT_TRUE(vdtest::waitUntil([&] { return !unpaired.line("setup-transport").isEmpty(); }, 30000))
        << unpaired.output();
    for (const char* step : {"setup-session", "setup-mirror", "setup-transport"})
        EXPECT_EQ(unpaired.line(step).value("status"), "403") << step << "\n" << unpaired.output();
    EXPECT_EQ(portsOf(vdtest::listeningTcpSockets()), QList<quint16>{app::OMAirplayManager::kFirstPort});
    EXPECT_TRUE(vdtest::udpSockets().isEmpty());
    ASSERT_TRUE(unpaired.finish());
    EXPECT_TRUE(watcher.connected.isEmpty()) << "the name of an unpaired sender makes no device";

    // Paired, but without a key the receiver can unwrap: the session opens,
    // no stream.
    SenderRun keyless(manager()->port(),
                      {"pair-setup", "pair-verify", "setup-mirror", "setup-audio", "setup-session", "setup-mirror"});
    ASSERT_TRUE(keyless.finish()) << keyless.output();
    EXPECT_EQ(keyless.line("setup-mirror").value("status"), "403");
    EXPECT_EQ(keyless.line("setup-audio").value("status"), "403");
    EXPECT_EQ(keyless.line("setup-session").value("status"), "200");
    EXPECT_EQ(keyless.line("setup-mirror", 1).value("status"), "403");
    ASSERT_EQ(watcher.connected.size(), 1);
    EXPECT_EQ(watcher.connected.front(), watcher.accepted.back());
    EXPECT_TRUE(vdtest::waitUntil([&] { return watcher.departed == watcher.connected; }));
}

// The key unwrapped, every stream is set up and its keys equal the sender's,
// whatever the sender's version; TEARDOWN ends only the audio stream.
TEST_F(SessionSetupTest, SetsUpStreamsWithTheWrappedKey)
{
    for (const QString version : {"220.68", "250", "366.0"}) {
        SCOPED_TRACE(version.toStdString());
        events.audioConnects.clear();
        events.packets.clear();
        SenderRun sender(manager()->port(),
                         withTestKey({"pair-setup", "pair-verify", "user-agent:AirPlay/" + version, "setup-session:Anna",
                                      "setup-mirror:7", "setup-audio:262144:0", "mirror-packet:0:20",
                                      "mirror-packet:2:8", "mirror-packet:0:30", "record", "teardown:110",
                                      "teardown:96", "sleep:1000"}));
        ASSERT_TRUE(holdsConnections(1));
        const std::shared_ptr<app::AirDevice> device = manager()->controlConnections().front();
        ASSERT_TRUE(vdtest::waitUntil([&] { return !sender.line("setup-audio").isEmpty(); }, 30000))
            << sender.output();
        EXPECT_EQ(device->name(), "Anna");
        EXPECT_EQ(device->model(), "iPhone14,2");
        EXPECT_TRUE(watcher.connected.contains(device.get()));
        EXPECT_EQ(manager()->connectClients(), QList<std::shared_ptr<app::AirDevice>>{device});
        const QString audioKey = QString::fromLatin1(app::hex_encode_lower(
            QByteArray(reinterpret_cast<const char*>(device->rsaTools().pari_Data().audio_key.data()), 16)));
        EXPECT_EQ(sender.line("setup-audio").value("key"), audioKey);

        ASSERT_TRUE(sender.finish()) << sender.output();
        EXPECT_EQ(sender.exitCode(), 0) << sender.output();
        const auto mirror = sender.line("setup-mirror");
        EXPECT_EQ(mirror.value("status"), "200");
        EXPECT_EQ(mirror.value("headers"), "CSeq,Content-Length,Content-Type,Date,Server");
        for (const char* port : {"eventPort", "timingPort", "dataPort"})
            EXPECT_NE(mirror.value(port).toInt(), 0) << port;
        const auto audio = sender.line("setup-audio");
        EXPECT_EQ(audio.value("headers"),
                  "Audio-Jack-Status,CSeq,Content-Length,Content-Type,Date,Server,Session");
        EXPECT_NE(audio.value("dataPort").toInt(), 0);
        EXPECT_EQ(audio.value("controlPort"), "0") << "the sender named none";
        EXPECT_EQ(audio.value("timingPort"), mirror.value("timingPort"));
        EXPECT_EQ(audio.value("eventPort"), version == "220.68" ? mirror.value("eventPort") : "none");
        EXPECT_EQ(sender.line("setup-session").value("headers"), "CSeq,Content-Length,Date");

        // The mirroring key decrypts what the sender encrypted, across packets.
        ASSERT_TRUE(vdtest::waitUntil([&] { return events.packetCount() == 3; }));
        EXPECT_EQ(events.packets[0], std::make_pair(senderPayload(20), 0));
        EXPECT_EQ(events.packets[1], std::make_pair(senderPayload(8), 2));
        EXPECT_EQ(events.packets[2], std::make_pair(senderPayload(30), 0));

        // Apple Lossless packets hold 352 frames; only the audio TEARDOWN ends it.
        ASSERT_EQ(events.audioConnects.size(), 2);
        EXPECT_TRUE(events.audioConnects[0].connected);
        EXPECT_EQ((std::array{events.audioConnects[0].frames, events.audioConnects[0].bits,
                              events.audioConnects[0].channels, events.audioConnects[0].rate}),
                  (std::array{352, 16, 2, 44100}));
        EXPECT_FALSE(events.audioConnects[1].connected);
        EXPECT_EQ(events.audioConnects[1].frames, 0);
        EXPECT_EQ(sender.line("record").value("status"), "200");
        EXPECT_TRUE(holdsConnections(0));
    }
}

// An audio format the receiver does not play answers as usual and starts nothing.
TEST_F(SessionSetupTest, AnUnplayedAudioFormatStartsNoStream)
{
    SenderRun sender(manager()->port(), withTestKey({"pair-setup", "pair-verify", "setup-session",
                                                     "setup-audio:4194304:0", "setup-audio:7:0", "teardown:96"}));
    ASSERT_TRUE(sender.finish()) << sender.output();
    EXPECT_EQ(sender.line("setup-audio").value("status"), "200");
    EXPECT_NE(sender.line("setup-audio").value("dataPort").toInt(), 0);
    EXPECT_EQ(sender.line("setup-audio", 1).value("status"), "200");
    EXPECT_TRUE(events.audioConnects.isEmpty());
}

// An older sender's SETUP names its ports in a "Transport" header.
TEST_F(SessionSetupTest, AnswersTheTransportHeaderOfOlderSenders)
{
    SenderRun sender(manager()->port(),
                     withTestKey({"pair-setup", "pair-verify", "setup-transport:udp", "setup-transport:tcp"}));
    ASSERT_TRUE(sender.finish()) << sender.output();
    const auto udp = sender.line("setup-transport");
    EXPECT_EQ(udp.value("headers"), "Audio-Jack-Status,CSeq,Content-Length,Date,Session,Transport");
    const QRegularExpression udpReply(
        "^RTP/AVP/UDP;_unicast;_mode=record;_timing_port=(\\d+);_events;_control_port=(\\d+);_server_port=(\\d+)$");
    const QRegularExpressionMatch ports = udpReply.match(udp.value("transport"));
    ASSERT_TRUE(ports.hasMatch()) << udp.value("transport").toStdString();
    for (int i = 1; i <= 3; ++i)
        EXPECT_NE(ports.captured(i).toInt(), 0) << i;
    EXPECT_TRUE(QRegularExpression("^RTP/AVP/TCP;_unicast;_interleaved=0-1;_mode=record;_server_port=[1-9]\\d*$")
                    .match(sender.line("setup-transport", 1).value("transport"))
                    .hasMatch())
        << sender.output();
}

// Two senders at once: each its own session, keys and ports.
TEST_F(SessionSetupTest, TwoSendersAtOnce)
{
    const QStringList steps = withTestKey({"pair-setup", "pair-verify", "setup-session", "setup-mirror",
                                           "setup-audio:262144:0", "mirror-packet:0:40", "sleep:1500"});
    SenderRun first(manager()->port(), steps);
    SenderRun second(manager()->port(), steps);
    ASSERT_TRUE(first.finish()) << first.output();
    ASSERT_TRUE(second.finish()) << second.output();
    EXPECT_EQ(watcher.connected.size(), 2);
    // Each device's coming and going is told once, its removal from the
    // lists a while after its end included.
    ASSERT_TRUE(vdtest::waitForMainQueueDelay(app::AirDevice::kRemovalDelay));
    EXPECT_EQ(QSet<app::AirDevice*>(watcher.departed.begin(), watcher.departed.end()),
              QSet<app::AirDevice*>(watcher.connected.begin(), watcher.connected.end()));
    EXPECT_EQ(watcher.departed.size(), 2);
    EXPECT_NE(first.line("setup-mirror").value("dataPort"), second.line("setup-mirror").value("dataPort"));
    EXPECT_NE(first.line("setup-audio").value("dataPort"), second.line("setup-audio").value("dataPort"));
    EXPECT_NE(first.line("setup-mirror").value("key"), second.line("setup-mirror").value("key"));
    ASSERT_TRUE(vdtest::waitUntil([&] { return events.packetCount() == 2; }));
    EXPECT_EQ(events.packets[0].first, senderPayload(40));
    EXPECT_EQ(events.packets[1].first, senderPayload(40));
    EXPECT_EQ(events.audioConnects.size(), 2);
}

// Pictures and sound through the whole session: libx264 pictures decode
// into pictures of their size; Apple Lossless packets come out as PCM, and a
// packet left out is asked for again on the sender's control port.
TEST_F(SessionSetupTest, PicturesAndSoundReachTheCallbacks)
{
    SenderRun sender(manager()->port(),
                     withTestKey({"pair-setup", "pair-verify", "setup-session", "setup-mirror", "setup-audio:262144:own",
                                  "mirror-frames:12", "audio-tone:30:5", "sleep:1000"}));
    ASSERT_TRUE(sender.finish(40000)) << sender.output();
    EXPECT_EQ(sender.exitCode(), 0) << sender.output();
    EXPECT_EQ(sender.line("audio-tone").value("resend"), "80d5000000050001") << sender.output();
    ASSERT_TRUE(vdtest::waitUntil([&] { return events.locked([&] { return events.pictures.size(); }) == 12; }))
        << events.locked([&] { return events.pictures.size(); });
    EXPECT_EQ(events.locked([&] { return events.pictures.constFirst(); }), QSize(320, 240));
    const qsizetype packetBytes = 352 * 2 * 2;
    const qsizetype pcmBytes = events.locked([&] { return events.pcm.size(); });
    EXPECT_EQ(pcmBytes % packetBytes, 0);
    EXPECT_GE(pcmBytes, 20 * packetBytes);
}

// This suite's program opens stream sockets first: the first session takes
// the counter's first ports, the next one those after, and a closed session
// leaves only the receiver's listener.
class FirstSessionsTest : public SessionSetupTest
{
};

TEST_F(FirstSessionsTest, TakeTheCountersPortsAndCloseThem)
{
    const QStringList steps = withTestKey({"pair-setup", "pair-verify", "setup-session", "setup-mirror",
                                           "setup-audio:262144:0", "sleep:1500"});
    for (const quint16 first : {quint16(4243), quint16(4247)}) {
        SCOPED_TRACE(first);
        SenderRun sender(manager()->port(), steps);
        ASSERT_TRUE(vdtest::waitUntil([&] { return !sender.line("setup-audio").isEmpty(); }, 30000))
            << sender.output();
        EXPECT_EQ(sender.line("setup-mirror").value("eventPort").toInt(), first);
        EXPECT_EQ(sender.line("setup-mirror").value("dataPort").toInt(), first + 1);
        EXPECT_EQ(sender.line("setup-audio").value("dataPort").toInt(), first + 3);
        EXPECT_EQ(portsOf(vdtest::listeningTcpSockets()),
                  (QList<quint16>{first, quint16(first + 1), quint16(first + 2), app::OMAirplayManager::kFirstPort}));
        // The audio data socket and the one connected to the sender's timing port.
        const QList<vdtest::ListeningSocket> udp = vdtest::udpSockets();
        EXPECT_EQ(udp.size(), 2) << testing::PrintToString(udp);
        EXPECT_TRUE(portsOf(udp).contains(first + 3));

        ASSERT_TRUE(sender.finish());
        ASSERT_TRUE(holdsConnections(0));
        EXPECT_TRUE(vdtest::waitUntil([&] {
            return portsOf(vdtest::listeningTcpSockets()) == QList<quint16>{app::OMAirplayManager::kFirstPort} &&
                   vdtest::udpSockets().isEmpty();
        })) << testing::PrintToString(vdtest::listeningTcpSockets());
    }
}

} // namespace
