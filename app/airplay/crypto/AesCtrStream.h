#pragma once

#include <openssl/types.h>

#include <cstddef>
#include <cstdint>

// AES-128 in counter mode as one continuing keystream: the whole 16-byte
// counter block counts up as one big-endian number (FF...FF is followed by
// 00...00), and the keystream block and the offset of its next unused byte
// carry over from call to call, so data cut into pieces of any sizes gives
// the same bytes as one call. Encryption and decryption are the same
// operation. A stream belongs to one caller at a time.
namespace app {

inline constexpr int kAesCtrKeySize = 16;
inline constexpr int kAesCtrBlockSize = 16;

struct aes_ctr_stream
{
    EVP_CIPHER_CTX* cipher;               // the expanded key, one block at a time
    uint8_t key[kAesCtrKeySize];
    uint8_t counter[kAesCtrBlockSize];    // the counter of the next keystream block
    uint8_t keystream[kAesCtrBlockSize];  // the last keystream block made
    uint32_t offset;                      // next unused byte of keystream, 0-15
};

// A stream without a key yet, or none when OpenSSL cannot make its context.
aes_ctr_stream* aes_ctr_stream_create();
void aes_ctr_stream_destroy(aes_ctr_stream* stream);
// Stores key and initial counter block and clears the keystream and offset.
// Gives 0, or -1 when the cipher cannot take the key.
int aes_ctr_stream_start(aes_ctr_stream* stream, const uint8_t* key, const uint8_t* iv);
// XORs the next length keystream bytes into out (in may equal out). Gives 0,
// or -1 when the stream was never started or the cipher fails.
int aes_ctr_stream_apply(aes_ctr_stream* stream, const uint8_t* in, uint8_t* out, size_t length);

} // namespace app
