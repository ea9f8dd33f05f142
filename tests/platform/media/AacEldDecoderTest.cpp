#include "platform/media/AacEldDecoder.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using platform::media::AacEldDecoder;
using DecoderPointer = std::unique_ptr<AacEldDecoder, decltype(&platform::media::aac_eld_decoder_destroy)>;

DecoderPointer makeDecoder()
{
    return DecoderPointer(platform::media::aac_eld_decoder_create(), platform::media::aac_eld_decoder_destroy);
}

// The lines the wrapper writes, without FFmpeg's own log ("[aac @ ...] ...").
std::string ownLines(const std::string& errors)
{
    std::string own;
    size_t start = 0;
    while (start < errors.size()) {
        const size_t end = std::min(errors.find('\n', start), errors.size() - 1);
        if (errors[start] != '[') {
            own += errors.substr(start, end - start + 1);
        }
        start = end + 1;
    }
    return own;
}

// (length, the wrapper's lines on standard error)
std::pair<int, std::string> decode(AacEldDecoder* decoder, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> out(platform::media::kAacEldFrameBytes + 16, 0xEE);
    int length = -1;
    testing::internal::CaptureStderr();
    platform::media::aac_eld_decoder_decode(decoder, payload.data(), int(payload.size()), out.data(), &length);
    const std::string errors = ownLines(testing::internal::GetCapturedStderr());
    EXPECT_EQ(out[platform::media::kAacEldFrameBytes], 0xEE);
    return {length, errors};
}

// The access units of tests/data/aac-eld.frames (scripts/make-aac-eld-fixture
// wrote them from the format's syntax: one noise band per channel, the
// left one's climbing and the right one's falling, growing louder).
std::vector<std::vector<uint8_t>> fixtureUnits()
{
    std::ifstream file(VD_TEST_DATA_DIR "/aac-eld.frames", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<std::vector<uint8_t>> units;
    for (size_t at = 0; at + 2 <= bytes.size();) {
        const size_t length = size_t(bytes[at]) << 8 | bytes[at + 1];
        at += 2;
        if (at + length > bytes.size())
            break;
        units.emplace_back(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + length));
        at += length;
    }
    return units;
}

// The units decoded by FFmpeg's own decoder on the stream's configuration and
// turned into interleaved 16-bit samples by FFmpeg's own converter: what the
// wrapper must hand on, one frame of two channels per unit.
std::vector<std::vector<int16_t>> referenceDecode(const std::vector<std::vector<uint8_t>>& units)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> context(
        avcodec_alloc_context3(codec), [](AVCodecContext* c) { avcodec_free_context(&c); });
    static const uint8_t config[] = {0xF8, 0xE8, 0x50, 0x00};
    context->extradata = static_cast<uint8_t*>(av_mallocz(sizeof config + AV_INPUT_BUFFER_PADDING_SIZE));
    std::copy(std::begin(config), std::end(config), context->extradata);
    context->extradata_size = sizeof config;
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return {};
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* converter = nullptr;
    swr_alloc_set_opts2(&converter, &stereo, AV_SAMPLE_FMT_S16, 44100, &context->ch_layout, context->sample_fmt,
                        44100, 0, nullptr);
    std::unique_ptr<SwrContext, void (*)(SwrContext*)> convert(converter, [](SwrContext* c) { swr_free(&c); });
    if (!converter || swr_init(converter) < 0)
        return {};
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    std::vector<std::vector<int16_t>> frames;
    for (const std::vector<uint8_t>& unit : units) {
        std::vector<uint8_t> padded(unit.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        std::copy(unit.begin(), unit.end(), padded.begin());
        packet->data = padded.data();
        packet->size = int(unit.size());
        if (avcodec_send_packet(context.get(), packet.get()) < 0 ||
            avcodec_receive_frame(context.get(), frame.get()) < 0)
            return {};
        std::vector<int16_t> samples(size_t(frame->nb_samples) * 2);
        auto* out = reinterpret_cast<uint8_t*>(samples.data());
        if (swr_convert(converter, &out, frame->nb_samples, const_cast<const uint8_t**>(frame->extended_data),
                        frame->nb_samples) != frame->nb_samples)
            return {};
        frames.push_back(std::move(samples));
        av_frame_unref(frame.get());
    }
    return frames;
}

double rms(const std::vector<int16_t>& frame, int channel)
{
    double sum = 0;
    for (size_t i = size_t(channel); i < frame.size(); i += 2)
        sum += double(frame[i]) * frame[i];
    return std::sqrt(sum / double(frame.size() / 2));
}

// Sign changes of one channel: more for a higher band.
int crossings(const std::vector<int16_t>& frame, int channel)
{
    int count = 0;
    for (size_t i = size_t(channel) + 2; i < frame.size(); i += 2)
        count += (frame[i] < 0) != (frame[i - 2] < 0);
    return count;
}

// FFmpeg's decoder takes the stream's configuration, and says so as the
// wrapped library did: the configuration's length first, then the stream.
TEST(AacEldDecoder, OpensOnTheStreamsConfiguration)
{
    testing::internal::CaptureStdout();
    const DecoderPointer decoder = makeDecoder();
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_NE(decoder, nullptr) << printed;
    EXPECT_EQ(printed.rfind("conf_len = 4\n> stream info: channel = 2\tsample_rate = 44100\t", 0), 0u) << printed;
    EXPECT_NE(printed.find("\taot = 39\t"), std::string::npos) << printed;
}

// Refused payloads give length 0 and one line each, and the decoder goes on
// taking packets: a zeroed payload, which FFmpeg reads as a frame, still
// decodes after them.
TEST(AacEldDecoder, RefusedPayloadsGiveNothingAndOneLine)
{
    testing::internal::CaptureStdout();
    const DecoderPointer decoder = makeDecoder();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(decoder, nullptr);

    const auto [emptyLength, emptyErrors] = decode(decoder.get(), {});
    EXPECT_EQ(emptyLength, 0);
    EXPECT_EQ(emptyErrors.rfind("Fill failed: ", 0), 0u) << emptyErrors;
    EXPECT_EQ(decode(decoder.get(), std::vector<uint8_t>(20, 0)),
              std::make_pair(platform::media::kAacEldFrameBytes, std::string()));
    const auto [oversizedLength, oversizedErrors] =
        decode(decoder.get(), std::vector<uint8_t>(platform::media::kAacEldMaxPayload + 1, 0x55));
    EXPECT_EQ(oversizedLength, 0);
    EXPECT_EQ(oversizedErrors.rfind("Fill failed: ", 0), 0u) << oversizedErrors;

    std::mt19937 random(143);
    int refused = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> garbage(1 + random() % 400);
        for (uint8_t& byte : garbage) {
            byte = uint8_t(random());
        }
        const auto [length, errors] = decode(decoder.get(), garbage);
        ASSERT_TRUE(length == 0 || length == platform::media::kAacEldFrameBytes) << round;
        if (length == 0) {
            ++refused;
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
            EXPECT_TRUE(errors.rfind("Fill failed: ", 0) == 0 || errors.rfind("aacDecoder_DecodeFrame : 0x", 0) == 0)
                << errors;
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_EQ(decode(decoder.get(), std::vector<uint8_t>(20, 0)),
              std::make_pair(platform::media::kAacEldFrameBytes, std::string()));
}

// A stream written from the format's syntax decodes frame by frame into
// 1920 bytes each, which are FFmpeg's own decode and conversion of it: the
// left channel's low band left, the right one's high band right, growing
// louder as the stream does.
TEST(AacEldDecoder, AValidStreamDecodesAsFFmpegDecodesIt)
{
    const std::vector<std::vector<uint8_t>> units = fixtureUnits();
    ASSERT_EQ(units.size(), 48u);
    const std::vector<std::vector<int16_t>> reference = referenceDecode(units);
    ASSERT_EQ(reference.size(), units.size());

    testing::internal::CaptureStdout();
    const DecoderPointer decoder = makeDecoder();
    testing::internal::GetCapturedStdout();
    ASSERT_NE(decoder, nullptr);
    std::vector<std::vector<int16_t>> decoded;
    for (const std::vector<uint8_t>& unit : units) {
        std::vector<int16_t> samples(platform::media::kAacEldFrameBytes / 2);
        int length = 0;
        platform::media::aac_eld_decoder_decode(decoder.get(), unit.data(), int(unit.size()),
                                                reinterpret_cast<uint8_t*>(samples.data()), &length);
        ASSERT_EQ(length, platform::media::kAacEldFrameBytes) << "frame " << decoded.size();
        decoded.push_back(std::move(samples));
    }

    for (size_t i = 0; i < decoded.size(); ++i) {
        ASSERT_EQ(decoded[i].size(), reference[i].size());
        for (size_t j = 0; j < decoded[i].size(); ++j)
            ASSERT_LE(std::abs(decoded[i][j] - reference[i][j]), 1) << "frame " << i << " sample " << j;
    }
    // Not silence, and each channel its own band: the right one's is the
    // higher at the start, and both grow louder (by about 16 dB).
    for (size_t i = 2; i < 5; ++i)
        EXPECT_GT(crossings(decoded[i], 1), 2 * crossings(decoded[i], 0)) << "frame " << i;
    for (int channel = 0; channel < 2; ++channel) {
        EXPECT_GT(rms(decoded[2], channel), 30) << channel;
        EXPECT_GT(rms(decoded[46], channel), 2 * rms(decoded[2], channel)) << channel;
    }
}

} // namespace
