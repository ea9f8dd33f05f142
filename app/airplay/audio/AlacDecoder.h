#pragma once

#include <cstdint>

// Apple Lossless packets of a 16-bit audio stream into interleaved 16-bit
// PCM: one single-channel or channel-pair element per packet, adaptive
// Golomb-Rice residuals, adaptive prediction, stereo unmixing and verbatim
// packets. The stream's configuration fixes the frame length; every array
// is allocated once by alac_decoder_set_info, so decoding allocates
// nothing. A decoder belongs to one thread at a time.
namespace app {

// The longest packet a configuration may declare, in samples per channel.
inline constexpr uint32_t kAlacMaxFrameLength = 16384;
// The size of the configuration block alac_decoder_set_info reads.
inline constexpr int kAlacInfoSize = 48;

struct alac_decoder
{
    const uint8_t* input;      // next byte of the packet being read
    const uint8_t* input_end;  // the packet's end: nothing beyond it is read
    int bit_offset;            // 0-7, bits already used of *input
    int overrun;               // set when the bitstream asked for bytes past input_end

    int output_sample_size;    // bits of each output sample (16)
    int output_channels;       // interleaved output channels (2)
    int bytes_per_frame;       // output_channels * output_sample_size / 8

    int32_t* residuals[2];     // per channel of a pair; a single channel uses the first
    int32_t* samples[2];       // reconstructed samples per channel
    int32_t* shifted_bits[2];  // low bits sent apart for shifted-out bytes

    uint32_t frame_length;     // samples per channel of a full packet; each array holds this many
    uint8_t compatible_version;
    uint8_t sample_size;       // bits per sample of the stream
    uint8_t pb;                // history multiplier
    uint8_t mb;                // initial history
    uint8_t kb;                // Rice parameter limit
    uint8_t channels;
    uint16_t max_run;
    uint32_t max_frame_bytes;
    uint32_t average_bit_rate;
    uint32_t sample_rate;
};

// A zeroed decoder for that output, or none for an output other than 16-bit
// samples in one or two channels.
alac_decoder* alac_decoder_create(int outputSampleSize, int outputChannels);
// Reads the 48-byte configuration block (bytes 24-47: frame length, compatible
// version, sample size, pb, mb, kb, channels, maximum run, maximum frame bytes,
// average bit rate, sample rate, big-endian) and allocates the arrays. 0, or
// -1 for a frame length of 0 or over kAlacMaxFrameLength or when memory
// cannot be had; the decoder is then unusable and should be destroyed.
int alac_decoder_set_info(alac_decoder* decoder, const uint8_t* info);
// Decodes one packet of packetLength bytes into out, which holds at least
// frame length * bytes per frame bytes, and sets *outLength to the bytes of
// PCM it holds. Frames and channels the packet does not fill are silence. A
// packet that runs past its end, or declares more samples or a longer zero
// run than the frame length, gives length 0.
void alac_decoder_decode(alac_decoder* decoder, const uint8_t* packet, int packetLength, uint8_t* out,
                         int* outLength);
// None is ignored.
void alac_decoder_destroy(alac_decoder* decoder);

} // namespace app
