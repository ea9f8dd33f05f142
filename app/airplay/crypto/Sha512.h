#pragma once

#include <cstdint>

// SHA-512 as a running state that callers start, feed in pieces
// and finish. Reentrant: a state belongs to one caller at a time; nothing
// allocates.
namespace app {

inline constexpr int kSha512DigestSize = 64;
inline constexpr int kSha512BlockSize = 128;

struct sha512_state
{
    uint64_t bit_count;    // message bits in the blocks processed so far
    uint64_t chaining[8];  // the hash value being built
    uint64_t buffered;     // bytes waiting in buffer, below 128 between calls
    uint8_t buffer[kSha512BlockSize];
};

// Each gives 0, or 1 for a missing pointer or a state that is not one this
// module left behind; a failing call changes nothing.
int sha512_start(sha512_state* state);
int sha512_add(sha512_state* state, const uint8_t* data, uint64_t length);
// Writes the 64-byte digest; the state keeps its finished value until started again.
int sha512_finish(sha512_state* state, uint8_t* digest);
// The three steps on a state of its own; the digest is written only on success.
int sha512_digest(const uint8_t* data, uint64_t length, uint8_t* digest);

} // namespace app
