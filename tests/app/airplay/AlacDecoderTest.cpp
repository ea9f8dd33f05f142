#include "app/airplay/audio/AlacDecoder.h"
#include "app/airplay/crypto/ByteOrder.h"

#include "support/airplay/SenderAudio.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace app {

namespace {

using DecoderPointer = std::unique_ptr<alac_decoder, decltype(&alac_decoder_destroy)>;
using Samples = std::vector<int16_t>;

using Configuration = std::array<uint8_t, kAlacInfoSize>;

// 16-bit stereo with the given frame length. The small packets below use
// a Rice factor of 0 and an initial history of 255: the history then stays
// put, every residual is a plain unary count, and no zero runs occur.
Configuration configuration(uint32_t frameLength, uint8_t mb = 255)
{
    Configuration info = {};
    storeBigEndian32(info.data() + 24, frameLength);
    info[29] = 16;  // sample size
    info[30] = 40;  // pb
    info[31] = mb;
    info[32] = 14;  // kb
    info[33] = 2;   // channels
    storeBigEndian32(info.data() + 44, 44100);
    return info;
}

DecoderPointer makeDecoder(uint32_t frameLength, uint8_t mb = 255)
{
    DecoderPointer decoder(alac_decoder_create(16, 2), alac_decoder_destroy);
    EXPECT_EQ(alac_decoder_set_info(decoder.get(), configuration(frameLength, mb).data()), 0);
    return decoder;
}

class Bits
{
public:
    void put(uint32_t value, int count)
    {
        for (int bit = count - 1; bit >= 0; --bit) {
            if (m_used % 8 == 0) {
                m_bytes.push_back(0);
            }
            m_bytes.back() |= uint8_t(((value >> bit) & 1) << (7 - m_used % 8));
            ++m_used;
        }
    }
    std::vector<uint8_t> bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    int m_used = 0;
};

struct ChannelCoding
{
    std::vector<int> residuals;
    std::vector<int16_t> coefficients = {};
    int predictionShift = 0;
    int predictionMode = 0;
};

struct PacketShape
{
    int elementType = 1;
    std::optional<uint32_t> partialCount;
    int mixShift = 0;
    int mixWeight = 0;
};

void putHeader(Bits& bits, const PacketShape& shape, bool verbatim)
{
    bits.put(uint32_t(shape.elementType), 3);
    bits.put(0, 4);
    bits.put(0, 12);
    bits.put(shape.partialCount.has_value(), 1);
    bits.put(0, 2);
    bits.put(verbatim, 1);
    if (shape.partialCount) {
        bits.put(*shape.partialCount, 32);
    }
}

std::vector<uint8_t> compressedPacket(const PacketShape& shape, const std::vector<ChannelCoding>& channels)
{
    Bits bits;
    putHeader(bits, shape, false);
    if (shape.elementType == 1) {
        bits.put(uint32_t(shape.mixShift), 8);
        bits.put(uint32_t(shape.mixWeight), 8);
    }
    for (const ChannelCoding& channel : channels) {
        bits.put(uint32_t(channel.predictionMode), 4);
        bits.put(uint32_t(channel.predictionShift), 4);
        bits.put(0, 3);  // Rice factor
        bits.put(uint32_t(channel.coefficients.size()), 5);
        for (const int16_t c : channel.coefficients) {
            bits.put(uint16_t(c), 16);
        }
    }
    const int readSize = 16 + int(channels.size()) - 1;
    for (const ChannelCoding& channel : channels) {
        for (const int residual : channel.residuals) {
            const uint32_t value = residual >= 0 ? uint32_t(2 * residual) : uint32_t(-2 * residual - 1);
            if (value <= 8) {
                bits.put((1u << value) - 1, int(value));
                bits.put(0, 1);
            } else {
                bits.put(0x1FF, 9);
                bits.put(value, readSize);
            }
        }
    }
    bits.put(7, 3);
    return bits.bytes();
}

std::vector<uint8_t> verbatimPacket(const PacketShape& shape, const Samples& interleaved)
{
    Bits bits;
    putHeader(bits, shape, true);
    for (const int16_t sample : interleaved) {
        bits.put(uint16_t(sample), 16);
    }
    bits.put(7, 3);
    return bits.bytes();
}

// The PCM a packet gives, as samples; none for length 0.
std::optional<Samples> decode(alac_decoder* decoder, const std::vector<uint8_t>& packet)
{
    std::vector<uint8_t> out(size_t(decoder->frame_length) * 4, 0xEE);
    int length = -1;
    alac_decoder_decode(decoder, packet.data(), int(packet.size()), out.data(), &length);
    EXPECT_GE(length, 0);
    EXPECT_LE(size_t(length), out.size());
    if (length <= 0) {
        return std::nullopt;
    }
    Samples samples(size_t(length) / 2);
    std::memcpy(samples.data(), out.data(), size_t(length));
    return samples;
}

struct DecodeCase
{
    const char* name;
    std::vector<uint8_t> packet;
    std::optional<Samples> pcm;
};

TEST(AlacDecoder, DecodesTheTableOfPackets)
{
    const DecodeCase cases[] = {
        {"verbatim pair, left then right", verbatimPacket({}, {1, -2, 300, -400, 32767, -32768, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13}),
         Samples{1, -2, 300, -400, 32767, -32768, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"partial frame of 3", verbatimPacket({.partialCount = 3}, {1, 2, 3, 4, 5, 6}), Samples{1, 2, 3, 4, 5, 6}},
        {"no coefficients copy the residuals, weight 0 keeps channel 1 left",
         compressedPacket({.partialCount = 4}, {{{3, -1, 0, 7}}, {{-5, 2, 9, 0}}}),
         Samples{3, -5, -1, 2, 0, 9, 7, 0}},
        {"31 coefficients sum the residuals",
         compressedPacket({.partialCount = 4},
                          {{{3, -1, 0, 7}, std::vector<int16_t>(31, 0)}, {{1, 1, 1, 1}, std::vector<int16_t>(31, 0)}}),
         Samples{3, 1, 2, 2, 2, 3, 9, 4}},
        {"mix weight 2 shift 1: u 10, v 4 give left 10, right 6",
         compressedPacket({.partialCount = 1, .mixShift = 1, .mixWeight = 2}, {{{10}}, {{4}}}), Samples{10, 6}},
        {"one coefficient continues a line, then adapts to a residual",
         compressedPacket({.partialCount = 5}, {{{5, 3, 0, 1, 0}, {2}}, {{0, 0, 0, 0, 0}}}),
         Samples{5, 0, 8, 0, 11, 0, 15, 0, 23, 0}},
        {"a single channel leaves the second position silent",
         compressedPacket({.elementType = 0, .partialCount = 3}, {{{4, -4, 100}}}), Samples{4, 0, -4, 0, 100, 0}},
        {"another element type is silence of the packet's length", verbatimPacket({.elementType = 2, .partialCount = 2}, {}),
         Samples{0, 0, 0, 0}},
        {"more samples than the frame length give nothing", verbatimPacket({.partialCount = 9}, Samples(18, 1)),
         std::nullopt},
        {"a packet cut short gives nothing", [] {
             std::vector<uint8_t> packet = verbatimPacket({}, Samples(16, 0x1234));
             packet.resize(packet.size() - 5);
             return packet;
         }(), std::nullopt},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DecoderPointer decoder = makeDecoder(8);
        EXPECT_EQ(decode(decoder.get(), c.packet), c.pcm);
    }
}

TEST(AlacDecoder, FullFrameWithoutCountGivesTheFrameLength)
{
    const DecoderPointer decoder = makeDecoder(airplaysender::kAlacPacketFrames);
    const std::optional<Samples> pcm = decode(decoder.get(), verbatimPacket({}, Samples(2 * 352, -7)));
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->size() * 2, 1408u);
    EXPECT_EQ(*pcm, Samples(2 * 352, -7));
}

TEST(AlacDecoder, UnhandledPredictionModeIsReportedAndSilent)
{
    const DecoderPointer decoder = makeDecoder(8);
    testing::internal::CaptureStderr();
    const std::optional<Samples> pcm =
        decode(decoder.get(), compressedPacket({.partialCount = 2}, {{{6, 7}}, {{1, 2}, {}, 0, 1}}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "FIXME: unhandled predicition type: 1\n");
    EXPECT_EQ(pcm, (Samples{6, 0, 7, 0}));
}

TEST(AlacDecoder, RefusesFrameLengthsItCannotHold)
{
    for (const uint32_t frameLength : {0u, kAlacMaxFrameLength + 1}) {
        SCOPED_TRACE(frameLength);
        DecoderPointer decoder(alac_decoder_create(16, 2), alac_decoder_destroy);
        EXPECT_EQ(alac_decoder_set_info(decoder.get(), configuration(frameLength).data()), -1);
    }
    EXPECT_EQ(alac_decoder_create(24, 2), nullptr);
    EXPECT_EQ(alac_decoder_create(16, 3), nullptr);
}

// FFmpeg's encoder at work (prediction, mixing, zero runs): the decoder
// gives what FFmpeg's own decoder gives, sample for sample.
TEST(AlacDecoder, ToneEqualsFfmpegsDecode)
{
    const airplaysender::AlacStream tone = airplaysender::encodeAlacTone(440, 40);
    const DecoderPointer decoder = makeDecoder(airplaysender::kAlacPacketFrames, 10);
    std::vector<uint8_t> pcm;
    for (const std::vector<uint8_t>& packet : tone.packets) {
        std::vector<uint8_t> out(1408);
        int length = 0;
        alac_decoder_decode(decoder.get(), packet.data(), int(packet.size()), out.data(), &length);
        ASSERT_EQ(length, 1408);
        pcm.insert(pcm.end(), out.begin(), out.end());
    }
    ASSERT_EQ(pcm.size(), tone.pcm.size());
    EXPECT_TRUE(pcm == tone.pcm);
}

// Every prefix of a real packet and random bytes: a clean length, the
// output area never overrun.
TEST(AlacDecoder, PrefixesAndGarbageGiveCleanResults)
{
    const airplaysender::AlacStream tone = airplaysender::encodeAlacTone(440, 4);
    const DecoderPointer decoder = makeDecoder(airplaysender::kAlacPacketFrames, 10);
    std::vector<uint8_t> out(1408 + 16, 0xEE);
    const std::vector<uint8_t>& packet = tone.packets.back();
    for (size_t size = 0; size < packet.size(); ++size) {
        int length = -1;
        alac_decoder_decode(decoder.get(), packet.data(), int(size), out.data(), &length);
        EXPECT_TRUE(length == 0 || length == 1408) << size;
    }
    std::mt19937 random(62);
    testing::internal::CaptureStderr();
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> garbage(size_t(random() % 600));
        for (uint8_t& byte : garbage) {
            byte = uint8_t(random());
        }
        int length = -1;
        alac_decoder_decode(decoder.get(), garbage.data(), int(garbage.size()), out.data(), &length);
        EXPECT_TRUE(length >= 0 && length <= 1408 && length % 4 == 0) << round;
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(out[1408], 0xEE);
}

} // namespace

} // namespace app
