#include "engine/model/SubtitleTimes.h"

#include "platform/foundation/StoredValues.h"

#include <QList>

#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// The most units a written time holds: far beyond any media, and a time past
// it (an end that was never closed, a damaged file) saturates here instead of
// wrapping round to a negative text.
constexpr std::int64_t kMostUnits = std::int64_t(1) << 62;

// Whole units of `unitsPerSecond` in a time, rounded once so that carries
// land in the next field instead of giving "60" seconds or "1000" ms.
std::int64_t units(double seconds, int unitsPerSecond)
{
    if (!(seconds > 0))
        return 0;
    const double scaled = seconds * unitsPerSecond;
    return scaled < double(kMostUnits) ? std::llround(scaled) : kMostUnits;
}

bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

} // namespace

QString assTimeString(double seconds)
{
    const std::int64_t cs = units(seconds, 100);
    return QString::asprintf("%lld:%02lld:%02lld.%02lld", static_cast<long long>(cs / 360000),
                             static_cast<long long>(cs / 6000 % 60), static_cast<long long>(cs / 100 % 60),
                             static_cast<long long>(cs % 100));
}

QString srtTimeString(double seconds)
{
    const std::int64_t ms = units(seconds, 1000);
    return QString::asprintf("%02lld:%02lld:%02lld,%03lld", static_cast<long long>(ms / 3600000),
                             static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                             static_cast<long long>(ms % 1000));
}

QString lrcTimeString(double seconds)
{
    // Hundredths are the common form; a time that needs milliseconds (one
    // read from SRT) keeps them, which lyric readers accept as well.
    const std::int64_t ms = units(seconds, 1000);
    if (ms % 10 != 0)
        return QString::asprintf("%02lld:%02lld.%03lld", static_cast<long long>(ms / 60000),
                                 static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    const std::int64_t cs = ms / 10;
    return QString::asprintf("%02lld:%02lld.%02lld", static_cast<long long>(cs / 6000),
                             static_cast<long long>(cs / 100 % 60), static_cast<long long>(cs % 100));
}

double subtitleTimeValue(QStringView text)
{
    // Whole fields are summed as doubles: a damaged file's huge hour field
    // must not overflow an integer.
    const auto fields = text.split(QLatin1Char(':'));
    if (fields.size() == 2)
        return 60 * double(platform::integerValue(fields[0])) + platform::doubleValue(fields[1]);
    if (fields.size() == 3)
        return (3600 * double(platform::integerValue(fields[0])) +
                60 * double(platform::integerValue(fields[1]))) +
               platform::doubleValue(fields[2]);
    return 0;
}

std::optional<double> lrcTimeValue(QStringView text)
{
    const auto fields = text.trimmed().split(QLatin1Char(':'));
    if (fields.size() < 2 || fields.size() > 3 || !isDigits(fields[0]))
        return std::nullopt;
    const double minutes = double(platform::integerValue(fields[0]));
    if (fields.size() == 3) {
        if (!isDigits(fields[1]) || !isDigits(fields[2]))
            return std::nullopt;
        const double hundredths =
            double(platform::integerValue(fields[2])) / std::pow(10.0, double(fields[2].size()));
        return minutes * 60 + double(platform::integerValue(fields[1])) + hundredths;
    }
    const auto secondParts = fields[1].split(QLatin1Char('.'));
    if (secondParts.size() > 2 || !isDigits(secondParts[0]) ||
        (secondParts.size() == 2 && !secondParts[1].isEmpty() && !isDigits(secondParts[1])))
        return std::nullopt;
    return minutes * 60 + platform::doubleValue(fields[1]);
}

} // namespace engine
