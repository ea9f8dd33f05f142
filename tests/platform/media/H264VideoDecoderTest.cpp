#include "platform/media/H264VideoDecoder.h"

#include "support/MirrorReference.h"
#include "support/airplay/SenderMirror.h"

#include <gtest/gtest.h>

using namespace platform::media;
using airplaysender::Bytes;
using airplaysender::MirrorStream;

namespace {

// A mirrored phone held upright, then turned: made once, with FFmpeg's own
// decode of each.
struct MirrorStreams
{
    MirrorStream upright = airplaysender::encodeMirrorPattern(1170, 2532, 60, 60);
    std::vector<QByteArray> uprightDigests = airplaytest::ffmpegPictureDigests(upright);
    MirrorStream turned = airplaysender::encodeMirrorPattern(2532, 1170, 4, 60);
    std::vector<QByteArray> turnedDigests = airplaytest::ffmpegPictureDigests(turned);
};

const MirrorStreams& mirrorStreams()
{
    static const MirrorStreams made;
    return made;
}

QByteArray unitBytes(const Bytes& data)
{
    return QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
}

// A decoder that keeps every picture's size and digest.
class RecordingDecoder
{
public:
    RecordingDecoder()
    {
        decoder.setNewFrameAvailable([this](const PixelBufferPtr& picture) {
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->pixelFormat(), PixelFormat::BGRA32);
            sizes.push_back(picture->size());
            digests.push_back(airplaytest::pictureDigest(picture));
        });
    }
    void setUp(const MirrorStream& stream) { decoder.setupWithSPS(unitBytes(stream.sps), unitBytes(stream.pps)); }
    void decode(const Bytes& unit) { decoder.decodeFrame(unit.data(), unit.size()); }

    H264VideoDecoder decoder;
    std::vector<QSize> sizes;
    std::vector<QByteArray> digests;
};

} // namespace

TEST(H264VideoDecoder, DecodesEachUnitWithinTheCallAsFfmpegDoes)
{
    const MirrorStreams& s = mirrorStreams();
    ASSERT_EQ(s.upright.units.size(), 60u);
    ASSERT_EQ(s.uprightDigests.size(), 60u);
    RecordingDecoder recorder;
    recorder.setUp(s.upright);
    ASSERT_TRUE(recorder.decoder.isReady());
    for (size_t i = 0; i < s.upright.units.size(); ++i) {
        // The same sets again half way keep the decoder and its references.
        if (i == 30)
            recorder.setUp(s.upright);
        recorder.decode(s.upright.units[i]);
        ASSERT_EQ(recorder.digests.size(), i + 1) << "no picture within the call for unit " << i;
        EXPECT_EQ(recorder.sizes[i], QSize(1170, 2532));
        EXPECT_EQ(recorder.digests[i], s.uprightDigests[i]) << "picture " << i;
    }
}

TEST(H264VideoDecoder, PicturesKeptUnreadConvertAsFfmpegDoesAfterTheDecoderWent)
{
    // The decoder hands pictures over unconverted and reuses its frames:
    // pictures kept unread need their own, intact, until they are read.
    const MirrorStreams& s = mirrorStreams();
    std::vector<PixelBufferPtr> kept;
    {
        H264VideoDecoder decoder;
        decoder.setNewFrameAvailable([&kept](const PixelBufferPtr& picture) { kept.push_back(picture); });
        decoder.setupWithSPS(unitBytes(s.upright.sps), unitBytes(s.upright.pps));
        for (const Bytes& unit : s.upright.units)
            decoder.decodeFrame(unit.data(), unit.size());
    }
    ASSERT_EQ(kept.size(), s.uprightDigests.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        const PixelBufferPtr& source = kept[i]->sourcePicture();
        ASSERT_TRUE(source) << "picture " << i;
        EXPECT_EQ(source->pixelFormat(), PixelFormat::YUV420P);
        EXPECT_EQ(source->size(), QSize(1170, 2532));
        EXPECT_EQ(airplaytest::pictureDigest(kept[i]), s.uprightDigests[i]) << "picture " << i;
    }
}

TEST(H264VideoDecoder, NewParameterSetsRebuildTheDecoder)
{
    const MirrorStreams& s = mirrorStreams();
    RecordingDecoder recorder;
    recorder.setUp(s.upright);
    for (size_t i = 0; i < 3; ++i)
        recorder.decode(s.upright.units[i]);
    recorder.setUp(s.turned);
    for (const Bytes& unit : s.turned.units)
        recorder.decode(unit);
    ASSERT_EQ(recorder.digests.size(), 3 + s.turned.units.size());
    for (size_t i = 0; i < s.turned.units.size(); ++i) {
        EXPECT_EQ(recorder.sizes[3 + i], QSize(2532, 1170));
        EXPECT_EQ(recorder.digests[3 + i], s.turnedDigests[i]) << "picture " << i;
    }
}

TEST(H264VideoDecoder, BadInputDecodesNothingAndLeavesTheDecoderUsable)
{
    const MirrorStreams& s = mirrorStreams();
    const Bytes& key = s.upright.units.front();
    struct Case
    {
        const char* name;
        Bytes unit;
    };
    Bytes hugeLength = key;
    hugeLength[0] = 0x7F;
    Bytes garbage(4096);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 131 + 7);
    const std::vector<Case> cases = {
        {"empty", {}},
        {"a length alone", Bytes(key.begin(), key.begin() + 4)},
        {"a length beyond the unit", hugeLength},
        {"garbage", garbage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDecoder recorder;
        recorder.setUp(s.upright);
        recorder.decode(c.unit);
        recorder.decoder.decodeFrame(nullptr, 10);
        EXPECT_TRUE(recorder.digests.empty());
        // The stream's key frame still decodes as it should afterwards.
        recorder.decode(key);
        ASSERT_FALSE(recorder.digests.empty());
        EXPECT_EQ(recorder.digests.back(), s.uprightDigests.front());
    }
    // Each prefix of a unit (in steps) gives a picture or none, never a crash.
    for (size_t length = 0; length < key.size(); length += 997) {
        RecordingDecoder recorder;
        recorder.setUp(s.upright);
        recorder.decode(Bytes(key.begin(), key.begin() + long(length)));
        EXPECT_LE(recorder.digests.size(), 1u);
    }
}

TEST(H264VideoDecoder, UnusableParameterSetsLeaveNoDecoder)
{
    const MirrorStreams& s = mirrorStreams();
    const QByteArray sps = unitBytes(s.upright.sps);
    const QByteArray pps = unitBytes(s.upright.pps);
    RecordingDecoder recorder;
    recorder.decode(s.upright.units.front());
    EXPECT_FALSE(recorder.decoder.isReady());
    for (const auto& [badSps, badPps] : {std::pair{QByteArray(), pps}, std::pair{sps.left(3), pps},
                                         std::pair{sps, QByteArray()}, std::pair{QByteArray(70000, 'x'), pps}}) {
        recorder.decoder.setupWithSPS(sps, pps);
        recorder.decoder.setupWithSPS(badSps, badPps);
        EXPECT_FALSE(recorder.decoder.isReady()) << badSps.size() << " " << badPps.size();
        recorder.decode(s.upright.units.front());
    }
    EXPECT_TRUE(recorder.digests.empty());
    recorder.decoder.setupWithSPS(sps, pps);
    recorder.decoder.clean();
    EXPECT_FALSE(recorder.decoder.isReady());
}
