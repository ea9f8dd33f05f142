#pragma once

#include <cstdint>

// X25519 key agreement: the scalar multiplication on the Montgomery curve,
// in constant time. The caller's scalar bytes stay unchanged (a clamped copy
// is used); bit 255 of the u-coordinate is ignored.
namespace app {

inline constexpr int kX25519Size = 32;

// No u-coordinate (null) means the base point u = 9. The result is fully
// reduced; an all-zero result is given like any other.
void x25519_multiply(uint8_t* result, const uint8_t* scalar, const uint8_t* u);

} // namespace app
