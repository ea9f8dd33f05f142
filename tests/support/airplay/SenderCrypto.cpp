#include "support/airplay/SenderCrypto.h"

#include <openssl/sha.h>

#include <stdexcept>

namespace airplaysender {

namespace {

void require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("OpenSSL failed: ") + what);
}

} // namespace

KeyPair::KeyPair(int kind)
{
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new_id(kind, nullptr),
                                                                         EVP_PKEY_CTX_free);
    EVP_PKEY* key = nullptr;
    require(context && EVP_PKEY_keygen_init(context.get()) == 1 && EVP_PKEY_keygen(context.get(), &key) == 1,
            "key generation");
    m_key.reset(key);
}

Bytes KeyPair::publicKey() const
{
    Bytes bytes(32);
    std::size_t length = bytes.size();
    require(EVP_PKEY_get_raw_public_key(m_key.get(), bytes.data(), &length) == 1 && length == 32, "public key");
    return bytes;
}

Bytes KeyPair::sign(const Bytes& message) const
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    Bytes signature(64);
    std::size_t length = signature.size();
    require(context && EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get()) == 1 &&
                EVP_DigestSign(context.get(), signature.data(), &length, message.data(), message.size()) == 1,
            "signing");
    return signature;
}

Bytes KeyPair::sharedSecret(const Bytes& peerPublicKey) const
{
    Pkey peer(EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, peerPublicKey.data(), peerPublicKey.size()));
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new(m_key.get(), nullptr),
                                                                         EVP_PKEY_CTX_free);
    Bytes secret(32);
    std::size_t length = secret.size();
    require(peer && context && EVP_PKEY_derive_init(context.get()) == 1 &&
                EVP_PKEY_derive_set_peer(context.get(), peer.get()) == 1 &&
                EVP_PKEY_derive(context.get(), secret.data(), &length) == 1,
            "key agreement");
    return secret;
}

bool ed25519Verifies(const Bytes& publicKey, const Bytes& message, const Bytes& signature)
{
    Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    return key && context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
}

Bytes derivedKey(const std::string& label, const Bytes& secret)
{
    Bytes input(label.begin(), label.end());
    input.insert(input.end(), secret.begin(), secret.end());
    Bytes digest(SHA512_DIGEST_LENGTH);
    SHA512(input.data(), input.size(), digest.data());
    digest.resize(16);
    return digest;
}

CounterStream::CounterStream(const Bytes& key, const Bytes& iv) : m_context(EVP_CIPHER_CTX_new())
{
    require(m_context && EVP_EncryptInit_ex(m_context.get(), EVP_aes_128_ctr(), nullptr, key.data(), iv.data()) == 1,
            "counter mode");
}

Bytes CounterStream::apply(const Bytes& data)
{
    Bytes out(data.size());
    int length = 0;
    require(EVP_EncryptUpdate(m_context.get(), out.data(), &length, data.data(), int(data.size())) == 1,
            "counter mode");
    return out;
}

Bytes joined(const Bytes& first, const Bytes& second)
{
    Bytes all = first;
    all.insert(all.end(), second.begin(), second.end());
    return all;
}

} // namespace airplaysender
