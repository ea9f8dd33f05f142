#include "app/airplay/MirroringPacketReader.h"
#include "app/airplay/MirroringStream.h"
#include "app/airplay/SteadySeconds.h"

#include "platform/foundation/Guarded.h"
#include "support/NetworkNamespace.h"
#include "support/QtApp.h"
#include "support/MirrorReference.h"
#include "support/airplay/SenderMirror.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using app::MirroringStream;
using airplaysender::Bytes;

namespace {

const Bytes kSenderKey(16, 0x21);
const Bytes kSenderIv(16, 0x42);

// What a stream's handers were given, on the stream's thread.
struct Seen
{
    std::vector<int32_t> types;
    std::vector<QByteArray> digests;
    std::vector<QSize> sizes;
    std::vector<double> arrivals;
};

class MirroringStreamTest : public vdtest::NetworkTest
{
protected:
    void SetUp() override
    {
        vdtest::NetworkTest::SetUp();
        stream = std::make_unique<MirroringStream>(QHostAddress(QHostAddress::LocalHost));
        stream->setVideoHander([this](const QByteArray&, int32_t type) {
            seen.with([&](Seen& s) { s.types.push_back(type); });
        });
        stream->setVideoBufferHander([this](const platform::media::PixelBufferPtr& picture, double arrivedAt) {
            const QByteArray digest = airplaytest::pictureDigest(picture);
            seen.with([&](Seen& s) {
                s.digests.push_back(digest);
                s.sizes.push_back(picture->size());
                s.arrivals.push_back(arrivedAt);
            });
        });
        std::array<uint8_t, 16> key{};
        std::array<uint8_t, 16> iv{};
        std::copy(kSenderKey.begin(), kSenderKey.end(), key.begin());
        std::copy(kSenderIv.begin(), kSenderIv.end(), iv.begin());
        stream->g_aes_crt_setkey(key, iv);
        ASSERT_TRUE(stream->listen(MirroringStream::Listener::Data, 0));
    }
    void TearDown() override
    {
        stream.reset();
        vdtest::NetworkTest::TearDown();
    }

    uint16_t dataPort() const { return stream->localPort(MirroringStream::Listener::Data); }
    size_t packetCount() { return seen.with([](Seen& s) { return s.types.size(); }); }

    // A connection to `port` from `from`, connected.
    static std::unique_ptr<QTcpSocket> connectFrom(const QHostAddress& from, uint16_t port)
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->bind(from);
        socket->connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(socket->waitForConnected(5000));
        return socket;
    }
    static bool closedByReceiver(QTcpSocket& socket)
    {
        return vdtest::waitUntil([&] {
            socket.waitForReadyRead(10);
            return socket.state() == QAbstractSocket::UnconnectedState;
        });
    }
    static void send(QTcpSocket& socket, const Bytes& bytes)
    {
        socket.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        socket.waitForBytesWritten(5000);
    }

    std::unique_ptr<MirroringStream> stream;
    platform::Guarded<Seen> seen;
};

const Bytes kHeartbeat = airplaysender::mirroringPacket(2, Bytes{'h', 'i'});

} // namespace

TEST_F(MirroringStreamTest, SixtyPicturesBetweenHeartbeatsDecodeAsFfmpegDoes)
{
    const airplaysender::MirrorStream mirror = airplaysender::encodeMirrorPattern(1170, 2532, 60, 60);
    const std::vector<QByteArray> reference = airplaytest::ffmpegPictureDigests(mirror);
    ASSERT_EQ(reference.size(), 60u);
    const double sent = app::steadySeconds();
    ASSERT_EQ(airplaysender::sendMirroring("127.0.0.1", dataPort(), kSenderKey, kSenderIv, mirror), "");
    ASSERT_TRUE(vdtest::waitUntil([&] { return seen.with([](Seen& s) { return s.digests.size() >= 60; }); }, 60000));
    const double decoded = app::steadySeconds();
    // Nothing more is to come: a moment for a picture too many to show.
    vdtest::spin(100);
    const Seen result = seen.copy();
    ASSERT_EQ(result.digests.size(), 60u);
    // Each picture carries when its packet came, in the packets' order.
    EXPECT_TRUE(std::is_sorted(result.arrivals.begin(), result.arrivals.end()));
    EXPECT_GE(result.arrivals.front(), sent);
    EXPECT_LE(result.arrivals.back(), decoded);
    for (size_t i = 0; i < 60; ++i) {
        EXPECT_EQ(result.sizes[i], QSize(1170, 2532));
        EXPECT_EQ(result.digests[i], reference[i]) << "picture " << i;
    }
    std::vector<int32_t> types{1};
    for (int i = 0; i < 60; ++i)
        types.insert(types.end(), {0, 2});
    EXPECT_EQ(result.types, types);
}

TEST_F(MirroringStreamTest, OnlyTheControlConnectionsPeerConnects)
{
    std::unique_ptr<QTcpSocket> stranger = connectFrom(QHostAddress(QStringLiteral("127.0.0.2")), dataPort());
    EXPECT_TRUE(closedByReceiver(*stranger));
    std::unique_ptr<QTcpSocket> peer = connectFrom(QHostAddress(QHostAddress::LocalHost), dataPort());
    send(*peer, kHeartbeat);
    EXPECT_TRUE(vdtest::waitUntil([&] { return packetCount() == 1; }));
    EXPECT_EQ(peer->state(), QAbstractSocket::ConnectedState);
}

TEST_F(MirroringStreamTest, AnOversizedPayloadClosesTheConnection)
{
    std::unique_ptr<QTcpSocket> sender = connectFrom(QHostAddress(QHostAddress::LocalHost), dataPort());
    Bytes oversized = airplaysender::mirroringPacket(0, {});
    const uint32_t size = app::MirroringPacketReader::kMaxPayloadSize + 1;
    for (int i = 0; i < 4; ++i)
        oversized[size_t(i)] = uint8_t(size >> (8 * i));
    send(*sender, kHeartbeat);
    send(*sender, oversized);
    EXPECT_TRUE(closedByReceiver(*sender));
    EXPECT_EQ(packetCount(), 1u);
}

TEST_F(MirroringStreamTest, ASecondConnectionReplacesTheFirst)
{
    std::unique_ptr<QTcpSocket> first = connectFrom(QHostAddress(QHostAddress::LocalHost), dataPort());
    send(*first, kHeartbeat);
    ASSERT_TRUE(vdtest::waitUntil([&] { return packetCount() == 1; }));
    std::unique_ptr<QTcpSocket> second = connectFrom(QHostAddress(QHostAddress::LocalHost), dataPort());
    EXPECT_TRUE(closedByReceiver(*first));
    send(*second, kHeartbeat);
    EXPECT_TRUE(vdtest::waitUntil([&] { return packetCount() == 2; }));
}

TEST_F(MirroringStreamTest, CloseEndsListenersAndConnections)
{
    ASSERT_TRUE(stream->listen(MirroringStream::Listener::Event, 0));
    ASSERT_TRUE(stream->listen(MirroringStream::Listener::AudioData, 0));
    const uint16_t eventPort = stream->localPort(MirroringStream::Listener::Event);
    std::unique_ptr<QTcpSocket> event = connectFrom(QHostAddress(QHostAddress::LocalHost), eventPort);
    std::unique_ptr<QTcpSocket> data = connectFrom(QHostAddress(QHostAddress::LocalHost), dataPort());
    send(*event, Bytes(300, 'e'));
    send(*data, kHeartbeat);
    ASSERT_TRUE(vdtest::waitUntil([&] { return packetCount() == 1; }));
    // The event connection took its listener's place and keeps its port.
    EXPECT_TRUE(stream->hasSocket(MirroringStream::Listener::Event));
    EXPECT_EQ(stream->localPort(MirroringStream::Listener::Event), eventPort);
    EXPECT_EQ(event->state(), QAbstractSocket::ConnectedState);

    const uint16_t port = dataPort();
    stream->close();
    EXPECT_TRUE(closedByReceiver(*event));
    EXPECT_TRUE(closedByReceiver(*data));
    EXPECT_FALSE(stream->hasSocket(MirroringStream::Listener::Data));
    EXPECT_EQ(stream->localPort(MirroringStream::Listener::Event), 0);
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_FALSE(late.waitForConnected(2000));
    stream->close();
}
