#include "app/airplay/audio/RaopBuffer.h"

#include "app/airplay/crypto/ByteOrder.h"
#include "app/airplay/crypto/ModuleAssertion.h"
#include "platform/media/AacEldDecoder.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app {

namespace {

constexpr const char* kBufferModule = "raop_buffer";
constexpr int kAesBlock = 16;
constexpr int kFmtpNumbers = 12;

// The signed distance from b to a on the 16-bit sequence circle.
int sequenceDistance(uint16_t a, uint16_t b)
{
    return int16_t(uint16_t(a - b));
}

// A number as atoi reads it (blanks, a sign, digits; anything else ends
// it), from one token only, kept within an int.
int tokenNumber(const char* begin, const char* end)
{
    const char* p = begin;
    while (p < end && (*p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')) {
        ++p;
    }
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = std::min(value * 10 + (*p - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    return int(std::clamp(negative ? -value : value, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

// The twelve numbers of an Apple Lossless fmtp line, cut at each single
// space; false when it holds fewer than twelve tokens.
bool readFmtpNumbers(const char* fmtp, int (&numbers)[kFmtpNumbers])
{
    const char* token = fmtp;
    for (int i = 0; i < kFmtpNumbers; ++i) {
        if (i > 0) {
            const char* space = std::strchr(token, ' ');
            if (!space) {
                return false;
            }
            token = space + 1;
        }
        const char* end = std::strchr(token, ' ');
        numbers[i] = tokenNumber(token, end ? end : token + std::strlen(token));
    }
    return true;
}

raop_audio_config appleLosslessConfig(const int (&n)[kFmtpNumbers])
{
    raop_audio_config config{};
    config.frame_length = uint32_t(n[1]);
    config.compatible_version = uint8_t(n[2]);
    config.bit_depth = uint8_t(n[3]);
    config.pb = uint8_t(n[4]);
    config.mb = uint8_t(n[5]);
    config.kb = uint8_t(n[6]);
    config.channels = uint8_t(n[7]);
    config.max_run = uint16_t(n[8]);
    config.max_frame_bytes = uint32_t(n[9]);
    config.average_bit_rate = uint32_t(n[10]);
    config.sample_rate = uint32_t(n[11]);
    return config;
}

raop_audio_config aacEldConfig()
{
    raop_audio_config config{};
    config.frame_length = platform::media::kAacEldFrameLength;
    config.bit_depth = 16;
    config.pb = 40;
    config.mb = 10;
    config.kb = 14;
    config.channels = 2;
    config.max_run = 255;
    config.sample_rate = 44100;
    return config;
}

alac_decoder* makeAlacDecoder(const raop_audio_config& config)
{
    alac_decoder* decoder = alac_decoder_create(16, 2);
    if (!decoder) {
        return nullptr;
    }
    uint8_t info[kAlacInfoSize] = {};
    uint8_t* p = info + 24;
    storeBigEndian32(p, config.frame_length);
    p[4] = config.compatible_version;
    p[5] = config.bit_depth;
    p[6] = config.pb;
    p[7] = config.mb;
    p[8] = config.kb;
    p[9] = config.channels;
    p[10] = uint8_t(config.max_run >> 8);
    p[11] = uint8_t(config.max_run);
    storeBigEndian32(p + 12, config.max_frame_bytes);
    storeBigEndian32(p + 16, config.average_bit_rate);
    storeBigEndian32(p + 20, config.sample_rate);
    if (alac_decoder_set_info(decoder, info) < 0) {
        alac_decoder_destroy(decoder);
        return nullptr;
    }
    return decoder;
}

// A slot answers for a position only with that position's packet: one
// stored 32 or more ahead waits there for its own turn.
bool holds(const raop_buffer_slot& slot, uint16_t sequence)
{
    return slot.filled && slot.sequence_number == sequence;
}

void emptySlots(raop_buffer& buffer)
{
    for (raop_buffer_slot& slot : buffer.entries) {
        slot.filled = 0;
        slot.resend_requested = 0;
        slot.pcm_length = 0;
    }
}

// Decrypts the payload's whole blocks into the work area, the chain
// starting from the stream's initialisation vector; the rest stays as sent.
bool decryptPayload(raop_buffer& buffer, const uint8_t* payload, int length)
{
    const int whole = length >= kAesBlock ? length / kAesBlock * kAesBlock : 0;
    if (whole > 0) {
        int written = 0;
        if (EVP_DecryptInit_ex(buffer.decryptor, nullptr, nullptr, nullptr, buffer.aes_iv) != 1
            || EVP_DecryptUpdate(buffer.decryptor, buffer.work, &written, payload, whole) != 1 || written != whole) {
            return false;
        }
    }
    std::memcpy(buffer.work + whole, payload + whole, size_t(length - whole));
    return true;
}

} // namespace

raop_buffer* raop_buffer_init(const char* rtpmap, const char* fmtp, const uint8_t* aeskey, const uint8_t* aesiv,
                              int encryptionType, int codec)
{
    requireArgument(rtpmap, "raop_buffer_init", kBufferModule);
    requireArgument(fmtp, "raop_buffer_init", kBufferModule);
    requireArgument(aeskey, "raop_buffer_init", kBufferModule);
    requireArgument(aesiv, "raop_buffer_init", kBufferModule);
    raop_audio_config config{};
    if (codec == kRaopCodecAppleLossless) {
        int numbers[kFmtpNumbers];
        if (!readFmtpNumbers(fmtp, numbers)) {
            return nullptr;
        }
        config = appleLosslessConfig(numbers);
        if (config.bit_depth != 16 || config.channels != 2) {
            return nullptr;
        }
    } else if (codec == kRaopCodecAacEld) {
        config = aacEldConfig();
    } else {
        return nullptr;
    }
    if (config.frame_length == 0 || config.frame_length > kAlacMaxFrameLength) {
        return nullptr;
    }
    if (encryptionType != 1 && encryptionType != 3) {
        std::fprintf(stderr, "Unknown encryption method! et=%d\n", encryptionType);
        return nullptr;
    }

    auto* buffer = static_cast<raop_buffer*>(std::calloc(1, sizeof(raop_buffer)));
    if (!buffer) {
        return nullptr;
    }
    buffer->config = config;
    buffer->codec = codec;
    buffer->encryption_type = encryptionType;
    std::memcpy(buffer->aes_key, aeskey, sizeof buffer->aes_key);
    std::memcpy(buffer->aes_iv, aesiv, sizeof buffer->aes_iv);
    const int capacity = int(config.frame_length) * 4;
    // The slots' areas, then one of silence that is never written.
    buffer->pcm_block = static_cast<uint8_t*>(std::calloc(kRaopBufferSlots + 1, size_t(capacity)));
    if (codec == kRaopCodecAppleLossless) {
        buffer->alac = makeAlacDecoder(config);
    } else {
        buffer->aac_eld = platform::media::aac_eld_decoder_create();
    }
    buffer->decryptor = EVP_CIPHER_CTX_new();
    if (!buffer->pcm_block || !(buffer->alac || buffer->aac_eld) || !buffer->decryptor
        || EVP_DecryptInit_ex(buffer->decryptor, EVP_aes_128_cbc(), nullptr, buffer->aes_key, buffer->aes_iv) != 1
        || EVP_CIPHER_CTX_set_padding(buffer->decryptor, 0) != 1) {
        raop_buffer_destroy(buffer);
        return nullptr;
    }
    for (int i = 0; i < kRaopBufferSlots; ++i) {
        buffer->entries[i].capacity = capacity;
        buffer->entries[i].pcm = buffer->pcm_block + size_t(i) * size_t(capacity);
    }
    const int packetsInRestart = int(uint64_t(config.sample_rate) * kRaopRestartSeconds / config.frame_length);
    buffer->restart_distance = std::max(kRaopBufferSlots, packetsInRestart);
    buffer->empty = 1;
    return buffer;
}

void raop_buffer_destroy(raop_buffer* buffer)
{
    if (!buffer) {
        return;
    }
    alac_decoder_destroy(buffer->alac);
    platform::media::aac_eld_decoder_destroy(buffer->aac_eld);
    EVP_CIPHER_CTX_free(buffer->decryptor);
    std::free(buffer->pcm_block);
    std::free(buffer);
}

const raop_audio_config* raop_buffer_get_config(raop_buffer* buffer)
{
    requireArgument(buffer, "raop_buffer_get_config", kBufferModule);
    return &buffer->config;
}

int raop_buffer_queue(raop_buffer* buffer, const uint8_t* data, uint16_t length, int useSequenceNumber)
{
    requireArgument(buffer, "raop_buffer_queue", kBufferModule);
    if (length < kRaopRtpHeaderSize || length > kRaopMaxPacketSize || !data) {
        return kRaopBadLength;
    }
    if (buffer->codec != kRaopCodecAppleLossless && buffer->codec != kRaopCodecAacEld) {
        return kRaopBadCodec;
    }
    const uint16_t sequence = useSequenceNumber ? loadBigEndian16(data + 2) : buffer->first;
    if (!buffer->empty) {
        const int ahead = sequenceDistance(sequence, buffer->first);
        if (ahead < 0) {
            return 0;
        }
        if (ahead > buffer->restart_distance) {
            // The sender jumped on: waiting for what lies between would only
            // hold its sound back.
            emptySlots(*buffer);
            buffer->empty = 1;
        }
    }
    raop_buffer_slot& slot = buffer->entries[sequence % kRaopBufferSlots];
    if (holds(slot, sequence)) {
        return 0;
    }
    slot.first_byte = data[0];
    slot.second_byte = data[1];
    slot.sequence_number = sequence;
    slot.timestamp = loadBigEndian32(data + 4);
    slot.ssrc = loadBigEndian32(data + 8);
    slot.filled = 1;
    slot.resend_requested = 0;

    const int payloadLength = length - kRaopRtpHeaderSize;
    int pcmLength = 0;
    if (decryptPayload(*buffer, data + kRaopRtpHeaderSize, payloadLength)) {
        if (buffer->codec == kRaopCodecAacEld) {
            platform::media::aac_eld_decoder_decode(buffer->aac_eld, buffer->work, payloadLength, slot.pcm,
                                                    &pcmLength);
        } else {
            alac_decoder_decode(buffer->alac, buffer->work, payloadLength, slot.pcm, &pcmLength);
        }
    }
    slot.pcm_length = pcmLength;

    if (buffer->empty) {
        buffer->first = sequence;
        buffer->last = sequence;
        buffer->empty = 0;
    }
    if (sequenceDistance(sequence, buffer->last) > 0) {
        buffer->last = sequence;
    }
    return 1;
}

const uint8_t* raop_buffer_dequeue(raop_buffer* buffer, int* length, int noResend)
{
    requireArgument(buffer && length, "raop_buffer_dequeue", kBufferModule);
    if (buffer->empty) {
        return nullptr;
    }
    const uint16_t outstanding = uint16_t(buffer->last - buffer->first);
    if (outstanding > 32766) {
        return nullptr;
    }
    const uint16_t position = buffer->first;
    raop_buffer_slot& slot = buffer->entries[position % kRaopBufferSlots];
    if (!noResend && !holds(slot, position) && outstanding + 1 < kRaopBufferSlots) {
        return nullptr;
    }
    ++buffer->first;
    if (holds(slot, position)) {
        slot.filled = 0;
        slot.resend_requested = 0;
        *length = slot.pcm_length;
        slot.pcm_length = 0;
        return slot.pcm;
    }
    // One packet of silence for the one that never came.
    *length = slot.capacity;
    return buffer->pcm_block + size_t(kRaopBufferSlots) * size_t(slot.capacity);
}

void raop_buffer_handle_resends(void* context, raop_buffer* buffer, raop_resend_cb resendCallback, void* opaque)
{
    requireArgument(buffer, "raop_buffer_handle_resends", kBufferModule);
    requireArgument(resendCallback, "raop_buffer_handle_resends", kBufferModule);
    if (buffer->empty || sequenceDistance(buffer->first, buffer->last) >= 0) {
        return;
    }
    uint16_t sequence = buffer->first;
    for (; sequenceDistance(sequence, buffer->last) < 0; ++sequence) {
        raop_buffer_slot& slot = buffer->entries[sequence % kRaopBufferSlots];
        if (holds(slot, sequence) || slot.resend_requested) {
            break;
        }
        slot.resend_requested = 1;
    }
    const uint16_t count = uint16_t(sequence - buffer->first);
    if (count > 0) {
        resendCallback(context, opaque, buffer->first, count);
    }
}

void raop_buffer_flush(raop_buffer* buffer, int nextSequenceNumber)
{
    requireArgument(buffer, "raop_buffer_flush", kBufferModule);
    emptySlots(*buffer);
    if (nextSequenceNumber >= 0 && nextSequenceNumber <= 0xFFFF) {
        buffer->first = uint16_t(nextSequenceNumber);
        buffer->last = uint16_t(nextSequenceNumber - 1);
    } else {
        buffer->empty = 1;
    }
}

} // namespace app
