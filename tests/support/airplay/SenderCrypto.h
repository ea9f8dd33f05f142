#pragma once

#include "support/airplay/SenderConnection.h"

#include <openssl/evp.h>

#include <memory>
#include <optional>

namespace airplaysender {

struct PkeyDeleter
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CipherDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyDeleter>;

// A fresh key pair of the given kind (EVP_PKEY_ED25519 or EVP_PKEY_X25519).
class KeyPair
{
public:
    explicit KeyPair(int kind);
    Bytes publicKey() const;
    // Ed25519: the signature of `message`.
    Bytes sign(const Bytes& message) const;
    // X25519: the secret shared with the holder of `peerPublicKey`.
    Bytes sharedSecret(const Bytes& peerPublicKey) const;

private:
    Pkey m_key;
};

// Whether `signature` signs `message` under the 32-byte Ed25519 key.
bool ed25519Verifies(const Bytes& publicKey, const Bytes& message, const Bytes& signature);
// The first 16 bytes of SHA-512(label, then secret).
Bytes derivedKey(const std::string& label, const Bytes& secret);

// AES-128 in counter mode as one keystream across calls.
class CounterStream
{
public:
    CounterStream(const Bytes& key, const Bytes& iv);
    Bytes apply(const Bytes& data);

private:
    std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> m_context;
};

// Concatenation of byte strings.
Bytes joined(const Bytes& first, const Bytes& second);

} // namespace airplaysender
