#include "app/airplay/crypto/Base64.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace app {

namespace {

constexpr uint8_t kPadValue = 64;
constexpr uint8_t kNotInAlphabet = 0x80;

void buildReverseTable(base64_s& codec)
{
    std::memset(codec.reverse, kNotInAlphabet, sizeof codec.reverse);
    for (int i = 0; i < 64; ++i) {
        codec.reverse[uint8_t(codec.alphabet[i])] = uint8_t(i);
    }
    codec.reverse[uint8_t('=')] = kPadValue;
}

base64_s makeDefaultCodec()
{
    base64_s codec{};
    std::memcpy(codec.alphabet, kBase64StandardAlphabet, 65);
    codec.use_padding = 1;
    buildReverseTable(codec);
    return codec;
}

const base64_s& codecOrDefault(const base64_s* codec)
{
    static const base64_s defaultCodec = makeDefaultCodec();
    return codec ? *codec : defaultCodec;
}

bool isBase64WhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

base64_s* base64_create(const char* alphabet, int usePadding, int skipWhitespace)
{
    if (!alphabet) {
        alphabet = kBase64StandardAlphabet;
    }
    if (std::strlen(alphabet) != 64 || std::strpbrk(alphabet, "\n\r=")) {
        return nullptr;
    }
    auto* codec = static_cast<base64_s*>(std::calloc(1, sizeof(base64_s)));
    if (!codec) {
        return nullptr;
    }
    std::memcpy(codec->alphabet, alphabet, 65);
    codec->use_padding = usePadding;
    codec->skip_whitespace = skipWhitespace;
    // Built at once rather than on the first decode: the codec is then never
    // written after creation.
    buildReverseTable(*codec);
    return codec;
}

void base64_destroy(base64_s* codec)
{
    std::free(codec);
}

int base64_encoded_length(const base64_s* codec, int byteCount)
{
    if (byteCount < 0) {
        return -1;
    }
    const long long groups = byteCount / 3;
    const int rest = byteCount % 3;
    long long length = groups * 4 + 1;
    if (rest) {
        length += codecOrDefault(codec).use_padding ? 4 : rest + 1;
    }
    return length > INT_MAX ? -1 : int(length);
}

int base64_encode(const base64_s* codec, char* out, const uint8_t* bytes, int byteCount)
{
    const base64_s& c = codecOrDefault(codec);
    if (base64_encoded_length(codec, byteCount) < 0 || !out || (byteCount > 0 && !bytes)) {
        return -1;
    }
    char* o = out;
    int i = 0;
    for (; i + 3 <= byteCount; i += 3) {
        const uint32_t group = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        *o++ = c.alphabet[(group >> 18) & 63];
        *o++ = c.alphabet[(group >> 12) & 63];
        *o++ = c.alphabet[(group >> 6) & 63];
        *o++ = c.alphabet[group & 63];
    }
    const int rest = byteCount - i;
    if (rest == 1) {
        const uint32_t group = uint32_t(bytes[i]) << 16;
        *o++ = c.alphabet[(group >> 18) & 63];
        *o++ = c.alphabet[(group >> 12) & 63];
        if (c.use_padding) {
            *o++ = '=';
            *o++ = '=';
        }
    } else if (rest == 2) {
        const uint32_t group = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8);
        *o++ = c.alphabet[(group >> 18) & 63];
        *o++ = c.alphabet[(group >> 12) & 63];
        *o++ = c.alphabet[(group >> 6) & 63];
        if (c.use_padding) {
            *o++ = '=';
        }
    }
    *o = '\0';
    return int(o - out);
}

int base64_decode(const base64_s* codec, uint8_t** out, const char* text, int count)
{
    const base64_s& c = codecOrDefault(codec);
    if (!out || !text || count < 0 || count > INT_MAX - 4) {
        return kBase64NoMemory;
    }
    *out = nullptr;
    char* input = static_cast<char*>(std::malloc(size_t(count) + 4));
    if (!input) {
        return kBase64NoMemory;
    }
    std::memcpy(input, text, size_t(count));
    input[count] = '\0';
    if (c.skip_whitespace) {
        char* kept = input;
        for (const char* p = input; *p; ++p) {
            if (!isBase64WhiteSpace(*p)) {
                *kept++ = *p;
            }
        }
        *kept = '\0';
    }
    size_t length = std::strlen(input);
    if (!c.use_padding) {
        switch (length % 4) {
        case 1:
            std::free(input);
            return kBase64DanglingCharacter;
        case 2:
            input[length++] = '=';
            input[length++] = '=';
            break;
        case 3:
            input[length++] = '=';
            break;
        default:
            break;
        }
        input[length] = '\0';
    }
    if (length % 4 != 0) {
        std::free(input);
        return kBase64BadLength;
    }
    size_t expected = length / 4 * 3;
    if (length > 3 && input[length - 1] == '=') {
        expected -= input[length - 2] == '=' ? 2 : 1;
    }
    // One byte more than needed, so that an empty result is still a buffer.
    auto* bytes = static_cast<uint8_t*>(std::malloc(expected + 1));
    if (!bytes) {
        std::free(input);
        return kBase64NoOutputMemory;
    }
    size_t produced = 0;
    int error = 0;
    for (size_t i = 0; i < length; i += 4) {
        uint8_t v[4];
        for (int j = 0; j < 4; ++j) {
            v[j] = c.reverse[uint8_t(input[i + j])];
            if (v[j] == kNotInAlphabet) {
                error = kBase64BadCharacter;
            }
        }
        if (error) {
            break;
        }
        if (v[0] == kPadValue || v[1] == kPadValue) {
            error = kBase64MisplacedPad;
            break;
        }
        // More bytes than the text's end announces cannot be written.
        const int groupBytes = v[2] == kPadValue ? 1 : v[3] == kPadValue ? 2 : 3;
        if (produced + size_t(groupBytes) > expected) {
            error = kBase64WrongSize;
            break;
        }
        bytes[produced++] = uint8_t((v[0] << 2) | (v[1] >> 4));
        if (groupBytes >= 2) {
            bytes[produced++] = uint8_t((v[1] << 4) | (v[2] >> 2));
        }
        if (groupBytes == 3) {
            bytes[produced++] = uint8_t((v[2] << 6) | v[3]);
        }
        if (groupBytes < 3) {
            break;
        }
    }
    std::free(input);
    if (!error && produced != expected) {
        error = kBase64WrongSize;
    }
    if (error) {
        std::free(bytes);
        return error;
    }
    *out = bytes;
    return int(produced);
}

} // namespace app
