#include "app/airplay/Pairing.h"

#include "app/airplay/PairingDigest.h"
#include "app/airplay/SystemRandom.h"
#include "app/airplay/crypto/Ed25519.h"
#include "app/airplay/crypto/X25519.h"

#include <algorithm>
#include <cstring>

namespace app::Pairing {

namespace {

constexpr int kKeyOffset = 4;
constexpr int kSecondHalfOffset = 36;
constexpr char kAesKeyLabel[] = "Pair-Verify-AES-Key";
constexpr char kAesIvLabel[] = "Pair-Verify-AES-IV";

const std::uint8_t* bytesAt(const QByteArray& body, int offset)
{
    return reinterpret_cast<const std::uint8_t*>(body.constData()) + offset;
}

// The first 16 bytes of SHA-512 of the label (without its zero) and the secret.
std::array<std::uint8_t, 16> derived(const char* label, std::size_t labelLength, const pair_data_s::Key32& secret)
{
    std::uint8_t digest[64];
    sha512_concat(reinterpret_cast<const std::uint8_t*>(label), labelLength, secret.data(), secret.size(), digest);
    std::array<std::uint8_t, 16> result;
    std::copy_n(digest, result.size(), result.begin());
    return result;
}

// Both X25519 keys, `first`'s before `second`'s: what each side signs.
std::array<std::uint8_t, 64> keyPair(const pair_data_s::Key32& first, const pair_data_s::Key32& second)
{
    std::array<std::uint8_t, 64> message;
    std::copy(first.begin(), first.end(), message.begin());
    std::copy(second.begin(), second.end(), message.begin() + 32);
    return message;
}

PairVerifyReply firstStage(pair_data_s& record, const QByteArray& body)
{
    std::memcpy(record.peer_ecdh_public.data(), bytesAt(body, kKeyOffset), 32);
    std::memcpy(record.peer_ed_public.data(), bytesAt(body, kSecondHalfOffset), 32);
    if (read_urandom32(record.ecdh_secret.data()) != 0)
        return {{}, true};
    x25519_multiply(record.ecdh_public.data(), record.ecdh_secret.data(), nullptr);
    x25519_multiply(record.ecdh_shared.data(), record.ecdh_secret.data(), record.peer_ecdh_public.data());
    record.ecdh_shared_copy = record.ecdh_shared;

    const std::array<std::uint8_t, 64> message = keyPair(record.ecdh_public, record.peer_ecdh_public);
    std::uint8_t signature[64];
    ed25519_sign_message(signature, message.data(), message.size(), record.ed_public.data(),
                         record.ed_private.data());

    const auto key = derived(kAesKeyLabel, sizeof kAesKeyLabel - 1, record.ecdh_shared);
    const auto iv = derived(kAesIvLabel, sizeof kAesIvLabel - 1, record.ecdh_shared);
    if (!record.pv_stream || aes_ctr_stream_start(record.pv_stream.get(), key.data(), iv.data()) != 0 ||
        aes_ctr_stream_apply(record.pv_stream.get(), signature, signature, sizeof signature) != 0)
        return {{}, true};

    QByteArray reply(reinterpret_cast<const char*>(record.ecdh_public.data()), 32);
    reply.append(reinterpret_cast<const char*>(signature), sizeof signature);
    return {reply, false};
}

PairVerifyReply secondStage(pair_data_s& record, const QByteArray& body)
{
    std::uint8_t signature[64];
    if (!record.pv_stream ||
        aes_ctr_stream_apply(record.pv_stream.get(), bytesAt(body, kKeyOffset), signature, sizeof signature) != 0)
        return {{}, true};
    const std::array<std::uint8_t, 64> message = keyPair(record.peer_ecdh_public, record.ecdh_public);
    const bool valid =
        ed25519_verify_message(signature, message.data(), message.size(), record.peer_ed_public.data()) == 1;
    return {{}, !valid};
}

} // namespace

QByteArray pairSetup(pair_data_s& record, const ReceiverIdentity& identity, const QByteArray& body)
{
    record.ed_public = identity.publicKey;
    record.ed_private = identity.privateForm;
    if (body.size() == 32)
        std::memcpy(record.peer_ed_public.data(), body.constData(), 32);
    return QByteArray(reinterpret_cast<const char*>(record.ed_public.data()), 32);
}

PairVerifyReply pairVerify(pair_data_s& record, const QByteArray& body)
{
    if (body.size() < kPairVerifyBodySize)
        return {{}, true};
    return body[0] == 1 ? firstStage(record, body) : secondStage(record, body);
}

} // namespace app::Pairing
