#include "app/airplay/crypto/AesCtrStream.h"

#include <openssl/evp.h>

#include <cstring>

namespace app {

namespace {

// Keystream is made in runs of this many blocks, so that long payloads cost
// one cipher call per run rather than one per block.
constexpr int kKeystreamRunBlocks = 64;

void incrementCounter(uint8_t* counter)
{
    for (int i = kAesCtrBlockSize - 1; i >= 0; --i) {
        if (++counter[i] != 0) {
            break;
        }
    }
}

bool encryptBlocks(EVP_CIPHER_CTX* cipher, const uint8_t* in, uint8_t* out, int length)
{
    int written = 0;
    return EVP_EncryptUpdate(cipher, out, &written, in, length) == 1 && written == length;
}

} // namespace

aes_ctr_stream* aes_ctr_stream_create()
{
    EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
    if (!cipher) {
        return nullptr;
    }
    auto* stream = new aes_ctr_stream{};
    stream->cipher = cipher;
    return stream;
}

void aes_ctr_stream_destroy(aes_ctr_stream* stream)
{
    if (!stream) {
        return;
    }
    EVP_CIPHER_CTX_free(stream->cipher);
    OPENSSL_cleanse(stream, sizeof *stream);
    delete stream;
}

int aes_ctr_stream_start(aes_ctr_stream* stream, const uint8_t* key, const uint8_t* iv)
{
    if (!stream || !key || !iv) {
        return -1;
    }
    std::memcpy(stream->key, key, kAesCtrKeySize);
    std::memcpy(stream->counter, iv, kAesCtrBlockSize);
    std::memset(stream->keystream, 0, kAesCtrBlockSize);
    stream->offset = 0;
    // The counter blocks are enciphered one by one (ECB); counting and the
    // keystream's carry-over are kept here.
    if (EVP_EncryptInit_ex(stream->cipher, EVP_aes_128_ecb(), nullptr, stream->key, nullptr) != 1) {
        return -1;
    }
    EVP_CIPHER_CTX_set_padding(stream->cipher, 0);
    return 0;
}

int aes_ctr_stream_apply(aes_ctr_stream* stream, const uint8_t* in, uint8_t* out, size_t length)
{
    if (!stream || (length > 0 && (!in || !out)) || !EVP_CIPHER_CTX_get0_cipher(stream->cipher)) {
        return -1;
    }
    size_t done = 0;
    // The rest of the last keystream block.
    while (done < length && stream->offset != 0) {
        out[done] = in[done] ^ stream->keystream[stream->offset];
        ++done;
        stream->offset = (stream->offset + 1) % kAesCtrBlockSize;
    }
    // Whole blocks, a run at a time.
    uint8_t counters[kKeystreamRunBlocks * kAesCtrBlockSize];
    uint8_t keystream[kKeystreamRunBlocks * kAesCtrBlockSize];
    while (length - done >= kAesCtrBlockSize) {
        size_t blocks = (length - done) / kAesCtrBlockSize;
        if (blocks > kKeystreamRunBlocks) {
            blocks = kKeystreamRunBlocks;
        }
        for (size_t b = 0; b < blocks; ++b) {
            std::memcpy(counters + b * kAesCtrBlockSize, stream->counter, kAesCtrBlockSize);
            incrementCounter(stream->counter);
        }
        const int runLength = int(blocks * kAesCtrBlockSize);
        if (!encryptBlocks(stream->cipher, counters, keystream, runLength)) {
            return -1;
        }
        for (int i = 0; i < runLength; ++i) {
            out[done + i] = in[done + i] ^ keystream[i];
        }
        done += runLength;
        std::memcpy(stream->keystream, keystream + runLength - kAesCtrBlockSize, kAesCtrBlockSize);
    }
    // A last part block starts a new keystream block and leaves the rest of it for the next call.
    if (done < length) {
        if (!encryptBlocks(stream->cipher, stream->counter, stream->keystream, kAesCtrBlockSize)) {
            return -1;
        }
        incrementCounter(stream->counter);
        while (done < length) {
            out[done] = in[done] ^ stream->keystream[stream->offset++];
            ++done;
        }
    }
    return 0;
}

} // namespace app
