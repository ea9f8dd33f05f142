#include "inkpane/HexString.h"

#include <algorithm>

namespace inkpane {

namespace {

constexpr char kHexStringDigits[] = "0123456789ABCDEF";

} // namespace

QString hexString(const QString& text)
{
    QString hex;
    hex.reserve(text.size() * 2);
    for (const QChar unit : text) {
        const QString digits = hexStringWithValue(unit.unicode());
        if (digits.size() == 1)
            hex += QLatin1Char('0');
        hex += digits;
    }
    return hex;
}

QString baseString(const QString& hexText)
{
    QString text;
    text.reserve(hexText.size() / 2);
    for (qsizetype i = 0; i + 2 <= hexText.size(); i += 2)
        text += QChar(static_cast<char16_t>(hexValue(hexText.mid(i, 2)) & 0xFF));
    return text;
}

int64_t hexValue(const QString& hexText)
{
    // Unsigned arithmetic: a text of more than 15 digits wraps instead of
    // overflowing.
    uint64_t value = 0;
    for (const QChar digit : hexText)
        value = value * 16 + static_cast<uint64_t>(valueWithHexChar(QString(digit)));
    return static_cast<int64_t>(value);
}

int64_t valueWithHexString(const QString& hexText)
{
    return hexValue(hexText);
}

int valueWithHexChar(const QString& hexChar)
{
    if (hexChar.size() != 1)
        return 0;
    const char16_t upper = hexChar.at(0).toUpper().unicode();
    for (int i = 0; i < 16; ++i) {
        if (upper == static_cast<char16_t>(kHexStringDigits[i]))
            return i;
    }
    return 0;
}

QString hexCharWithValue(int64_t value)
{
    return QString(QLatin1Char(kHexStringDigits[std::clamp<int64_t>(value, 0, 15)]));
}

QString hexStringWithValue(int64_t value)
{
    if (value <= 0)
        return QStringLiteral("0");
    QString digits;
    for (; value > 0; value /= 16)
        digits.prepend(hexCharWithValue(value % 16));
    return digits;
}

} // namespace inkpane
