#include "platform/media/PlayerVideoDecoder.h"
#include "platform/media/MediaDecoding.h"

#include "support/MediaFixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
}

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

using platform::media::FramePtr;
using platform::media::PacketPtr;
using platform::media::PlayerVideoDecoder;

namespace {

// A decoded picture: its time and a digest of its light.
using Picture = std::pair<int64_t, uint64_t>;

Picture describe(const AVFrame* frame)
{
    uint64_t digest = 1469598103934665603ull;
    for (int y = 0; y < frame->height; ++y) {
        const uint8_t* row = frame->data[0] + ptrdiff_t(y) * frame->linesize[0];
        for (int x = 0; x < frame->width; ++x)
            digest = (digest ^ row[x]) * 1099511628211ull;
    }
    return {frame->best_effort_timestamp, digest};
}

// The picture track of a file, read whole.
struct Track
{
    platform::media::InputFormatPtr input;
    const AVStream* stream = nullptr;
    std::vector<PacketPtr> packets;

    explicit Track(const QString& path)
    {
        input = platform::media::openMediaInput(path, QStringLiteral("test"), nullptr);
        if (!input)
            return;
        const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index < 0)
            return;
        stream = input->streams[index];
        PacketPtr packet(av_packet_alloc());
        while (av_read_frame(input.get(), packet.get()) >= 0) {
            if (packet->stream_index == index)
                packets.emplace_back(av_packet_clone(packet.get()));
            av_packet_unref(packet.get());
        }
    }

    // Every picture, as one plain decoder sees them.
    std::vector<Picture> plainPictures() const
    {
        const auto decoder = platform::media::openStreamDecoder(stream);
        const FramePtr scratch(av_frame_alloc());
        std::vector<Picture> pictures;
        const auto collect = [&](AVFrame* frame) {
            pictures.push_back(describe(frame));
            return true;
        };
        for (const PacketPtr& packet : packets)
            platform::media::decodePacket(decoder.get(), packet.get(), scratch.get(), collect);
        platform::media::decodePacket(decoder.get(), nullptr, scratch.get(), collect);
        return pictures;
    }

    // The index of the `n`th key frame's packet.
    size_t keyPacket(int n) const
    {
        for (size_t i = 0; i < packets.size(); ++i) {
            if ((packets[i]->flags & AV_PKT_FLAG_KEY) && n-- == 0)
                return i;
        }
        return packets.size();
    }
};

class PlayerVideoDecoderTest : public ::testing::TestWithParam<const char*>
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        // Key frames once a second with pictures between that refer both
        // ways; in the open groups, the pictures that follow a key frame in
        // the file but come before it refer to the group before.
        for (const bool open : {false, true}) {
            QStringList arguments = {
                "-f",       "lavfi",   "-i",      "testsrc2=size=320x240:rate=25:duration=3.2",
                "-c:v",     "libx264", "-preset", "veryfast",
                "-g",       "25",      "-bf",     "2",
                "-pix_fmt", "yuv420p"};
            if (open)
                arguments << "-x264-params"
                          << "open-gop=1";
            ASSERT_TRUE(vdtest::runFfmpeg(arguments << fixture(open ? "open.mp4" : "closed.mp4")));
        }
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static QString fixture(const QString& name) { return folder->filePath(name); }

    static inline QTemporaryDir* folder = nullptr;
};

// Whether the machine gives the player a threaded decoder besides its lean
// one (not on a single processor).
bool decodesOnTwoDecoders()
{
    return av_cpu_count() > 1;
}

TEST_P(PlayerVideoDecoderTest, PlayAfterASeekHandsOverAtAKeyFrameWithNoPictureLostOrRepeated)
{
    const Track track(fixture(GetParam()));
    ASSERT_TRUE(track.stream);
    const std::vector<Picture> expected = track.plainPictures();
    ASSERT_GE(expected.size(), 75u);
    const size_t secondKey = track.keyPacket(1);
    ASSERT_LT(secondKey, track.packets.size());
    // The first packet after the key frame that shows after it.
    size_t handOver = secondKey + 1;
    while (handOver < track.packets.size() && track.packets[handOver]->pts < track.packets[secondKey]->pts)
        ++handOver;
    if (QString(GetParam()) == "open.mp4") {
        ASSERT_GT(handOver, secondKey + 1) << "no leading pictures";
    }

    const auto decoder = PlayerVideoDecoder::open(track.stream);
    ASSERT_TRUE(decoder);
    struct Case
    {
        const char* what;
        size_t playsFrom; // the packet from which play goes on at speed 1
        size_t stopsAt;   // the packet whose pictures are refused
    };
    const size_t never = SIZE_MAX;
    const size_t kJustAfterTheSeek = 2;
    const Case cases[] = {
        {"seeking and paused throughout", never, never},
        {"a seek lands before the second key frame", 10, never},
        // The lean decoder catches up on the few pictures at once.
        {"plays on right after a seek to the first key frame", kJustAfterTheSeek, never},
        {"plays on from the key frame itself", secondKey, never},
        // Only the refused call's pictures go; the lean decoder still starts
        // from the key frame.
        {"a seek comes as the threaded decoder hands over", 10, handOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        decoder->flush();
        EXPECT_EQ(decoder->decodesThreaded(), decodesOnTwoDecoders());
        std::vector<Picture> pictures;
        bool refuse = false;
        size_t refused = 0;
        const auto collect = [&](AVFrame* frame) {
            if (refuse) {
                ++refused;
                return false;
            }
            pictures.push_back(describe(frame));
            return true;
        };
        for (size_t i = 0; i <= track.packets.size(); ++i) {
            const AVPacket* packet = i < track.packets.size() ? track.packets[i].get() : nullptr;
            refuse = i == c.stopsAt;
            const bool answer = decoder->decode(packet, i >= c.playsFrom, collect);
            EXPECT_EQ(answer, !(refuse && refused > 0)) << i;
            if (i == handOver) {
                EXPECT_EQ(decoder->decodesThreaded(), decodesOnTwoDecoders() && c.playsFrom > secondKey) << i;
            }
            // Play that goes on a few pictures into a group costs no frame
            // threading up to the next key frame.
            if (c.playsFrom == kJustAfterTheSeek && i + 1 == secondKey) {
                EXPECT_FALSE(decoder->decodesThreaded()) << i;
            }
        }
        if (c.stopsAt != never) {
            ASSERT_EQ(refused, 1u);
            // The refused call's pictures are gone together, the others are
            // as they were.
            ASSERT_LT(pictures.size(), expected.size());
            const auto gone = std::mismatch(pictures.begin(), pictures.end(), expected.begin()).second;
            std::vector<Picture> kept(expected.begin(), gone);
            kept.insert(kept.end(), gone + ptrdiff_t(expected.size() - pictures.size()), expected.end());
            EXPECT_EQ(pictures, kept);
        } else {
            EXPECT_EQ(pictures, expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, PlayerVideoDecoderTest, ::testing::Values("closed.mp4", "open.mp4"));

} // namespace
