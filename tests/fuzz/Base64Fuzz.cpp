// Base64 text of any bytes, read by each kind of codec. What decodes must
// encode back to text that decodes to the same bytes.
#include "app/airplay/crypto/Base64.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    // The first byte picks the codec: pad characters, white-space skipping.
    const int usePadding = data[0] & 1;
    const int skipWhitespace = (data[0] >> 1) & 1;
    app::base64_s* codec = app::base64_create(nullptr, usePadding, skipWhitespace);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    uint8_t* bytes = nullptr;
    const int length = app::base64_decode(codec, &bytes, text.data(), int(text.size()));
    if (length >= 0) {
        std::string encoded(size_t(app::base64_encoded_length(codec, length)), '\0');
        app::base64_encode(codec, encoded.data(), bytes, length);
        uint8_t* again = nullptr;
        const int againLength = app::base64_decode(codec, &again, encoded.data(), int(std::strlen(encoded.data())));
        if (againLength != length || std::memcmp(again, bytes, size_t(length)) != 0) {
            std::abort();
        }
        std::free(again);
        std::free(bytes);
    } else if (bytes) {
        std::abort();
    }
    app::base64_destroy(codec);
    return 0;
}
