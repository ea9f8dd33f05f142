#include "app/airplay/AirPlaybackQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace air_playback_queue_test {

using app::AirPlaybackQueue;
using app::AirSoundFormat;

// A packet of `frames` stereo 16-bit frames, every byte `tag`.
QByteArray packet(char tag, int frames)
{
    return QByteArray(frames * 4, tag);
}

class AirPlaybackQueueTest : public ::testing::Test
{
protected:
    // Delivers `count` packets of the format's size, the clock running at the
    // stream's pace times `pace` (1: in time; above 1: packets fall behind).
    void deliver(int count, double pace = 1.0)
    {
        const double packetSeconds = format.framesPerPacket / format.sampleRate;
        for (int i = 0; i < count; ++i) {
            queue.addPacket(packet(char('a' + delivered % 26), int(format.framesPerPacket)));
            ++delivered;
            now += packetSeconds * pace;
        }
    }

    double now = 0;
    int delivered = 0;
    AirSoundFormat format{44100, 2, 16, 352};
    AirPlaybackQueue queue{[this] {
        return now;
    }};
};

TEST_F(AirPlaybackQueueTest, FillsOnlyWhileAPlayerIsBegunAndPlaybackIsOn)
{
    queue.addPacket(packet('x', 352));
    EXPECT_TRUE(queue.waitingPackets().isEmpty());

    queue.begin(format);
    queue.addPacket(packet('a', 352));
    queue.setEnableAudioPlay(false);
    queue.addPacket(packet('b', 352));
    ASSERT_EQ(queue.waitingPackets().size(), 1);
    EXPECT_EQ(queue.waitingPackets().first(), packet('a', 352));

    // A new player starts empty; one that ends empties the queue.
    queue.setEnableAudioPlay(true);
    queue.begin(format);
    EXPECT_TRUE(queue.waitingPackets().isEmpty());
    queue.addPacket(packet('c', 352));
    queue.end();
    queue.addPacket(packet('d', 352));
    EXPECT_FALSE(queue.isBegun());
    EXPECT_TRUE(queue.waitingPackets().isEmpty());
}

TEST_F(AirPlaybackQueueTest, HoldsAtMostTwoSecondsDroppingTheOldest)
{
    queue.begin(format);
    // Three seconds arrive at once, with no player pulling.
    const int packets = int(3 * 44100 / 352);
    for (int i = 0; i < packets; ++i)
        queue.addPacket(QByteArray(352 * 4, char(i % 100)));
    const QList<QByteArray> waiting = queue.waitingPackets();
    qsizetype bytes = 0;
    for (const QByteArray& p : waiting)
        bytes += p.size();
    EXPECT_LE(bytes, 2 * 44100 * 4);
    EXPECT_GT(bytes, 2 * 44100 * 4 - 352 * 4);
    // The newest sound stays.
    EXPECT_EQ(waiting.last(), QByteArray(352 * 4, char((packets - 1) % 100)));
}

struct CheckCase
{
    uint32_t framesPerPacket;
    double pace;       // wall-clock seconds per packet's worth of sound
    int playedBefore;  // packets the player pulls before the check
    qsizetype waiting; // packets queued after the 401st packet
};

// Every 400th packet the count is held against the clock in the stream's own
// frames per packet: in time nothing goes; behind, the newest queued packets
// go, as many as are missing and at most all of them.
TEST_F(AirPlaybackQueueTest, TheFourHundredPacketCheckDropsOnlyWhatTheClockSaysIsMissing)
{
    const CheckCase cases[] = {
        {352, 1.0, 390, 11},   // Apple Lossless in time: 10 queued + this one
        {480, 1.0, 390, 11},   // AAC-ELD in time
        {1024, 1.0, 390, 11},  // another frame count, in time
        {352, 1.0125, 390, 6}, // 5 packets behind: this one and 4 queued go
        {352, 1.05, 390, 0},   // 20 behind, only 10 queued: all go
        {352, 1.05, 400, 0},   // nothing queued: this one alone goes
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.framesPerPacket << " frames, pace " << c.pace);
        format.framesPerPacket = c.framesPerPacket;
        now = 50;
        delivered = 0;
        queue.begin(format);
        // The player pulls along, in chunks well under the queue's limit.
        int pulled = 0;
        for (int chunk = 0; chunk < 8; ++chunk) {
            deliver(50, c.pace);
            const int pull = std::min(50, c.playedBefore - pulled);
            std::vector<char> buffer(size_t(pull) * c.framesPerPacket * 4);
            queue.render(buffer.data(), buffer.size());
            pulled += pull;
        }
        deliver(1, c.pace);
        EXPECT_EQ(queue.waitingPackets().size(), c.waiting);
    }
}

TEST_F(AirPlaybackQueueTest, RenderingCopiesPacketsAcrossBuffersAndFillsTheRestWithSilence)
{
    std::vector<char> buffer(10, 'z');
    queue.render(buffer.data(), buffer.size());
    EXPECT_EQ(buffer, std::vector<char>(10, 0)) << "an empty queue gives silence";

    queue.begin(format);
    queue.addPacket("abcdef");
    queue.addPacket("ghi");
    std::vector<char> first(4, 'z');
    queue.render(first.data(), first.size());
    EXPECT_EQ(std::string(first.begin(), first.end()), "abcd");
    std::vector<char> second(8, 'z');
    queue.render(second.data(), second.size());
    EXPECT_EQ(std::string(second.begin(), second.end()), std::string("efghi\0\0\0", 8));
    // It resumes with the next packet that arrives.
    queue.addPacket("jk");
    std::vector<char> third(2, 'z');
    queue.render(third.data(), third.size());
    EXPECT_EQ(std::string(third.begin(), third.end()), "jk");
}

} // namespace air_playback_queue_test
