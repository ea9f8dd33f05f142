#pragma once

#include <QByteArray>

#include <cstdint>
#include <random>
#include <vector>

// Byte strings for the cryptographic tests: hexadecimal text, and random
// bytes from a seeded generator, so that a failing case repeats.
namespace cryptotest {

using Bytes = std::vector<uint8_t>;

inline Bytes fromHex(const char* hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    return Bytes(bytes.begin(), bytes.end());
}

inline QByteArray toHex(const uint8_t* bytes, size_t length)
{
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length)).toHex();
}

inline QByteArray toHex(const Bytes& bytes)
{
    return toHex(bytes.data(), bytes.size());
}

inline Bytes randomBytes(std::mt19937& random, size_t length)
{
    Bytes bytes(length);
    for (uint8_t& b : bytes) {
        b = uint8_t(random());
    }
    return bytes;
}

} // namespace cryptotest
