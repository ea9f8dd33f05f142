#include "app/airplay/audio/AlacDecoder.h"

#include "app/airplay/crypto/ByteOrder.h"
#include "app/airplay/crypto/ModuleAssertion.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app {

namespace {

constexpr const char* kAlacModule = "alac_decoder";

// Nine leading ones announce a value written out whole.
constexpr int kRiceThreshold = 8;
// Coefficient count that means "running sum of the residuals".
constexpr int kRunningSum = 31;
constexpr int kMaxCoefficients = 32;
// The history at which the residual coder stops to send a run of zeros.
constexpr int64_t kZeroRunHistory = 128;

enum ElementType {
    kSingleChannel = 0,
    kChannelPair = 1,
};

// The bit reader stops at the packet's end: a read past it gives zeros and
// marks the packet as broken.
uint32_t readBits(alac_decoder& d, int count)
{
    uint64_t value = 0;
    while (count > 0) {
        if (d.input >= d.input_end) {
            d.overrun = 1;
            return 0;
        }
        const int available = 8 - d.bit_offset;
        const int take = std::min(available, count);
        const uint32_t bits = (uint32_t(*d.input) >> (available - take)) & ((1u << take) - 1);
        value = (value << take) | bits;
        count -= take;
        d.bit_offset += take;
        if (d.bit_offset == 8) {
            d.bit_offset = 0;
            ++d.input;
        }
    }
    return uint32_t(value);
}

void unreadBit(alac_decoder& d)
{
    if (d.bit_offset == 0) {
        --d.input;
        d.bit_offset = 7;
    } else {
        --d.bit_offset;
    }
}

int64_t signExtend(int64_t value, int bits)
{
    const uint64_t mask = (uint64_t(1) << bits) - 1;
    const uint64_t sign = uint64_t(1) << (bits - 1);
    const uint64_t low = uint64_t(value) & mask;
    return int64_t(low ^ sign) - int64_t(sign);
}

int signOf(int64_t value)
{
    return (value > 0) - (value < 0);
}

// An arithmetic shift that stays defined for any 8-bit shift count.
int64_t shiftRight(int64_t value, int shift)
{
    return value >> std::min(shift, 63);
}

// One adaptive Golomb-Rice value: leading ones, then k bits; nine ones
// escape to a value of `escapeBits` written whole.
uint32_t readRiceValue(alac_decoder& d, int k, uint32_t multiplier, int escapeBits)
{
    uint32_t count = 0;
    while (count <= kRiceThreshold && readBits(d, 1)) {
        ++count;
    }
    if (count > kRiceThreshold) {
        return readBits(d, escapeBits);
    }
    if (k <= 1) {
        return count;
    }
    const uint32_t extra = readBits(d, k);
    uint32_t value = count * multiplier;
    if (extra > 1) {
        value += extra - 1;
    } else if (!d.overrun) {
        unreadBit(d);
    }
    return value;
}

int floorLog2(uint32_t value)
{
    return 31 - __builtin_clz(value);
}

uint32_t lowBitsMask(int bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

struct ChannelHeader
{
    int predictionMode;
    int predictionShift;
    int riceFactor;
    int coefficientCount;
    int32_t coefficients[kMaxCoefficients];
};

ChannelHeader readChannelHeader(alac_decoder& d)
{
    ChannelHeader header{};
    header.predictionMode = int(readBits(d, 4));
    header.predictionShift = int(readBits(d, 4));
    header.riceFactor = int(readBits(d, 3));
    header.coefficientCount = int(readBits(d, 5));
    for (int i = 0; i < header.coefficientCount; ++i) {
        header.coefficients[i] = int16_t(readBits(d, 16));
    }
    return header;
}

// The residuals of one channel; false when a zero run would go past the
// packet's samples.
bool readResiduals(alac_decoder& d, int32_t* out, uint32_t count, int readSize, int riceFactor)
{
    const int64_t historyMultiplier = int64_t(riceFactor) * d.pb / 4;
    int64_t history = d.mb;
    uint32_t signAdjustment = 0;
    for (uint32_t i = 0; i < count && !d.overrun; ++i) {
        const int k = std::min(floorLog2(uint32_t(history >> 9) + 3), int(d.kb));
        const uint64_t value = uint64_t(readRiceValue(d, k, lowBitsMask(k), readSize)) + signAdjustment;
        const int64_t magnitude = int64_t((value + 1) / 2);
        out[i] = int32_t(value & 1 ? -magnitude : magnitude);
        signAdjustment = 0;
        history += int64_t(value) * historyMultiplier - ((history * historyMultiplier) >> 9);
        if (value > 0xFFFF) {
            history = 0xFFFF;
        }
        if (history < kZeroRunHistory && i + 1 < count) {
            const int zeroK = (history == 0 ? 32 : __builtin_clz(uint32_t(history))) + int((history + 16) / 64) - 24;
            const uint32_t multiplier = lowBitsMask(zeroK) & lowBitsMask(d.kb);
            const uint32_t run = readRiceValue(d, zeroK, multiplier, 16);
            if (run > count - i - 1) {
                return false;
            }
            std::memset(out + i + 1, 0, run * sizeof(int32_t));
            i += run;
            signAdjustment = run <= 0xFFFF ? 1 : 0;
            history = 0;
        }
    }
    return true;
}

// Adaptive prediction, in place: residuals e into samples y.
void reconstruct(const int32_t* e, int32_t* y, uint32_t count, ChannelHeader& header, int readSize)
{
    if (count == 0) {
        return;
    }
    const int n = header.coefficientCount;
    int32_t* c = header.coefficients;
    const int q = header.predictionShift;
    y[0] = e[0];
    if (n == 0) {
        std::memcpy(y, e, count * sizeof(int32_t));
        return;
    }
    const uint32_t warmUp = n == kRunningSum ? count - 1 : std::min(uint32_t(n), count - 1);
    for (uint32_t i = 1; i <= warmUp; ++i) {
        y[i] = int32_t(signExtend(int64_t(y[i - 1]) + e[i], readSize));
    }
    if (n == kRunningSum) {
        return;
    }
    const int64_t rounding = q > 0 ? int64_t(1) << (q - 1) : 0;
    for (uint32_t i = uint32_t(n) + 1; i < count; ++i) {
        const int64_t base = y[i - n - 1];
        int64_t sum = 0;
        for (int j = 0; j < n; ++j) {
            sum += int64_t(c[j]) * (y[i - 1 - j] - base);
        }
        const int64_t prediction = (sum + rounding) >> q;
        y[i] = int32_t(signExtend(e[i] + prediction + base, readSize));
        // The coefficients lean towards the residual until it is used up or
        // changes sign.
        const int direction = signOf(e[i]);
        int64_t r = e[i];
        for (int j = n - 1; j >= 0 && direction != 0 && signOf(r) == direction; --j) {
            const int64_t difference = base - y[i - 1 - j];
            const int sign = signOf(difference) * direction;
            c[j] -= sign;
            r -= ((difference * sign) >> q) * (n - j);
        }
    }
}

void writeSample(uint8_t* out, int index, int64_t value)
{
    const int16_t sample = int16_t(value);
    std::memcpy(out + index * 2, &sample, 2);
}

// Decodes the element at the reader into the output; false for a broken
// packet. The output holds `count` frames of silence on entry.
bool decodeElement(alac_decoder& d, int elementType, uint32_t count, int shiftedBytes, bool verbatim,
                   uint8_t* out)
{
    const int channelCount = elementType == kChannelPair ? 2 : 1;
    const int stride = d.output_channels;
    if (verbatim) {
        for (uint32_t i = 0; i < count; ++i) {
            for (int channel = 0; channel < channelCount; ++channel) {
                d.samples[channel][i] = int32_t(signExtend(readBits(d, d.sample_size), d.sample_size));
            }
        }
        if (d.overrun) {
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            for (int channel = 0; channel < std::min(channelCount, stride); ++channel) {
                writeSample(out, int(i) * stride + channel, d.samples[channel][i]);
            }
        }
        return true;
    }

    const int readSize = d.sample_size - shiftedBytes * 8 + channelCount - 1;
    if (readSize < 1) {
        return false;
    }
    int mixShift = 0;
    int mixWeight = 0;
    if (elementType == kChannelPair) {
        mixShift = int(readBits(d, 8));
        mixWeight = int(readBits(d, 8));
    }
    ChannelHeader headers[2];
    for (int channel = 0; channel < channelCount; ++channel) {
        headers[channel] = readChannelHeader(d);
    }
    if (shiftedBytes) {
        // Read to keep the stream in step; 16-bit output has no room for them.
        for (uint32_t i = 0; i < count; ++i) {
            for (int channel = 0; channel < channelCount; ++channel) {
                d.shifted_bits[channel][i] = int32_t(readBits(d, shiftedBytes * 8));
            }
        }
    }
    bool predicted[2] = {};
    for (int channel = 0; channel < channelCount && !d.overrun; ++channel) {
        ChannelHeader& header = headers[channel];
        if (!readResiduals(d, d.residuals[channel], count, readSize, header.riceFactor)) {
            return false;
        }
        if (header.predictionMode != 0) {
            std::fprintf(stderr, "FIXME: unhandled predicition type: %i\n", header.predictionMode);
            continue;
        }
        reconstruct(d.residuals[channel], d.samples[channel], count, header, readSize);
        predicted[channel] = true;
    }
    if (d.overrun) {
        return false;
    }

    if (elementType == kChannelPair && mixWeight != 0) {
        // Unmixing needs both channels; a channel left unpredicted is silence.
        for (int channel = 0; channel < 2; ++channel) {
            if (!predicted[channel]) {
                std::memset(d.samples[channel], 0, count * sizeof(int32_t));
            }
        }
        for (uint32_t i = 0; i < count; ++i) {
            const int64_t u = d.samples[0][i];
            const int64_t v = d.samples[1][i];
            const int64_t right = u - shiftRight(v * mixWeight, mixShift);
            writeSample(out, int(i) * stride, right + v);
            if (stride > 1) {
                writeSample(out, int(i) * stride + 1, right);
            }
        }
        return true;
    }
    for (int channel = 0; channel < std::min(channelCount, stride); ++channel) {
        if (!predicted[channel]) {
            continue;
        }
        for (uint32_t i = 0; i < count; ++i) {
            writeSample(out, int(i) * stride + channel, d.samples[channel][i]);
        }
    }
    return true;
}

} // namespace

alac_decoder* alac_decoder_create(int outputSampleSize, int outputChannels)
{
    if (outputSampleSize != 16 || outputChannels < 1 || outputChannels > 2) {
        return nullptr;
    }
    auto* decoder = static_cast<alac_decoder*>(std::calloc(1, sizeof(alac_decoder)));
    if (!decoder) {
        return nullptr;
    }
    decoder->output_sample_size = outputSampleSize;
    decoder->output_channels = outputChannels;
    decoder->bytes_per_frame = outputChannels * outputSampleSize / 8;
    return decoder;
}

int alac_decoder_set_info(alac_decoder* decoder, const uint8_t* info)
{
    requireArgument(decoder && info, "alac_decoder_set_info", kAlacModule);
    const uint8_t* p = info + 24;
    decoder->frame_length = loadBigEndian32(p);
    decoder->compatible_version = p[4];
    decoder->sample_size = p[5];
    decoder->pb = p[6];
    decoder->mb = p[7];
    decoder->kb = p[8];
    decoder->channels = p[9];
    decoder->max_run = uint16_t(p[10] << 8 | p[11]);
    decoder->max_frame_bytes = loadBigEndian32(p + 12);
    decoder->average_bit_rate = loadBigEndian32(p + 16);
    decoder->sample_rate = loadBigEndian32(p + 20);
    if (decoder->frame_length == 0 || decoder->frame_length > kAlacMaxFrameLength) {
        return -1;
    }
    for (int32_t** array : {&decoder->residuals[0], &decoder->residuals[1], &decoder->samples[0],
                            &decoder->samples[1], &decoder->shifted_bits[0], &decoder->shifted_bits[1]}) {
        std::free(*array);
        *array = static_cast<int32_t*>(std::calloc(decoder->frame_length, sizeof(int32_t)));
        if (!*array) {
            return -1;
        }
    }
    return 0;
}

void alac_decoder_decode(alac_decoder* decoder, const uint8_t* packet, int packetLength, uint8_t* out,
                         int* outLength)
{
    requireArgument(decoder && out && outLength, "alac_decoder_decode", kAlacModule);
    *outLength = 0;
    if (!decoder->samples[1] || !packet || packetLength <= 0) {
        return;
    }
    alac_decoder& d = *decoder;
    d.input = packet;
    d.input_end = packet + packetLength;
    d.bit_offset = 0;
    d.overrun = 0;

    const int elementType = int(readBits(d, 3));
    readBits(d, 4);
    readBits(d, 12);
    const bool partialFrame = readBits(d, 1);
    const int shiftedBytes = int(readBits(d, 2));
    const bool verbatim = readBits(d, 1);
    const uint32_t count = partialFrame ? readBits(d, 32) : d.frame_length;
    if (d.overrun || count > d.frame_length) {
        return;
    }
    const int length = int(count) * d.bytes_per_frame;
    std::memset(out, 0, size_t(length));
    if (elementType != kSingleChannel && elementType != kChannelPair) {
        *outLength = length;
        return;
    }
    if (d.sample_size != 16) {
        std::fprintf(stderr, "FIXME: unimplemented sample size %i\n", d.sample_size);
        *outLength = length;
        return;
    }
    if (decodeElement(d, elementType, count, shiftedBytes, verbatim, out)) {
        *outLength = length;
    } else {
        std::memset(out, 0, size_t(length));
    }
}

void alac_decoder_destroy(alac_decoder* decoder)
{
    if (!decoder) {
        return;
    }
    for (int channel = 0; channel < 2; ++channel) {
        std::free(decoder->residuals[channel]);
        std::free(decoder->samples[channel]);
        std::free(decoder->shifted_bits[channel]);
    }
    std::free(decoder);
}

} // namespace app
