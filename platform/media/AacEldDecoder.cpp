#include "platform/media/AacEldDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform::media {

namespace {

// AudioSpecificConfig: object type 39 (ER AAC ELD, as 31 + 7), 44100 Hz
// (index 4), two channels, ELD with 480-sample frames and no extensions.
constexpr uint8_t kAudioSpecificConfig[] = {0xF8, 0xE8, 0x50, 0x00};
constexpr int kChannels = 2;
constexpr int kSampleRate = 44100;
constexpr int kAudioObjectType = 39;

void requireDecoder(const AacEldDecoder* decoder, const char* operation)
{
    if (!decoder) {
        std::fprintf(stderr, "%s (AacEldDecoder): missing argument\n", operation);
        std::fflush(stderr);
        std::abort();
    }
}

int16_t toSample(float value)
{
    return int16_t(std::clamp(std::lrint(double(value) * 32768.0), -32768L, 32767L));
}

// FFmpeg's decoder gives planar floats; the stream wants interleaved 16-bit.
void interleave(const AVFrame& frame, uint8_t* out)
{
    const int frames = std::min(frame.nb_samples, kAacEldFrameLength);
    const int sourceChannels = frame.ch_layout.nb_channels;
    for (int channel = 0; channel < kChannels; ++channel) {
        const auto* source = reinterpret_cast<const float*>(frame.extended_data[std::min(channel, sourceChannels - 1)]);
        for (int i = 0; i < frames; ++i) {
            const int16_t sample = toSample(source[i]);
            std::memcpy(out + (i * kChannels + channel) * 2, &sample, 2);
        }
    }
    std::memset(out + frames * kChannels * 2, 0, size_t(kAacEldFrameLength - frames) * kChannels * 2);
}

} // namespace

AacEldDecoder* aac_eld_decoder_create()
{
    auto decoder = std::make_unique<AacEldDecoder>();
    decoder->flags = 0;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
    decoder->codec.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    decoder->packet.reset(av_packet_alloc());
    decoder->frame.reset(av_frame_alloc());
    if (!decoder->codec || !decoder->packet || !decoder->frame) {
        std::printf("aacDecoder open faild!");
        std::fflush(stdout);
        return nullptr;
    }
    std::printf("conf_len = %d\n", int(sizeof kAudioSpecificConfig));
    AVCodecContext* context = decoder->codec.get();
    context->extradata = static_cast<uint8_t*>(av_mallocz(sizeof kAudioSpecificConfig + AV_INPUT_BUFFER_PADDING_SIZE));
    if (context->extradata) {
        std::memcpy(context->extradata, kAudioSpecificConfig, sizeof kAudioSpecificConfig);
        context->extradata_size = int(sizeof kAudioSpecificConfig);
    }
    if (!context->extradata || avcodec_open2(context, codec, nullptr) < 0
        || context->sample_fmt != AV_SAMPLE_FMT_FLTP) {
        std::fflush(stdout);
        std::fprintf(stderr, "Unable to set configRaw\n");
        return nullptr;
    }
    // Once open, FFmpeg knows the configuration's channels; its rate, frame
    // size and object type it reports only with the first frame, so those
    // are the configuration's own.
    if (context->ch_layout.nb_channels != kChannels) {
        std::printf("aacDecoder_GetStreamInfo failed!");
        std::fflush(stdout);
        return nullptr;
    }
    std::printf("> stream info: channel = %d\tsample_rate = %d\tframe_size = %d\taot = %d\tbitrate = %d\n",
                context->ch_layout.nb_channels, kSampleRate, kAacEldFrameLength, kAudioObjectType,
                int(context->bit_rate));
    std::fflush(stdout);
    decoder->input.assign(size_t(kAacEldMaxPayload) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    return decoder.release();
}

void aac_eld_decoder_decode(AacEldDecoder* decoder, const uint8_t* payload, int payloadSize, uint8_t* out,
                            int* outLength)
{
    requireDecoder(decoder, "aac_eld_decoder_decode");
    *outLength = 0;
    // An empty packet would put FFmpeg's decoder into draining for good.
    if (!payload || payloadSize <= 0 || payloadSize > kAacEldMaxPayload) {
        std::fprintf(stderr, "Fill failed: %x\n", unsigned(AVERROR(EINVAL)));
        return;
    }
    std::memcpy(decoder->input.data(), payload, size_t(payloadSize));
    std::memset(decoder->input.data() + payloadSize, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    AVPacket* packet = decoder->packet.get();
    packet->data = decoder->input.data();
    packet->size = payloadSize;
    int result = avcodec_send_packet(decoder->codec.get(), packet);
    av_packet_unref(packet);
    if (result < 0) {
        std::fprintf(stderr, "Fill failed: %x\n", unsigned(result));
        return;
    }
    AVFrame* frame = decoder->frame.get();
    result = avcodec_receive_frame(decoder->codec.get(), frame);
    if (result < 0) {
        std::fprintf(stderr, "aacDecoder_DecodeFrame : 0x%x -- inputsize: %d\n", unsigned(result), payloadSize);
        return;
    }
    interleave(*frame, out);
    av_frame_unref(frame);
    *outLength = kAacEldFrameBytes;
}

void aac_eld_decoder_destroy(AacEldDecoder* decoder)
{
    delete decoder;
}

} // namespace platform::media
