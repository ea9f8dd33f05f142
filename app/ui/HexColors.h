#pragma once

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

namespace app {

// The interface states its colours as hex text; this is the one reader and
// writer of that text for the windows and controls. The reader takes 3 (RGB),
// 4 (ARGB), 6 (RRGGBB) or 8 (AARRGGBB, alpha first) digits after removing
// every "#"; the writer produces "#RRGGBB" or "#AARRGGBB", which it reads back.
//
// Stateless; every member may be called from any thread (QColor is a value).
class HexColors
{
public:
    // No colour for empty text; transparent white for a length no layout fits.
    static std::optional<QColor> colorWithHexString(const QString& hex);
    // As above, but every valid layout takes `alpha` instead of its own alpha
    // digits. Transparent white (not `alpha`) for an unfit length.
    static std::optional<QColor> colorWithHexStringAndAlphaValue(const QString& hex, double alpha);
    // One channel: the substring at `start`, doubled when it is one digit,
    // read as hexadecimal and divided by 255. The longest leading run of hex
    // digits counts; text without one reads as 0.
    static double colorComponentFrom(const QString& text, qsizetype start, qsizetype length);
    // True for exactly six ASCII hex digits once every "#" is removed: what
    // the colour text fields accept from typing.
    static bool isValidHexString(const QString& hex);
    // Each channel (random % 255) / 255, so never fully 1; opaque.
    static QColor arc4randomColor();
    // 0xRRGGBB; the top byte is ignored.
    static QColor colorWithRGB(std::uint32_t rgb, double alpha = 1.0);
    // 0xAARRGGBB: alpha in the high byte.
    static QColor colorWithRGBA(std::uint32_t argb);

    // "#RRGGBB"; no colour gives "#000000".
    static QString hexStringWithColor(const std::optional<QColor>& color);
    // "#AARRGGBB" with `withAlpha`, else as hexStringWithColor; no colour
    // gives "#00000000" whatever the flag.
    static QString hexStringWithColor(const std::optional<QColor>& color, bool withAlpha);

    // The accent colour of the interface, "#3B99FC".
    static QColor accentColor();
    // Reads a literal that the program itself writes: such text is always
    // valid, so a missing colour would be a typing error in the code.
    static QColor hex(const char* literal);
};

} // namespace app
