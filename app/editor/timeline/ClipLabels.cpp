#include "app/editor/timeline/ClipLabels.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cmath>

namespace app {

namespace {

struct Shape
{
    const char* key;
    const char* icon;
};

constexpr std::array<Shape, 4> kShapes{{
    {"Rectangle", "edit_ic_shape_rectangle.pdf"},
    {"Oval", "edit_ic_shape_circle.pdf"},
    {"Arrow", "edit_ic_shape_arrow.pdf"},
    {"Line", "edit_ic_shape_line.pdf"},
}};

constexpr int kHour = 3600;

// Whole seconds toward zero; a value no int holds reads as 0.
int wholeSeconds(double seconds)
{
    const double truncated = std::trunc(seconds);
    return std::isfinite(truncated) && std::abs(truncated) < 2e9 ? int(truncated) : 0;
}

// A place in the media: never before its start.
int mediaSeconds(double seconds)
{
    return std::max(0, wholeSeconds(seconds));
}

} // namespace

QString ClipLabels::durationText(double duration, double speed)
{
    if (!(speed > 0) || !std::isfinite(speed))
        speed = 1;
    const float d = std::isfinite(duration) ? float(duration / speed) : 0.0f;
    const int hours = wholeSeconds(d / kHour);
    const int minutes = wholeSeconds((d - float(kHour) * hours) / 60);
    const int seconds = wholeSeconds(d - float(kHour) * hours - 60.0f * minutes);
    if (d >= kHour)
        return QString::asprintf("%dh%dm%ds", hours, minutes, seconds);
    if (d > 60)
        return QString::asprintf("%dm%ds", minutes, seconds);
    return QString::asprintf("%.1fs", double(d));
}

QString ClipLabels::rangeText(double trimLocation, double duration)
{
    const int a = mediaSeconds(trimLocation);
    const int b = mediaSeconds(trimLocation + duration);
    if (b < kHour)
        return QString::asprintf("%02d:%02d - %02d:%02d", a % kHour / 60, a % 60, b % kHour / 60, b % 60);
    return QString::asprintf("%02d:%02d:%02d - %02d:%02d:%02d", a / kHour, a % kHour / 60, a % 60, b / kHour,
                             b % kHour / 60, b % 60);
}

QString ClipLabels::speedText(double speed)
{
    return QString::asprintf("%.1lfx", speed);
}

QString ClipLabels::fileName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString ClipLabels::decodedFileName(const QString& path)
{
    const QString name = fileName(path);
    // Every "%" must start two hex digits, or the name is not an escaped one.
    const auto isHexDigit = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    };
    for (qsizetype i = name.indexOf(QLatin1Char('%')); i >= 0; i = name.indexOf(QLatin1Char('%'), i + 1)) {
        if (i + 2 >= name.size() || !isHexDigit(name.at(i + 1)) || !isHexDigit(name.at(i + 2)))
            return QString();
    }
    const QByteArray decoded = QByteArray::fromPercentEncoding(name.toUtf8());
    const QString text = QString::fromUtf8(decoded);
    // Escapes that are no UTF-8 are as invalid as broken ones.
    return text.toUtf8() == decoded ? text : QString();
}

int ClipLabels::shapeIndex(std::int64_t style)
{
    return style >= 0 && style < std::int64_t(kShapes.size()) ? int(style) : 0;
}

QString ClipLabels::shapeKey(int index)
{
    return QString::fromLatin1(kShapes.at(std::size_t(shapeIndex(index))).key);
}

QString ClipLabels::shapeIcon(int index)
{
    return QString::fromLatin1(kShapes.at(std::size_t(shapeIndex(index))).icon);
}

} // namespace app
