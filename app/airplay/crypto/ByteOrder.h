#pragma once

#include <cstdint>

// Words to and from bytes in either order, for the cryptographic code and
// the stream formats that fix the byte order.
namespace app {

inline uint16_t loadBigEndian16(const uint8_t* p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

inline uint32_t loadBigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

inline void storeBigEndian32(uint8_t* p, uint32_t value)
{
    p[0] = uint8_t(value >> 24);
    p[1] = uint8_t(value >> 16);
    p[2] = uint8_t(value >> 8);
    p[3] = uint8_t(value);
}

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
