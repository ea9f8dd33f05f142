#include "engine/model/AssFieldReading.h"

#include "platform/foundation/StoredValues.h"

#include <algorithm>
#include <limits>

namespace engine {

std::int32_t assInt32Value(QStringView text)
{
    const std::int64_t value = platform::integerValue(text);
    return std::int32_t(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

std::optional<QString> assHeaderValue(QStringView line, QStringView key)
{
    if (!line.startsWith(key) || line.size() <= key.size() || line[key.size()] != QLatin1Char(':'))
        return std::nullopt;
    return line.mid(key.size() + 1).trimmed().toString();
}

} // namespace engine
