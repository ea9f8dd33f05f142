#include "platform/media/AacEldDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// No encoder of AAC-ELD exists here, so real frames go untested; refused
// payloads give length 0 and one line each, and the decoder goes on taking
// packets: a zeroed payload, which FFmpeg reads as a frame, still decodes
// after them.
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

} // namespace
