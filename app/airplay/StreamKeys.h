#pragma once

#include "app/airplay/PairingRecord.h"

#include <cstdint>

namespace app {

// The stream keys a session derives from its AES session key and the
// secret pair-verify agreed; the sender derives the same. From sender
// version kHashedMirroringVersion on the mirroring key, from
// kHashedAudioVersion on the audio key, mixes in that secret; older senders
// use the session key as it is.
namespace StreamKeys {

inline constexpr double kHashedMirroringVersion = 230.0;
inline constexpr double kHashedAudioVersion = 280.0;

struct CipherKey
{
    pair_data_s::Key16 key{};
    pair_data_s::Key16 iv{};
};

// The mirroring stream's counter-mode key and initial counter block for the
// stream numbered `streamConnectionID`.
CipherKey mirroringKey(const pair_data_s& record, double sourceVersion, std::uint64_t streamConnectionID);
// The audio stream's AES-CBC key.
pair_data_s::Key16 audioKey(const pair_data_s& record, double sourceVersion);

} // namespace StreamKeys

} // namespace app
