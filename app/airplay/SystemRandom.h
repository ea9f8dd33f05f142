#pragma once

#include <cstdint>

namespace app {

// Fills the 32 bytes with the system's random bytes (the kernel's getrandom,
// waiting for the pool once at boot) and answers 0; answers 1, leaving the
// buffer untouched, when the system gives none. The receiver's identity and
// every pair-verify's X25519 scalar come from here.
int read_urandom32(std::uint8_t out[32]);

} // namespace app
