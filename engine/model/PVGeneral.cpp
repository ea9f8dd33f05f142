#include "engine/model/PVGeneral.h"

#include <QRgba64>

#include <cmath>
#include <sys/types.h>

namespace engine {

namespace {

// A colour component as the 8-bit value it was written with: QColor keeps
// 16 bits per component, and k/255 is exactly 257k/65535, so integer division
// truncates the way the stored texts always have.
int component8(quint16 component16)
{
    return int(quint32(component16) * 255u / 65535u);
}

QString twoDigits(int value)
{
    QString text = PVGeneral::getHexByDecimal(value);
    if (text.size() == 1)
        text.prepend(QLatin1Char('0'));
    return text;
}

// The leading hex digits of an upper-case pair ("1G" reads 1, "G1" reads 0).
int leadingHex(QStringView pair)
{
    int value = 0;
    for (const QChar c : pair) {
        int digit = 0;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digit = c.unicode() - '0';
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            digit = c.unicode() - 'A' + 10;
        else
            break;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

QString PVGeneral::getHexByDecimal(std::int64_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    for (int produced = 0; produced < 9; ++produced) {
        const int digit = int(std::abs(value % 16));
        text.prepend(QLatin1Char(digits[digit]));
        if (value >= -15 && value <= 15)
            break;
        value /= 16;
    }
    return text;
}

QString PVGeneral::colorStringWithValue(double value)
{
    return twoDigits(int(value * 255));
}

QString PVGeneral::hexStringWithColor(const QColor& color)
{
    if (!color.isValid())
        return {};
    const QRgba64 rgb = color.toRgb().rgba64();
    return QLatin1Char('#') + twoDigits(component8(rgb.red())) + twoDigits(component8(rgb.green())) +
           twoDigits(component8(rgb.blue()));
}

QString PVGeneral::hexStringWithAlphaColor(const QColor& color)
{
    if (!color.isValid())
        return {};
    return hexStringWithColor(color) + twoDigits(component8(color.rgba64().alpha()));
}

QColor PVGeneral::colorWithHexString(const QString& text)
{
    QString digits = text.trimmed().toUpper();
    if (digits.size() < 6)
        return {};
    if (digits.startsWith(QLatin1String("0X")))
        digits.remove(0, 2);
    if (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    if (digits.size() < 6)
        return {};
    const QStringView view(digits);
    const float red = float(leadingHex(view.mid(0, 2))) / 255.0f;
    const float green = float(leadingHex(view.mid(2, 2))) / 255.0f;
    const float blue = float(leadingHex(view.mid(4, 2))) / 255.0f;
    const float alpha = digits.size() == 8 ? float(leadingHex(view.mid(6, 2))) / 255.0f : 1.0f;
    return QColor::fromRgbF(red, green, blue, alpha);
}

QString PVGeneral::timeStringWithSeconds(double seconds)
{
    return timeIntervalToString(float(seconds), "%02zi:%02zi:%02zi.%zi");
}

QString PVGeneral::timeIntervalToString(float seconds, const char* format)
{
    const auto whole = ssize_t(seconds);
    const float fraction = (seconds - float(whole)) * 100.0f;
    const auto tenths = ssize_t(std::lround(fraction / 10.0f));
    return QString::asprintf(format, whole / 3600, (whole % 3600) / 60, whole % 60, tenths);
}

PVGeneral::TimeCode PVGeneral::getTimeWithSecord(double seconds, double fps)
{
    const auto whole = std::int64_t(seconds);
    TimeCode code;
    code.frame = std::int64_t((seconds - double(whole)) / (1.0 / fps));
    code.hour = whole / 3600;
    code.minute = (whole % 3600) / 60;
    code.second = whole % 60;
    return code;
}

QSizeF PVGeneral::fetchFitRectWithSize(const QSizeF& size, double originalAspect, double nowAspect)
{
    if (nowAspect > originalAspect)
        return {size.width(), size.width() / originalAspect};
    return {originalAspect * size.height(), size.height()};
}

} // namespace engine
