#pragma once

#include <cstdint>

// Base64 text with a replaceable alphabet. A codec fixes its
// alphabet, whether its text carries pad characters and whether decoding
// skips white space; a codec without pad characters also reads text whose
// pad characters are missing. An operation given no codec uses the standard
// alphabet with pad characters and no skipping.
namespace app {

inline constexpr const char* kBase64StandardAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct base64_s
{
    char alphabet[65];
    uint8_t reverse[256];  // 0-63 for the alphabet, 64 for "=", 0x80 for anything else
    int use_padding;
    int skip_whitespace;
};

// Decoding failures.
enum Base64Error {
    kBase64NoMemory = -1,
    kBase64DanglingCharacter = -2,  // a length of 4k + 1 without pad characters
    kBase64BadLength = -3,          // not a multiple of four
    kBase64NoOutputMemory = -4,
    kBase64BadCharacter = -5,
    kBase64MisplacedPad = -6,       // "=" first or second in a group
    kBase64WrongSize = -7,          // "=" inside the text
};

// No alphabet means the standard one. None for an alphabet that is not 64
// characters long or holds a line feed, a carriage return or "=".
base64_s* base64_create(const char* alphabet, int usePadding, int skipWhitespace);
void base64_destroy(base64_s* codec);
// The size of the text base64_encode writes, terminator included; -1 for a
// negative count or one whose text would not fit an int.
int base64_encoded_length(const base64_s* codec, int byteCount);
// Writes the text and a terminator into out, which holds
// base64_encoded_length characters; gives the text length, or -1 for a bad count.
int base64_encode(const base64_s* codec, char* out, const uint8_t* bytes, int byteCount);
// Reads count characters (or fewer, up to a terminator). Gives the byte count
// and a new buffer the caller frees with free(), or a Base64Error.
int base64_decode(const base64_s* codec, uint8_t** out, const char* text, int count);

} // namespace app
