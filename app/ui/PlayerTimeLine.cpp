#include "app/ui/PlayerTimeLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app::PlayerTimeLine {

namespace {

constexpr double kLongestTotal = 3600000;
constexpr double kSeekToleranceLimit = 0.01;
constexpr int kMinimumWindowWidth = 660;
constexpr int kMinimumWindowHeight = 220;

// Whole seconds, 0 for a value that is not a number.
qint64 wholeSeconds(double seconds)
{
    return std::isnan(seconds) ? 0 : qint64(std::trunc(seconds));
}

QString clockText(qint64 seconds)
{
    return QString::asprintf("%02lld:%02lld:%02lld", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

// Seconds cut to whole ticks of the seek grid, in the single precision the
// tolerances are reckoned in.
double ticks(float seconds)
{
    return double(std::trunc(seconds * float(kTimescale))) / kTimescale;
}

} // namespace

namespace {

TimeTexts timeTextsWithin(double duration, double position, double longestTotal)
{
    qint64 total = wholeSeconds(duration);
    if (total < 0 || total > longestTotal)
        total = 0;
    const QString elapsed = clockText(wholeSeconds(position));
    return {elapsed + QLatin1Char('/') + clockText(total), elapsed};
}

} // namespace

TimeTexts timeTexts(double duration, double position)
{
    return timeTextsWithin(duration, position, kLongestTotal);
}

TimeTexts unlimitedTimeTexts(double duration, double position)
{
    return timeTextsWithin(duration, position, std::numeric_limits<double>::infinity());
}

float ratio(double position, double duration)
{
    const float value = float((std::isnan(position) ? 0.0 : position) / duration);
    if (std::isnan(value) || value > 1 || value < 0)
        return 0;
    return value;
}

Layout layout(float ratio, double windowWidth, double barHeight, double timeBoxWidth)
{
    Layout result;
    result.progressWidth = int(std::nearbyint(windowWidth * ratio + kProgressInset));
    result.progressCornerRadius = ratio > 0.999f ? 0 : barHeight / 2;
    const double centredBox = result.progressWidth - kProgressInset - timeBoxWidth / 2;
    result.timeBoxX = std::max(std::min(centredBox, windowWidth - timeBoxWidth), 0.0);
    result.knobCentre = QPointF(result.progressWidth, barHeight / 2);
    return result;
}

double onSeekGrid(double seconds)
{
    return std::trunc(seconds * kTimescale) / kTimescale;
}

double positionAt(double duration, double x, double width)
{
    const double fraction = width > 0 ? std::clamp(x / width, 0.0, 1.0) : 0.0;
    return duration * fraction;
}

SeekTolerances seekTolerances(double time, double duration)
{
    const float t = float(time);
    const float d = float(duration);
    // Room that is not a number (no duration yet) allows no tolerance.
    const auto tolerance = [](float room) {
        return room > 0 ? ticks(std::min(room, float(kSeekToleranceLimit))) : 0.0;
    };
    return {tolerance(t), tolerance(d - t)};
}

QSize fixSize(QSizeF videoSize, QSize requested, QSize visibleArea, int bottomOffset)
{
    if (videoSize.width() <= 0 || videoSize.height() <= 0)
        return requested;
    const int width = std::max(std::min(requested.width(), visibleArea.width()), kMinimumWindowWidth);
    const double pictureHeight = std::nearbyint(width * videoSize.height() / videoSize.width());
    const int height = int(std::max(std::min(pictureHeight + bottomOffset, double(visibleArea.height())),
                                    double(kMinimumWindowHeight)));
    return {width, height};
}

} // namespace app::PlayerTimeLine
