#include "engine/model/LeadingNumbers.h"

#include <QByteArray>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace engine {

namespace {

// The "C" locale, made once: the application's own locale may use a comma as
// its decimal point, while stored texts always use a full stop.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// Numbers never need more than Latin-1; anything else ends the number anyway.
// Hexadecimal forms are not numbers here: "0x10" reads as its leading 0.
QByteArray bytesOf(QStringView text)
{
    QByteArray bytes = text.toLatin1();
    qsizetype i = 0;
    while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i])))
        ++i;
    if (i < bytes.size() && (bytes[i] == '+' || bytes[i] == '-'))
        ++i;
    if (bytes.mid(i, 2).toLower() == "0x")
        bytes.truncate(i + 1);
    return bytes;
}

} // namespace

float floatValue(QStringView text)
{
    const QByteArray bytes = bytesOf(text);
    return strtof_l(bytes.constData(), nullptr, cLocale());
}

double doubleValue(QStringView text)
{
    const QByteArray bytes = bytesOf(text);
    return strtod_l(bytes.constData(), nullptr, cLocale());
}

std::int64_t integerValue(QStringView text)
{
    const QByteArray bytes = bytesOf(text);
    return std::strtoll(bytes.constData(), nullptr, 10);
}

bool boolValue(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text[i] == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    return (c >= QLatin1Char('1') && c <= QLatin1Char('9')) || c == QLatin1Char('Y') ||
           c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t');
}

} // namespace engine
