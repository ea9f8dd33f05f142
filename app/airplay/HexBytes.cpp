#include "app/airplay/HexBytes.h"

namespace app {

namespace {

constexpr char kLowerDigits[] = "0123456789abcdef";

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

char upperCased(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

} // namespace

QByteArray hex_encode_lower(QByteArrayView bytes)
{
    QByteArray text(bytes.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = std::uint8_t(bytes[i]);
        text[2 * i] = kLowerDigits[byte >> 4];
        text[2 * i + 1] = kLowerDigits[byte & 0x0f];
    }
    return text;
}

QByteArray hex_decode_pairs(QByteArrayView text)
{
    QByteArray bytes(text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = hexDigitValue(upperCased(text[2 * i]));
        const int low = hexDigitValue(upperCased(text[2 * i + 1]));
        bytes[i] = char(high << 4 | low);
    }
    return bytes;
}

int hex_colon_lower(char* out, std::size_t size, const std::uint8_t* bytes, std::size_t count)
{
    const std::size_t needed = count * 3;
    if (size == 0 || size < needed)
        return -1;
    if (count == 0) {
        out[0] = '\0';
        return 1;
    }
    char* cursor = out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0)
            *cursor++ = ':';
        *cursor++ = kLowerDigits[bytes[i] >> 4];
        *cursor++ = kLowerDigits[bytes[i] & 0x0f];
    }
    *cursor = '\0';
    return int(needed);
}

} // namespace app
