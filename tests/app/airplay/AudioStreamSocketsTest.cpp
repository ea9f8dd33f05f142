#include "app/airplay/AudioStreamSockets.h"

#include "support/NetworkNamespace.h"
#include "support/QtApp.h"
#include "support/airplay/SenderAudio.h"

#include <QUdpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using airplaysender::Bytes;
using airplaysender::SenderAudio;
using app::AudioStreamSockets;

const Bytes kAudioKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const Bytes kAudioIv = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
constexpr int kPacketBytes = airplaysender::kAlacPacketFrames * 4;

// The PCM a session hands out, gathered on the audio thread.
class PcmCollector
{
public:
    app::raop_rtp_callbacks callbacks()
    {
        app::raop_rtp_callbacks callbacks{};
        callbacks.context = this;
        callbacks.audio_process = [](void* context, const uint8_t* pcm, int length, unsigned int, double) {
            auto* self = static_cast<PcmCollector*>(context);
            const std::lock_guard lock(self->m_lock);
            self->m_pcm.insert(self->m_pcm.end(), pcm, pcm + length);
            self->m_blocks.push_back(length);
        };
        return callbacks;
    }
    Bytes pcm() const
    {
        const std::lock_guard lock(m_lock);
        return m_pcm;
    }
    std::vector<int> blocks() const
    {
        const std::lock_guard lock(m_lock);
        return m_blocks;
    }
    bool waitForBytes(size_t size) const
    {
        return vdtest::waitUntil([&] { return pcm().size() >= size; }, 10000);
    }

private:
    mutable std::mutex m_lock;
    Bytes m_pcm;
    std::vector<int> m_blocks;
};

// One sender's audio stream against one session's sockets on 127.0.0.1 (or
// ::1): data port bound, control and timing sockets connected to the
// sender, an Apple Lossless RTP session started.
class AudioStream
{
public:
    AudioStream(const char* peer, quint16 dataPort, bool resends = true, const char* senderHost = nullptr)
        : sockets(QHostAddress(QString::fromLatin1(peer)))
        , sender(senderHost ? senderHost : peer)
    {
        EXPECT_TRUE(sender.error().empty()) << sender.error();
        EXPECT_TRUE(sockets.bindDataSocket(dataPort));
        EXPECT_TRUE(sockets.connectControlSocket(sender.controlPort()));
        EXPECT_TRUE(sockets.connectTimingSocket(quint16(sender.controlPort() + 1)));
        format = sockets.startRtpSession(collector.callbacks(), "IN IP4 127.0.0.1", "96 AppleLossless",
                                         airplaysender::kAlacFmtp, kAudioKey.data(), kAudioIv.data(),
                                         resends ? sender.controlPort() : 0);
    }

    AudioStreamSockets sockets;
    SenderAudio sender;
    PcmCollector collector;
    std::optional<app::raop_audio_config> format;
};

class AudioStreamSocketsTest : public vdtest::NetworkTest
{
};

// Two senders at once, one of them losing packet 7: each gets FFmpeg's own
// decode of its tone, and the lost packet is asked for on the sender's
// control port with the session's first resend number.
TEST_F(AudioStreamSocketsTest, ToneArrivesAsFfmpegDecodesIt)
{
    AudioStream whole("127.0.0.1", 47001);
    AudioStream lossy("127.0.0.1", 47002);
    ASSERT_TRUE(whole.format && lossy.format);
    EXPECT_EQ(whole.format->frame_length, 352u);
    EXPECT_EQ(whole.format->sample_rate, 44100u);
    EXPECT_EQ(whole.sockets.dataPort(), 47001);
    EXPECT_EQ(whole.sockets.controlRemotePort(), whole.sender.controlPort());
    EXPECT_NE(whole.sockets.controlPort(), 0);
    EXPECT_NE(whole.sockets.timingPort(), 0);

    const airplaysender::AlacStream tone = airplaysender::encodeAlacTone(440, 30);
    EXPECT_EQ(airplaysender::sendAlacTone(whole.sender, 47001, kAudioKey, kAudioIv, 30, -1),
              "packets=30 resend=none");
    EXPECT_EQ(airplaysender::sendAlacTone(lossy.sender, 47002, kAudioKey, kAudioIv, 30, 7),
              "packets=30 resend=80d5000000070001");
    for (const AudioStream* stream : {&whole, &lossy}) {
        ASSERT_TRUE(stream->collector.waitForBytes(tone.pcm.size()));
        EXPECT_TRUE(stream->collector.pcm() == tone.pcm);
    }
}

// Without the sender's control port nothing is asked for: a missing packet
// is silence as soon as the next one comes.
TEST_F(AudioStreamSocketsTest, ControlPortZeroGivesSilenceAtOnce)
{
    AudioStream stream("127.0.0.1", 47003, false);
    ASSERT_TRUE(stream.format);
    const airplaysender::AlacStream tone = airplaysender::encodeAlacTone(440, 6);
    for (int i = 0; i < 6; ++i) {
        if (i != 4) {
            stream.sender.send(47003, airplaysender::rtpAudioPacket(uint16_t(i), 0, 1, tone.packets[size_t(i)],
                                                                    kAudioKey, kAudioIv));
        }
    }
    ASSERT_TRUE(stream.collector.waitForBytes(tone.pcm.size()));
    Bytes expected = tone.pcm;
    std::fill(expected.begin() + 4 * kPacketBytes, expected.begin() + 5 * kPacketBytes, 0);
    EXPECT_TRUE(stream.collector.pcm() == expected);
    EXPECT_FALSE(stream.sender.receive(300));
}

// Datagrams the stream does not take change nothing: under 12 bytes, from
// another address, or after the session stopped. A bare 12-byte header is
// a packet with no sound.
TEST_F(AudioStreamSocketsTest, DropsWhatItDoesNotTake)
{
    AudioStream stream("::1", 47004, true);
    SenderAudio stranger("127.0.0.1");
    ASSERT_TRUE(stream.format);
    const Bytes sound = airplaysender::rtpAudioPacket(
        1, 0, 1, airplaysender::verbatimAlacPacket(std::vector<int16_t>(2 * 352, 300)), kAudioKey, kAudioIv);
    Bytes header = airplaysender::rtpAudioPacket(0, 0, 1, {}, kAudioKey, kAudioIv);
    ASSERT_EQ(header.size(), 12u);

    EXPECT_TRUE(stranger.send(47004, sound));
    EXPECT_TRUE(stream.sender.send(47004, Bytes(header.begin(), header.begin() + 11)));
    EXPECT_TRUE(stream.sender.send(47004, header));
    EXPECT_TRUE(stream.sender.send(47004, sound));
    ASSERT_TRUE(stream.collector.waitForBytes(kPacketBytes));
    EXPECT_EQ(stream.collector.blocks(), (std::vector<int>{0, kPacketBytes}));

    stream.sockets.stopRtpSession();
    EXPECT_FALSE(stream.sockets.hasRtpSession());
    header[3] = 2;
    EXPECT_TRUE(stream.sender.send(47004, header));
    vdtest::waitUntil([] { return false; }, 200);
    EXPECT_EQ(stream.collector.blocks().size(), 2u);
}

// Closed, the stream holds no port and its thread is gone.
TEST_F(AudioStreamSocketsTest, CloseLetsGoOfItsPorts)
{
    AudioStream stream("127.0.0.1", 47005);
    ASSERT_TRUE(stream.format);
    QUdpSocket taken;
    EXPECT_FALSE(taken.bind(QHostAddress::AnyIPv4, 47005));
    stream.sockets.close();
    stream.sockets.close();
    EXPECT_EQ(stream.sockets.dataPort(), 0);
    EXPECT_FALSE(stream.sockets.hasRtpSession());
    EXPECT_TRUE(taken.bind(QHostAddress::AnyIPv4, 47005));
}

} // namespace
