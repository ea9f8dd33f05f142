#include "app/ui/HexColors.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

QString withoutHashes(const QString& hex)
{
    QString stripped = hex;
    stripped.remove(QLatin1Char('#'));
    return stripped;
}

// The value of one ASCII hex digit, or -1.
int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QColor transparentWhite()
{
    return QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.0f);
}

QColor rgba(double r, double g, double b, double a)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// Reads the layout selected by the text's length; `alpha` overrides the text's
// own alpha digits when given.
std::optional<QColor> readHex(const QString& hex, std::optional<double> alpha)
{
    if (hex.isEmpty())
        return std::nullopt;
    const QString digits = withoutHashes(hex).toUpper();
    auto channel = [&](qsizetype start, qsizetype length) {
        return HexColors::colorComponentFrom(digits, start, length);
    };
    switch (digits.length()) {
    case 3:
        return rgba(channel(0, 1), channel(1, 1), channel(2, 1), alpha.value_or(1.0));
    case 4:
        return rgba(channel(1, 1), channel(2, 1), channel(3, 1), alpha ? *alpha : channel(0, 1));
    case 6:
        return rgba(channel(0, 2), channel(2, 2), channel(4, 2), alpha.value_or(1.0));
    case 8:
        return rgba(channel(2, 2), channel(4, 2), channel(6, 2), alpha ? *alpha : channel(0, 2));
    default:
        return transparentWhite();
    }
}

struct Channels
{
    double red = 0, green = 0, blue = 0, alpha = 0;
};

Channels channelsOf(const QColor& color)
{
    if (color.spec() == QColor::Cmyk) {
        const float black = color.blackF();
        return {(1 - color.cyanF()) * (1 - black), (1 - color.magentaF()) * (1 - black),
                (1 - color.yellowF()) * (1 - black), color.alphaF()};
    }
    if (color.spec() == QColor::ExtendedRgb) {
        return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
    }
    const QColor rgb = color.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

// Channel to byte: scaled, rounded to single precision, then to the nearest
// integer with halves away from zero. Extended-range values are held to a byte.
long toByte(double channel)
{
    const long value = std::lround(float(channel * 255.0));
    return std::clamp(value, 0L, 255L);
}

} // namespace

std::optional<QColor> HexColors::colorWithHexString(const QString& hex)
{
    return readHex(hex, std::nullopt);
}

std::optional<QColor> HexColors::colorWithHexStringAndAlphaValue(const QString& hex, double alpha)
{
    return readHex(hex, alpha);
}

double HexColors::colorComponentFrom(const QString& text, qsizetype start, qsizetype length)
{
    const QString part = text.mid(start, length);
    const QString full = length == 2 ? part : part + part;
    std::uint32_t value = 0;
    for (const QChar c : full) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            break;
        value = value * 16 + std::uint32_t(digit);
    }
    return value / 255.0;
}

bool HexColors::isValidHexString(const QString& hex)
{
    const QString digits = withoutHashes(hex);
    return digits.length() == 6 &&
           std::all_of(digits.begin(), digits.end(), [](QChar c) { return hexDigitValue(c) >= 0; });
}

QColor HexColors::arc4randomColor()
{
    auto channel = [] {
        return (QRandomGenerator::global()->generate() % 255) / 255.0;
    };
    const double red = channel();
    const double green = channel();
    const double blue = channel();
    return rgba(red, green, blue, 1.0);
}

QColor HexColors::colorWithRGB(std::uint32_t rgb, double alpha)
{
    const float red = float(((rgb >> 16) & 0xff) / 255.0);
    const float green = float(((rgb >> 8) & 0xff) / 255.0);
    const float blue = float((rgb & 0xff) / 255.0);
    return rgba(red, green, blue, alpha);
}

QColor HexColors::colorWithRGBA(std::uint32_t argb)
{
    const float alpha = float(((argb >> 24) & 0xff) / 255.0);
    return colorWithRGB(argb, alpha);
}

QString HexColors::hexStringWithColor(const std::optional<QColor>& color)
{
    if (!color)
        return QStringLiteral("#000000");
    return hexStringWithColor(color, false);
}

QString HexColors::hexStringWithColor(const std::optional<QColor>& color, bool withAlpha)
{
    if (!color)
        return QStringLiteral("#00000000");
    const Channels c = channelsOf(*color);
    auto two = [](long byte) {
        return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    };
    QString text = QStringLiteral("#");
    if (withAlpha)
        text += two(toByte(c.alpha));
    return text + two(toByte(c.red)) + two(toByte(c.green)) + two(toByte(c.blue));
}

QColor HexColors::accentColor()
{
    return hex("#3B99FC");
}

QColor HexColors::hex(const char* literal)
{
    return colorWithHexString(QString::fromLatin1(literal)).value_or(transparentWhite());
}

} // namespace app
