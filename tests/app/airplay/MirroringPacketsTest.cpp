#include "app/airplay/CodecRecord.h"
#include "app/airplay/MirroringPacketReader.h"
#include "app/airplay/MirroringVideo.h"

#include "support/MirrorReference.h"
#include "support/airplay/SenderMirror.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using app::MirroringPacketReader;
using app::MirroringVideo;
using airplaysender::Bytes;

namespace {

QByteArray packetBytes(const Bytes& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
}

QByteArray packetHeader(uint32_t size, uint8_t type)
{
    QByteArray head(MirroringPacketReader::kHeaderSize, '\x55');
    for (int i = 0; i < 4; ++i)
        head[i] = char(size >> (8 * i));
    head[4] = char(type);
    return head;
}

// The packets a reader gives for `stream` fed in pieces of `piece` bytes,
// and its last status.
std::pair<std::vector<MirroringPacketReader::Packet>, MirroringPacketReader::Status>
readAll(const QByteArray& stream, qsizetype piece)
{
    MirroringPacketReader reader;
    std::vector<MirroringPacketReader::Packet> packets;
    MirroringPacketReader::Status status = MirroringPacketReader::Status::NeedMore;
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        reader.append(stream.mid(at, piece));
        MirroringPacketReader::Packet packet;
        while ((status = reader.next(&packet)) == MirroringPacketReader::Status::Packet)
            packets.push_back(packet);
    }
    return {packets, status};
}

} // namespace

TEST(MirroringPacketReader, CutsHeadersAndPayloads)
{
    using Status = MirroringPacketReader::Status;
    struct Expected
    {
        int32_t type;
        QByteArray payload;
    };
    struct Case
    {
        const char* name;
        QByteArray stream;
        std::vector<Expected> packets;
        Status last;
    };
    const QByteArray eightMiB(MirroringPacketReader::kMaxPayloadSize, 'v');
    const std::vector<Case> cases = {
        {"a zero size is a whole packet at once", packetHeader(0, 2) + packetHeader(3, 1) + "abc",
         {{2, {}}, {1, "abc"}}, Status::NeedMore},
        {"the type byte is signed", packetHeader(1, 0x80) + "x" + packetHeader(1, 0x7F) + "y", {{-128, "x"}, {127, "y"}},
         Status::NeedMore},
        {"a part header waits", packetHeader(2, 0).left(100), {}, Status::NeedMore},
        {"a part payload waits", packetHeader(5, 0) + "abcd", {}, Status::NeedMore},
        {"the largest payload", packetHeader(MirroringPacketReader::kMaxPayloadSize, 0) + eightMiB,
         {{0, eightMiB}}, Status::NeedMore},
        {"one byte over the largest stops the reader",
         packetHeader(1, 2) + "z" + packetHeader(MirroringPacketReader::kMaxPayloadSize + 1, 0) + packetHeader(0, 2),
         {{2, "z"}}, Status::TooLarge},
        {"the largest size field", packetHeader(0xFFFFFFFFu, 1), {}, Status::TooLarge},
    };
    for (const Case& c : cases) {
        for (const qsizetype piece : {qsizetype(1), qsizetype(7), c.stream.size()}) {
            if (piece == 1 && c.stream.size() > 4096)
                continue;
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << piece);
            const auto [packets, last] = readAll(c.stream, piece);
            ASSERT_EQ(packets.size(), c.packets.size());
            for (size_t i = 0; i < packets.size(); ++i) {
                EXPECT_EQ(packets[i].type, c.packets[i].type);
                EXPECT_EQ(packets[i].payload, c.packets[i].payload);
            }
            EXPECT_EQ(last, c.last);
        }
    }
}

TEST(MirroringPacketReader, StaysStoppedAfterAnOversizedHeader)
{
    MirroringPacketReader reader;
    reader.append(packetHeader(MirroringPacketReader::kMaxPayloadSize + 1, 0));
    MirroringPacketReader::Packet packet;
    EXPECT_EQ(reader.next(&packet), MirroringPacketReader::Status::TooLarge);
    reader.append(packetHeader(0, 2));
    EXPECT_EQ(reader.next(&packet), MirroringPacketReader::Status::TooLarge);
}

TEST(CodecRecord, ReadsTheFirstParameterSetsOrNothing)
{
    const Bytes sps{0x67, 0x64, 0x00, 0x1F, 0xAC, 0xD9};
    const Bytes pps{0x68, 0xEB, 0xE3};
    const QByteArray record = packetBytes(airplaysender::codecRecord(sps, pps));
    const std::optional<app::H264ParameterSets> sets = app::readCodecRecord(record);
    ASSERT_TRUE(sets);
    EXPECT_EQ(sets->sps, packetBytes(sps));
    EXPECT_EQ(sets->pps, packetBytes(pps));

    // Bytes after the first PPS (more sets, extensions) are not read.
    const std::optional<app::H264ParameterSets> longer = app::readCodecRecord(record + QByteArray(9, '\x01'));
    ASSERT_TRUE(longer);
    EXPECT_EQ(longer->pps, packetBytes(pps));

    for (qsizetype length = 0; length < record.size(); ++length)
        EXPECT_FALSE(app::readCodecRecord(record.left(length))) << "prefix of " << length;

    QByteArray claimsMore = record;
    claimsMore[6] = char(0xFF);
    claimsMore[7] = char(0xFF);
    EXPECT_FALSE(app::readCodecRecord(claimsMore));
    QByteArray emptySets(11, '\0');
    const std::optional<app::H264ParameterSets> empty = app::readCodecRecord(emptySets);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->sps.isEmpty() && empty->pps.isEmpty());
}

namespace {

const std::array<uint8_t, 16> kStreamKey{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const std::array<uint8_t, 16> kStreamIv{0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7,
                                  0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};

airplaysender::CounterStream senderCipher()
{
    return airplaysender::CounterStream(Bytes(kStreamKey.begin(), kStreamKey.end()), Bytes(kStreamIv.begin(), kStreamIv.end()));
}

struct SeenPacket
{
    int32_t type;
    QByteArray payload;
};

} // namespace

TEST(MirroringVideo, KeystreamRunsOnAcrossVideoPayloadsOnly)
{
    std::vector<SeenPacket> seen;
    MirroringVideo video([&](const QByteArray& payload, int32_t type) { seen.push_back({type, payload}); }, {});
    video.setStreamKey(kStreamKey, kStreamIv);
    Bytes plain(50);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = uint8_t(i);
    airplaysender::CounterStream cipher = senderCipher();
    const QByteArray sealed = packetBytes(cipher.apply(plain));

    // 20 bytes, then a heartbeat, then 30 bytes from byte 4 of the second
    // keystream block.
    QByteArray first = sealed.left(20);
    QByteArray heartbeat("\x00\x01\x02\x03", 4);
    QByteArray second = sealed.mid(20);
    video.handlePacket(MirroringVideo::Video, first, 0.0);
    video.handlePacket(2, heartbeat, 0.0);
    video.handlePacket(MirroringVideo::Video, second, 0.0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].payload + seen[2].payload, packetBytes(plain));
    EXPECT_EQ(seen[1].type, 2);
    EXPECT_EQ(seen[1].payload, QByteArray("\x00\x01\x02\x03", 4));
    EXPECT_EQ(first, packetBytes(plain).left(20)) << "decrypted in place";

    // A new key restarts the keystream.
    video.setStreamKey(kStreamKey, kStreamIv);
    QByteArray again = sealed.left(16);
    video.handlePacket(MirroringVideo::Video, again, 0.0);
    EXPECT_EQ(again, packetBytes(plain).left(16));
    EXPECT_FALSE(video.videoDecoder());
}

TEST(MirroringVideo, CodecRecordsMakeAndRebuildTheDecoder)
{
    const airplaysender::MirrorStream upright = airplaysender::encodeMirrorPattern(1170, 2532, 2, 60);
    const airplaysender::MirrorStream turned = airplaysender::encodeMirrorPattern(2532, 1170, 2, 60);
    // Decoded on the video's own queue, each picture with the moment its
    // packet arrived.
    std::vector<QSize> sizes;
    std::vector<double> arrivals;
    MirroringVideo video({}, [&](const platform::media::PixelBufferPtr& picture, double arrivedAt) {
        sizes.push_back(picture->size());
        arrivals.push_back(arrivedAt);
    });
    video.setStreamKey(kStreamKey, kStreamIv);
    airplaysender::CounterStream cipher = senderCipher();
    double arrivedAt = 0;
    const auto send = [&](const airplaysender::MirrorStream& stream) {
        QByteArray record = packetBytes(airplaysender::codecRecord(stream.sps, stream.pps));
        video.handlePacket(MirroringVideo::CodecRecord, record, arrivedAt += 1);
        for (const Bytes& unit : stream.units) {
            QByteArray payload = packetBytes(cipher.apply(unit));
            video.handlePacket(MirroringVideo::Video, payload, arrivedAt += 1);
        }
    };

    // Video before any codec record is decrypted (its keystream is used)
    // but not decoded; a record shorter than its lengths makes no decoder.
    QByteArray early = packetBytes(cipher.apply(upright.units.front()));
    video.handlePacket(MirroringVideo::Video, early, 0.0);
    QByteArray shortRecord = packetBytes(airplaysender::codecRecord(upright.sps, upright.pps)).chopped(1);
    video.handlePacket(MirroringVideo::CodecRecord, shortRecord, 0.0);
    EXPECT_FALSE(video.videoDecoder());

    send(upright);
    const platform::media::H264VideoDecoder* decoder = video.videoDecoder();
    ASSERT_TRUE(decoder);
    send(turned);
    EXPECT_EQ(video.videoDecoder(), decoder) << "one decoder serves the session";
    EXPECT_EQ(sizes, (std::vector<QSize>{{1170, 2532}, {1170, 2532}, {2532, 1170}, {2532, 1170}}));
    EXPECT_EQ(arrivals, (std::vector<double>{2, 3, 5, 6})) << "each picture's own packet's";
}
