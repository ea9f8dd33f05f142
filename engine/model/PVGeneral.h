#pragma once

#include <QColor>
#include <QSizeF>
#include <QString>

#include <cstdint>

namespace engine {

// Colour and time texts that the engine's files and key frames share.
//
// Colours travel as upper-case hex text: "#RRGGBB" or "#RRGGBBAA", each
// component its 0-1 value times 255, truncated. An invalid QColor stands for
// "no colour" in both directions. Stateless; every member is thread-safe.
class PVGeneral
{
public:
    // Upper-case hex digits of `value`, without leading zeros (0 gives "0").
    static QString getHexByDecimal(std::int64_t value);
    // Two hex digits of a 0-1 colour component (x 255, truncated).
    static QString colorStringWithValue(double value);
    // "#RRGGBB" of the colour in RGB; empty text for no colour.
    static QString hexStringWithColor(const QColor& color);
    // "#RRGGBBAA"; empty text for no colour.
    static QString hexStringWithAlphaColor(const QColor& color);
    // Reads "#RRGGBB", "#RRGGBBAA", with or without "#" or "0X", any case,
    // blanks around it ignored. An invalid QColor when fewer than six digits
    // remain.
    static QColor colorWithHexString(const QString& text);

    // "hh:mm:ss.t" (hours, minutes, seconds, tenths) of the time in single
    // precision. Key frames are found by comparing these texts, so two times
    // match when they agree to a tenth of a second.
    static QString timeStringWithSeconds(double seconds);
    // Fills a printf-style `format` with four integer conversions (such as
    // "%02zi:%02zi:%02zi.%zi") with hours, minutes, seconds and tenths.
    static QString timeIntervalToString(float seconds, const char* format);

    struct TimeCode
    {
        std::int64_t hour = 0;
        std::int64_t minute = 0;
        std::int64_t second = 0;
        std::int64_t frame = 0;
    };
    // Hours, minutes, seconds and the frame within the second at `fps`.
    static TimeCode getTimeWithSecord(double seconds, double fps);

    // The size that keeps one side of `size` and gives the other the aspect
    // `originalAspect`, so that it covers `size` when shown at `nowAspect`.
    static QSizeF fetchFitRectWithSize(const QSizeF& size, double originalAspect, double nowAspect);
};

} // namespace engine
