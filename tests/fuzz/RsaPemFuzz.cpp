// RSA key text: any text, or (first byte 'D') any DER bytes in a PEM body, so
// that the search reaches the key's structure and its INTEGERs.
#include "app/airplay/crypto/Base64.h"
#include "app/airplay/crypto/RsaKey.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text;
    if (size > 0 && data[0] == 'D') {
        std::string body(size_t(app::base64_encoded_length(nullptr, int(size - 1))), '\0');
        app::base64_encode(nullptr, body.data(), data + 1, int(size - 1));
        body.pop_back();
        text = "-----BEGIN RSA PRIVATE KEY-----\n" + body + "\n-----END RSA PRIVATE KEY-----\n";
    } else {
        text.assign(reinterpret_cast<const char*>(data), size);
    }
    app::rsakey_s* key = app::rsakey_load_pem(text.c_str());
    if (key && (key->keylen <= 0 || key->keylen > app::kRsaKeyMaxModulusBytes)) {
        std::abort();
    }
    app::rsakey_destroy(key);
    return 0;
}
