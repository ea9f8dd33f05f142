#include "app/airplay/crypto/RsaPemReader.h"

#include "app/airplay/crypto/Base64.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace app {

namespace {

constexpr char kPemBeginLine[] = "-----BEGIN RSA PRIVATE KEY-----";
constexpr char kPemEndLine[] = "-----END RSA PRIVATE KEY-----";
// Where the body starts: behind the begin line and one line break, or, in
// the stored one-line form, behind one space and the begin line.
constexpr int kPemBodyOffset = 32;

} // namespace

rsa_pem_s* rsa_pem_open(const char* pem)
{
    if (!pem) {
        return nullptr;
    }
    const char* begin = std::strstr(pem, kPemBeginLine);
    const char* end = begin ? std::strstr(begin, kPemEndLine) : nullptr;
    if (!begin || !end) {
        return nullptr;
    }
    // The body's text ends where the end line starts; in the one-line form
    // this leaves out the body's final pad character, which the decoder
    // (without pad characters) puts back.
    const long long count = (end - begin) - kPemBodyOffset;
    if (count < 0 || count > INT_MAX / 2) {
        return nullptr;
    }
    base64_s* codec = base64_create(nullptr, 0, 1);
    if (!codec) {
        return nullptr;
    }
    uint8_t* der = nullptr;
    const int length = base64_decode(codec, &der, pem + kPemBodyOffset, int(count));
    base64_destroy(codec);
    if (length < 0) {
        return nullptr;
    }
    // SEQUENCE with a two-byte length that covers the rest exactly.
    if (length < 4 || der[0] != 0x30 || der[1] != 0x82 || ((der[2] << 8) | der[3]) != length - 4) {
        std::free(der);
        return nullptr;
    }
    auto* reader = static_cast<rsa_pem_s*>(std::calloc(1, sizeof(rsa_pem_s)));
    if (!reader) {
        std::free(der);
        return nullptr;
    }
    reader->der = der;
    reader->length = length;
    reader->position = 4;
    uint8_t* version = nullptr;
    const int versionLength = rsa_pem_next_integer(reader, &version);
    const bool versionReadable = versionLength == 1 || (versionLength > 1 && version[0] == 0);
    std::free(version);
    if (!versionReadable) {
        rsa_pem_close(reader);
        return nullptr;
    }
    return reader;
}

int rsa_pem_next_integer(rsa_pem_s* reader, uint8_t** out)
{
    if (!reader || !out) {
        return -1;
    }
    *out = nullptr;
    const uint8_t* p = reader->der + reader->position;
    const int remaining = reader->length - reader->position;
    if (remaining < 2) {
        return -1;
    }
    if (p[0] != 0x02) {
        return -2;
    }
    int header = 2;
    int length = p[1];
    if (p[1] == 0x81) {
        if (remaining < 3) {
            return -3;
        }
        length = p[2];
        header = 3;
    } else if (p[1] == 0x82) {
        if (remaining < 4) {
            return -3;
        }
        length = (p[2] << 8) | p[3];
        header = 4;
    } else if (p[1] > 0x80) {
        return -3;
    }
    if (remaining - header < length) {
        return -4;
    }
    // One byte more, so that an empty INTEGER is still a buffer to free.
    auto* contents = static_cast<uint8_t*>(std::malloc(size_t(length) + 1));
    if (!contents) {
        return -5;
    }
    std::memcpy(contents, p + header, size_t(length));
    reader->position += header + length;
    *out = contents;
    return length;
}

void rsa_pem_close(rsa_pem_s* reader)
{
    if (!reader) {
        return;
    }
    std::free(reader->der);
    std::free(reader);
}

} // namespace app
