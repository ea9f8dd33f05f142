#pragma once

#include <cstddef>
#include <cstdint>

namespace app {

// SHA-512 of the bytes a followed by the bytes b into the 64-byte digest;
// pairing derives its keys from a label and a shared secret this way.
void sha512_concat(const std::uint8_t* a, std::size_t aLength, const std::uint8_t* b, std::size_t bLength,
                   std::uint8_t* digest);

} // namespace app
