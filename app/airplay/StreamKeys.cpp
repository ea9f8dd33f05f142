#include "app/airplay/StreamKeys.h"

#include "app/airplay/PairingDigest.h"

#include <algorithm>
#include <string>

namespace app::StreamKeys {

namespace {

// The first 16 bytes of SHA-512 over `a` followed by `b`.
pair_data_s::Key16 digest16(const std::uint8_t* a, std::size_t aLength, const std::uint8_t* b, std::size_t bLength)
{
    std::uint8_t digest[64];
    sha512_concat(a, aLength, b, bLength, digest);
    pair_data_s::Key16 result;
    std::copy_n(digest, result.size(), result.begin());
    return result;
}

pair_data_s::Key16 labelled(const std::string& label, const pair_data_s::Key16& key)
{
    return digest16(reinterpret_cast<const std::uint8_t*>(label.data()), label.size(), key.data(), key.size());
}

} // namespace

CipherKey mirroringKey(const pair_data_s& record, double sourceVersion, std::uint64_t streamConnectionID)
{
    const pair_data_s::Key16 base =
        sourceVersion < kHashedMirroringVersion
            ? record.stream_key
            : digest16(record.stream_key.data(), record.stream_key.size(), record.ecdh_shared.data(),
                       record.ecdh_shared.size());
    const std::string number = std::to_string(streamConnectionID);
    return {labelled("AirPlayStreamKey" + number, base), labelled("AirPlayStreamIV" + number, base)};
}

pair_data_s::Key16 audioKey(const pair_data_s& record, double sourceVersion)
{
    if (sourceVersion < kHashedAudioVersion)
        return record.stream_key;
    return digest16(record.stream_key.data(), record.stream_key.size(), record.ecdh_shared_copy.data(),
                    record.ecdh_shared_copy.size());
}

} // namespace app::StreamKeys
