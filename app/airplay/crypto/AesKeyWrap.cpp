#include "app/airplay/crypto/AesKeyWrap.h"

#include "app/airplay/crypto/ModuleAssertion.h"

#include <openssl/evp.h>

#include <limits>
#include <memory>

namespace app {

namespace {

struct CipherContextDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

const EVP_CIPHER* wrapCipher(std::size_t kekLength)
{
    switch (kekLength) {
    case 16:
        return EVP_aes_128_wrap();
    case 24:
        return EVP_aes_192_wrap();
    case 32:
        return EVP_aes_256_wrap();
    default:
        return nullptr;
    }
}

} // namespace

int aes_key_unwrap(const std::uint8_t* kek, std::size_t kekLength, const std::uint8_t* wrapped,
                   std::size_t wrappedLength, std::uint8_t* out)
{
    requireArgument(kek && wrapped && out, "aes_key_unwrap", "AesKeyWrap");
    const EVP_CIPHER* cipher = wrapCipher(kekLength);
    if (!cipher || wrappedLength < kAesWrappedKey16Size || wrappedLength % 8 != 0 ||
        wrappedLength > std::size_t(std::numeric_limits<int>::max()))
        return -1;
    const std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    if (!context)
        return -1;
    EVP_CIPHER_CTX_set_flags(context.get(), EVP_CIPHER_CTX_FLAG_WRAP_ALLOW);
    int written = 0;
    int finished = 0;
    if (EVP_DecryptInit_ex(context.get(), cipher, nullptr, kek, nullptr) != 1 ||
        EVP_DecryptUpdate(context.get(), out, &written, wrapped, int(wrappedLength)) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + written, &finished) != 1)
        return -2;
    return written + finished;
}

} // namespace app
