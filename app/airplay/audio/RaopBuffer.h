#pragma once

#include "app/airplay/audio/AlacDecoder.h"

#include <openssl/types.h>

#include <cstdint>

namespace platform::media {
struct AacEldDecoder;
}

// The receiving end of an AirPlay audio stream. Every RTP packet is
// decrypted (AES-128-CBC, the chain starting from the stream's
// initialisation vector for each packet), decoded at once into PCM and kept
// in one of 32 slots chosen by its sequence number; PCM leaves in sequence
// order, with one packet of silence for a packet that never came, and the
// missing packets at the head of the window can be asked for again.
//
// Sequence numbers wrap at 65536: a lies before b when the 16-bit
// difference a - b, read as signed, is negative.
//
// A buffer, its decoder and its decryptor belong to one thread at a time
// (the audio stream's); nothing is shared between buffers.
namespace app {

inline constexpr int kRaopBufferSlots = 32;
// The longest RTP packet taken, header included.
inline constexpr int kRaopMaxPacketSize = 32768;
inline constexpr int kRaopRtpHeaderSize = 12;
// A packet further ahead of the window's head than this much sound starts
// the window afresh at it.
inline constexpr int kRaopRestartSeconds = 2;

enum RaopCodec {
    kRaopCodecAppleLossless = 1,
    kRaopCodecAacEld = 3,
};

// raop_buffer_queue's failures.
enum RaopQueueError {
    kRaopBadLength = -1,   // outside 12 to 32768 bytes
    kRaopBadCodec = -3,
};

// The stream's format, in the order of the Apple Lossless configuration.
struct raop_audio_config
{
    uint32_t frame_length;       // samples per channel of one packet
    uint8_t compatible_version;
    uint8_t bit_depth;
    uint8_t pb;
    uint8_t mb;
    uint8_t kb;
    uint8_t channels;
    uint16_t max_run;
    uint32_t max_frame_bytes;
    uint32_t average_bit_rate;
    uint32_t sample_rate;        // Hz
};

struct raop_buffer_slot
{
    int filled;              // holds the PCM of a stored packet
    int resend_requested;    // a resend covering this position was asked for
    uint8_t first_byte;      // RTP header byte 0, as received
    uint8_t second_byte;     // marker and payload type, as received
    uint16_t sequence_number;
    uint32_t timestamp;
    uint32_t ssrc;
    int capacity;            // bytes of the PCM area: one packet's frames
    int pcm_length;          // bytes of decoded PCM in the area
    uint8_t* pcm;            // into the buffer's PCM block
};

struct raop_buffer
{
    uint8_t aes_key[16];
    uint8_t aes_iv[16];
    EVP_CIPHER_CTX* decryptor;   // made for aes_key once; reset to aes_iv per packet
    raop_audio_config config;
    alac_decoder* alac;                     // codec 1
    platform::media::AacEldDecoder* aac_eld;  // codec 3
    int encryption_type;
    int codec;
    int empty;
    uint16_t first;              // the sequence number handed out next
    uint16_t last;               // the newest sequence number stored
    int restart_distance;        // packets in kRaopRestartSeconds of sound
    raop_buffer_slot entries[kRaopBufferSlots];  // a packet with sequence number s lives in entry s mod 32
    uint8_t* pcm_block;          // kRaopBufferSlots areas of one packet's PCM each, then one of silence
    uint8_t work[kRaopMaxPacketSize];  // the decrypted payload
};

// The rtpmap is required but not read. Codec 1 reads twelve space-separated
// numbers from the fmtp text ("96 352 0 16 40 10 14 2 255 0 0 44100") and
// takes only 16-bit stereo; codec 3 is AAC-ELD at 44100 Hz, two channels,
// 480 samples per packet. Encryption type 1 or 3 (both AES-128-CBC). None
// for anything else, or when the decoder or decryptor cannot be made.
raop_buffer* raop_buffer_init(const char* rtpmap, const char* fmtp, const uint8_t* aeskey, const uint8_t* aesiv,
                              int encryptionType, int codec);
// None is ignored.
void raop_buffer_destroy(raop_buffer* buffer);
// Valid as long as the buffer.
const raop_audio_config* raop_buffer_get_config(raop_buffer* buffer);
// 1 stored, 0 dropped (too late or a duplicate), or a RaopQueueError. Without
// useSequenceNumber the packet takes the head's position.
int raop_buffer_queue(raop_buffer* buffer, const uint8_t* data, uint16_t length, int useSequenceNumber);
// The next block of PCM in sequence order and its length, or none. Valid
// until its slot is stored into again. With resends wanted a missing packet
// is waited for until the window is full; without, it is silence at once.
// A slot gives only its own position's packet: one stored 32 or more
// positions ahead stays for its turn.
const uint8_t* raop_buffer_dequeue(raop_buffer* buffer, int* length, int noResend);

// (context, opaque, first missing sequence number, count); 0.
using raop_resend_cb = int (*)(void* context, void* opaque, uint16_t sequenceNumber, uint16_t count);
// Asks once, through the callback, for the run of packets missing at the
// head of the window that were not asked for yet.
void raop_buffer_handle_resends(void* context, raop_buffer* buffer, raop_resend_cb resendCallback, void* opaque);
// Empties every slot. A next sequence number of 0-65535 makes it the head;
// anything else (-1) leaves the buffer empty until the next packet.
void raop_buffer_flush(raop_buffer* buffer, int nextSequenceNumber);

} // namespace app
