#include "app/airplay/audio/RaopBuffer.h"

#include "support/airplay/SenderAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace app {

namespace {

using airplaysender::Bytes;
using BufferPointer = std::unique_ptr<raop_buffer, decltype(&raop_buffer_destroy)>;

const Bytes kKey = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87, 0x98, 0xA9, 0xBA, 0xCB, 0xDC, 0xED, 0xFE, 0x0F};
const Bytes kIv = {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87, 0x78, 0x69, 0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F};
constexpr int kAlacPacketBytes = 352 * 4;

BufferPointer makeBuffer(const char* fmtp = airplaysender::kAlacFmtp, int codec = kRaopCodecAppleLossless,
                         int encryptionType = 1)
{
    return BufferPointer(raop_buffer_init("96 AppleLossless", fmtp, kKey.data(), kIv.data(), encryptionType, codec),
                         raop_buffer_destroy);
}

// A whole packet whose left samples are its own sequence number; its
// right ones are never 0, so that no packet is silence.
Bytes packet(uint16_t sequence, int frames = 352)
{
    std::vector<int16_t> samples(size_t(frames) * 2, int16_t(sequence));
    for (size_t i = 1; i < samples.size(); i += 2) {
        samples[i] = 0x5A5A;
    }
    const Bytes alac = airplaysender::verbatimAlacPacket(samples);
    return airplaysender::rtpAudioPacket(sequence, sequence * 352u, 0x1234, alac, kKey, kIv);
}

int queue(raop_buffer* buffer, const Bytes& bytes)
{
    return raop_buffer_queue(buffer, bytes.data(), uint16_t(bytes.size()), 1);
}

// What dequeue hands out until it gives nothing: "<first sample>" for a
// packet's PCM, "silence" for a whole packet of zeros, "<n> bytes" else.
std::vector<std::string> drain(raop_buffer* buffer, int noResend)
{
    std::vector<std::string> out;
    int length = -1;
    while (const uint8_t* pcm = raop_buffer_dequeue(buffer, &length, noResend)) {
        int16_t first = 0;
        if (length >= 2) {
            std::memcpy(&first, pcm, 2);
        }
        const bool silent = std::all_of(pcm, pcm + length, [](uint8_t byte) { return byte == 0; });
        if (length == kAlacPacketBytes && !silent) {
            out.push_back(std::to_string(first));
        } else if (length == kAlacPacketBytes) {
            out.push_back("silence");
        } else {
            out.push_back(std::to_string(length) + " bytes");
        }
    }
    return out;
}

using Strings = std::vector<std::string>;

struct Resend
{
    int calls = 0;
    uint16_t first = 0;
    uint16_t count = 0;
};

int noteResend(void* context, void* opaque, uint16_t first, uint16_t count)
{
    EXPECT_EQ(context, opaque);
    auto* resend = static_cast<Resend*>(opaque);
    ++resend->calls;
    resend->first = first;
    resend->count = count;
    return 0;
}

Resend askResends(raop_buffer* buffer)
{
    Resend resend;
    raop_buffer_handle_resends(&resend, buffer, noteResend, &resend);
    return resend;
}

TEST(RaopBuffer, CreationTakesOnlyWhatItCanDecode)
{
    struct Case
    {
        const char* fmtp;
        int codec;
        int encryptionType;
        bool made;
    };
    const Case cases[] = {
        {"96 352 0 16 40 10 14 2 255 0 0 44100", 1, 1, true},
        {"96 352 0 16 40 10 14 2 255 0 0 44100 and more", 1, 3, true},
        {"96 352 0 16 40 10 14 2 255 0 0", 1, 1, false},
        {"96 mode=AAC-main; constantDuration=1024", 1, 1, false},
        {"96 352 0 24 40 10 14 2 255 0 0 44100", 1, 1, false},
        {"96 352 0 16 40 10 14 1 255 0 0 44100", 1, 1, false},
        {"96  0 16 40 10 14 2 255 0 0 44100 7", 1, 1, false},  // an empty token: frame length 0
        {"96 999999999 0 16 40 10 14 2 255 0 0 44100", 1, 1, false},
        {"", 1, 1, false},
        {"96 mode=AAC-eld; constantDuration=480", 3, 1, true},
        {"96 352 0 16 40 10 14 2 255 0 0 44100", 2, 1, false},
        {"96 352 0 16 40 10 14 2 255 0 0 44100", 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fmtp) + " codec " + std::to_string(c.codec));
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const BufferPointer buffer = makeBuffer(c.fmtp, c.codec, c.encryptionType);
        testing::internal::GetCapturedStdout();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(buffer != nullptr, c.made);
        if (c.encryptionType == 0) {
            EXPECT_EQ(errors, "Unknown encryption method! et=0\n");
        }
    }
}

TEST(RaopBuffer, ReportsItsStreamsFormat)
{
    const BufferPointer alac = makeBuffer();
    const raop_audio_config* config = raop_buffer_get_config(alac.get());
    EXPECT_EQ(config->frame_length, 352u);
    EXPECT_EQ(config->bit_depth, 16);
    EXPECT_EQ(config->channels, 2);
    EXPECT_EQ(config->sample_rate, 44100u);
    EXPECT_EQ(config->pb, 40);
    EXPECT_EQ(config->max_run, 255);

    testing::internal::CaptureStdout();
    const BufferPointer eld = makeBuffer("96 mode=AAC-eld; constantDuration=480", kRaopCodecAacEld);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(eld, nullptr);
    config = raop_buffer_get_config(eld.get());
    // Its real frames per packet, so that one lost packet is 1920 bytes.
    EXPECT_EQ(config->frame_length, 480u);
    EXPECT_EQ(config->bit_depth, 16);
    EXPECT_EQ(config->channels, 2);
    EXPECT_EQ(config->sample_rate, 44100u);
}

TEST(RaopBuffer, TakesPacketsOfTwelveTo32768Bytes)
{
    const BufferPointer buffer = makeBuffer();
    Bytes bytes = packet(1);
    bytes.resize(32769);
    EXPECT_EQ(raop_buffer_queue(buffer.get(), bytes.data(), 11, 1), kRaopBadLength);
    EXPECT_EQ(raop_buffer_queue(buffer.get(), bytes.data(), 32769, 1), kRaopBadLength);
    EXPECT_EQ(raop_buffer_queue(buffer.get(), bytes.data(), 32768, 1), 1);
    bytes[3] = 2;
    EXPECT_EQ(raop_buffer_queue(buffer.get(), bytes.data(), 12, 1), 1);
    // The padded packet decodes as the packet it starts with; the bare
    // header gives an empty block.
    EXPECT_EQ(drain(buffer.get(), 0), (Strings{"1", "0 bytes"}));
}

// The whole 16-byte blocks of the payload are decrypted, the rest is taken
// as it came: a 12-byte payload (one frame) and a 20-byte one (three).
TEST(RaopBuffer, DecryptsOnlyWholeBlocks)
{
    const BufferPointer buffer = makeBuffer();
    const Bytes one = packet(5, 1);
    const Bytes three = packet(6, 3);
    ASSERT_EQ(one.size(), 12u + 12u);
    ASSERT_EQ(three.size(), 12u + 20u);
    EXPECT_EQ(queue(buffer.get(), one), 1);
    EXPECT_EQ(queue(buffer.get(), three), 1);
    int length = 0;
    const uint8_t* pcm = raop_buffer_dequeue(buffer.get(), &length, 0);
    ASSERT_EQ(length, 4);
    EXPECT_EQ(std::vector<uint8_t>(pcm, pcm + 4), (std::vector<uint8_t>{5, 0, 0x5A, 0x5A}));
    pcm = raop_buffer_dequeue(buffer.get(), &length, 0);
    ASSERT_EQ(length, 12);
    EXPECT_EQ(std::vector<uint8_t>(pcm, pcm + 12),
              (std::vector<uint8_t>{6, 0, 0x5A, 0x5A, 6, 0, 0x5A, 0x5A, 6, 0, 0x5A, 0x5A}));
}

// Two senders' streams at once, each with its own key.
TEST(RaopBuffer, EachBufferDecryptsWithItsOwnKey)
{
    Bytes otherKey = kKey;
    otherKey[0] ^= 0xFF;
    const BufferPointer mine = makeBuffer();
    const BufferPointer other(
        raop_buffer_init("96 AppleLossless", airplaysender::kAlacFmtp, otherKey.data(), kIv.data(), 1, 1),
        raop_buffer_destroy);
    const auto otherPacket = [&](uint16_t sequence) {
        std::vector<int16_t> samples(352 * 2, int16_t(sequence));
        const Bytes alac = airplaysender::verbatimAlacPacket(samples);
        return airplaysender::rtpAudioPacket(sequence, 0, 0x99, alac, otherKey, kIv);
    };
    for (uint16_t sequence = 1; sequence <= 3; ++sequence) {
        ASSERT_EQ(queue(mine.get(), packet(sequence)), 1);
        ASSERT_EQ(queue(other.get(), otherPacket(sequence)), 1);
    }
    EXPECT_EQ(drain(mine.get(), 0), (Strings{"1", "2", "3"}));
    EXPECT_EQ(drain(other.get(), 0), (Strings{"1", "2", "3"}));
}

TEST(RaopBuffer, HandsOutInSequenceOrder)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> arrivals;
        std::vector<int> results;
        uint16_t last;
        Strings out;
    };
    const Case cases[] = {
        {"in order", {10, 11, 12}, {1, 1, 1}, 12, {"10", "11", "12"}},
        {"a duplicate and a late packet are dropped", {20, 20, 21, 19}, {1, 0, 1, 0}, 21, {"20", "21"}},
        {"65535 is followed by 0", {65534, 65535, 0, 1}, {1, 1, 1, 1}, 1, {"-2", "-1", "0", "1"}},
        {"out of order within the window", {30, 32, 31}, {1, 1, 1}, 32, {"30", "31", "32"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BufferPointer buffer = makeBuffer();
        std::vector<int> results;
        for (const uint16_t sequence : c.arrivals) {
            results.push_back(queue(buffer.get(), packet(sequence)));
        }
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(drain(buffer.get(), 0), c.out);
        EXPECT_EQ(buffer->last, c.last);
    }
}

// A packet that never comes is waited for until the window is full, or
// not at all without resends; either way it is one packet of silence.
TEST(RaopBuffer, LostPacketIsOnePacketOfSilence)
{
    const BufferPointer waiting = makeBuffer();
    ASSERT_EQ(queue(waiting.get(), packet(100)), 1);
    EXPECT_EQ(drain(waiting.get(), 0), (Strings{"100"}));
    for (uint16_t sequence = 102; sequence < 132; ++sequence) {
        ASSERT_EQ(queue(waiting.get(), packet(sequence)), 1);
        EXPECT_TRUE(drain(waiting.get(), 0).empty()) << sequence;
    }
    ASSERT_EQ(queue(waiting.get(), packet(132)), 1);
    const Strings out = drain(waiting.get(), 0);
    ASSERT_EQ(out.size(), 32u);
    EXPECT_EQ(out[0], "silence");
    EXPECT_EQ(out[1], "102");
    EXPECT_EQ(out.back(), "132");

    const BufferPointer hasty = makeBuffer();
    for (const uint16_t sequence : {7, 9}) {
        ASSERT_EQ(queue(hasty.get(), packet(sequence)), 1);
    }
    EXPECT_EQ(drain(hasty.get(), 1), (Strings{"7", "silence", "9"}));

    testing::internal::CaptureStdout();
    const BufferPointer eld = makeBuffer("96 mode=AAC-eld; constantDuration=480", kRaopCodecAacEld);
    testing::internal::GetCapturedStdout();
    Bytes header = packet(1);
    header.resize(12);
    testing::internal::CaptureStderr();
    ASSERT_EQ(queue(eld.get(), header), 1);
    header[3] = 3;
    ASSERT_EQ(queue(eld.get(), header), 1);
    testing::internal::GetCapturedStderr();
    int length = -1;
    EXPECT_NE(raop_buffer_dequeue(eld.get(), &length, 1), nullptr);
    EXPECT_EQ(length, 0);  // the decoder refused the empty payload
    EXPECT_NE(raop_buffer_dequeue(eld.get(), &length, 1), nullptr);
    EXPECT_EQ(length, 1920);
}

TEST(RaopBuffer, AsksOnceForTheRunMissingAtTheHead)
{
    const BufferPointer one = makeBuffer();
    ASSERT_EQ(queue(one.get(), packet(6)), 1);
    drain(one.get(), 0);
    for (uint16_t sequence = 8; sequence <= 11; ++sequence) {
        ASSERT_EQ(queue(one.get(), packet(sequence)), 1);
    }
    const Resend first = askResends(one.get());
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.first, 7);
    EXPECT_EQ(first.count, 1);
    EXPECT_EQ(askResends(one.get()).calls, 0);
    // The answer fills the gap and everything follows.
    ASSERT_EQ(queue(one.get(), packet(7)), 1);
    EXPECT_EQ(drain(one.get(), 0), (Strings{"7", "8", "9", "10", "11"}));

    const BufferPointer three = makeBuffer();
    ASSERT_EQ(queue(three.get(), packet(40)), 1);
    drain(three.get(), 0);
    ASSERT_EQ(queue(three.get(), packet(44)), 1);
    ASSERT_EQ(queue(three.get(), packet(46)), 1);
    const Resend run = askResends(three.get());
    EXPECT_EQ(run.calls, 1);
    EXPECT_EQ(run.first, 41);
    EXPECT_EQ(run.count, 3);
}

TEST(RaopBuffer, FlushesToANumberOrToNone)
{
    const BufferPointer buffer = makeBuffer();
    for (uint16_t sequence = 980; sequence < 985; ++sequence) {
        ASSERT_EQ(queue(buffer.get(), packet(sequence)), 1);
    }
    raop_buffer_flush(buffer.get(), 1000);
    EXPECT_TRUE(drain(buffer.get(), 0).empty());
    EXPECT_EQ(queue(buffer.get(), packet(990)), 0);
    EXPECT_EQ(queue(buffer.get(), packet(999)), 0);
    EXPECT_EQ(queue(buffer.get(), packet(1000)), 1);
    EXPECT_EQ(queue(buffer.get(), packet(1001)), 1);
    EXPECT_EQ(drain(buffer.get(), 0), (Strings{"1000", "1001"}));

    raop_buffer_flush(buffer.get(), -1);
    EXPECT_TRUE(drain(buffer.get(), 0).empty());
    // Empty: any number starts the window afresh.
    EXPECT_EQ(queue(buffer.get(), packet(5)), 1);
    EXPECT_EQ(drain(buffer.get(), 0), (Strings{"5"}));
}

// More than two seconds of sound ahead of the head (250 packets of 352
// frames at 44100 Hz) starts the window at the new packet; 250 does not,
// and that packet waits for its own turn though its slot comes round
// earlier.
TEST(RaopBuffer, PacketFarAheadRestartsTheWindow)
{
    const BufferPointer far = makeBuffer();
    ASSERT_EQ(queue(far.get(), packet(100)), 1);
    ASSERT_EQ(queue(far.get(), packet(101)), 1);
    ASSERT_EQ(queue(far.get(), packet(351)), 1);
    EXPECT_EQ(drain(far.get(), 0), (Strings{"351"}));
    EXPECT_EQ(queue(far.get(), packet(300)), 0);

    const BufferPointer near = makeBuffer();
    ASSERT_EQ(queue(near.get(), packet(100)), 1);
    ASSERT_EQ(queue(near.get(), packet(350)), 1);
    const Strings out = drain(near.get(), 1);
    ASSERT_EQ(out.size(), 251u);
    EXPECT_EQ(out.front(), "100");
    EXPECT_EQ(out.back(), "350");
}

} // namespace

} // namespace app
