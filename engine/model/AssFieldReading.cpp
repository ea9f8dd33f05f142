#include "engine/model/AssFieldReading.h"

#include "engine/model/LeadingNumbers.h"

#include <algorithm>
#include <limits>

namespace engine {

std::int32_t assInt32Value(QStringView text)
{
    const std::int64_t value = integerValue(text);
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

bool assFlagValue(QStringView text)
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

std::optional<QString> assHeaderValue(QStringView line, QStringView key)
{
    if (!line.startsWith(key) || line.size() <= key.size() || line[key.size()] != QLatin1Char(':'))
        return std::nullopt;
    return line.mid(key.size() + 1).trimmed().toString();
}

} // namespace engine
