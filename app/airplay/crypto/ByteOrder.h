#pragma once

#include <cstdint>

// 64-bit words to and from bytes in either order, for the cryptographic
// code whose formats fix the byte order.
namespace app {

inline uint64_t loadBigEndian64(const uint8_t* p)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
        value = (value << 8) | p[i];
    }
    return value;
}

inline void storeBigEndian64(uint8_t* p, uint64_t value)
{
    for (int i = 7; i >= 0; --i) {
        p[i] = uint8_t(value);
        value >>= 8;
    }
}

inline uint64_t loadLittleEndian64(const uint8_t* p)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | p[i];
    }
    return value;
}

inline void storeLittleEndian64(uint8_t* p, uint64_t value)
{
    for (int i = 0; i < 8; ++i) {
        p[i] = uint8_t(value);
        value >>= 8;
    }
}

} // namespace app
