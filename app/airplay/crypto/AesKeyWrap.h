#pragma once

#include <cstddef>
#include <cstdint>

// AES key unwrapping (RFC 3394, default initial value A6A6A6A6A6A6A6A6): a
// wrapped key of n + 1 blocks of 8 bytes gives the n blocks it wraps, once
// its integrity check holds.
namespace app {

// The wrapped form of a 16-byte key.
inline constexpr std::size_t kAesWrappedKey16Size = 24;

// Unwraps `wrapped` (a multiple of 8 bytes, at least 24) with the 16-, 24-
// or 32-byte key-encryption key into `out`, which takes wrappedLength - 8
// bytes. Gives that length, -1 for a key or input of a length it does not
// take, -2 when the integrity check fails (a wrong key or altered input).
int aes_key_unwrap(const std::uint8_t* kek, std::size_t kekLength, const std::uint8_t* wrapped,
                   std::size_t wrappedLength, std::uint8_t* out);

} // namespace app
