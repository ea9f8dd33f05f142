#include "app/editor/speech/Hmac.h"

#include <openssl/evp.h>

namespace app {

namespace {

QByteArray hmac(const char* digest, const QByteArray& key, const QByteArray& message)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    size_t length = 0;
    if (!EVP_Q_mac(nullptr, "HMAC", nullptr, digest, nullptr, key.constData(), size_t(key.size()),
                   reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()), out,
                   sizeof out, &length))
        return {};
    return QByteArray(reinterpret_cast<const char*>(out), qsizetype(length));
}

} // namespace

QByteArray hmacSha1(const QByteArray& key, const QByteArray& message)
{
    return hmac("SHA1", key, message);
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& message)
{
    return hmac("SHA256", key, message);
}

} // namespace app
