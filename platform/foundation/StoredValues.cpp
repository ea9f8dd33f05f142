#include "platform/foundation/StoredValues.h"

#include <QByteArray>

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <string_view>

namespace platform {

namespace {

constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
constexpr qint64 kSmallest = std::numeric_limits<qint64>::min();

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

bool isInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isUnsigned64(const QVariant& value)
{
    return value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong;
}

bool isReal(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// A text split into its sign and what follows (from the first character after
// white space and the sign on), in Latin-1: any other character ends a number
// anyway.
struct SignedText
{
    bool negative = false;
    QByteArray text;

    explicit SignedText(QStringView whole)
    {
        qsizetype i = 0;
        while (i < whole.size() && whole[i].isSpace())
            ++i;
        if (i < whole.size() && (whole[i] == u'+' || whole[i] == u'-')) {
            negative = whole[i] == u'-';
            ++i;
        }
        text = whole.mid(i).toLatin1();
    }

    const char* begin() const { return text.constData(); }
    const char* end() const { return text.constData() + text.size(); }
};

// Whether a decimal number that lies beyond the range of its type is too
// large rather than too small: whether its first significant digit, moved by
// the exponent, stands before the decimal point.
bool isTooLarge(std::string_view number)
{
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    int exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = number.substr(e + 1);
        const bool negative = digits.front() == '-';
        if (digits.front() == '-' || digits.front() == '+')
            digits.remove_prefix(1);
        if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec ==
            std::errc::result_out_of_range)
            exponent = INT_MAX;
        if (negative)
            exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    const long long power = first < point ? (long long)(point - first) - 1 : -(long long)(first - point);
    return power + exponent >= 0;
}

template <typename Real> Real realValue(QStringView text)
{
    const SignedText number(text);
    // The sign is taken already; a second one makes no number.
    if (number.text.startsWith('-'))
        return 0;
    Real value = 0;
    const auto [end, error] =
        std::from_chars(number.begin(), number.end(), value, std::chars_format::general);
    if (end == number.begin())
        return 0;
    if (error == std::errc::result_out_of_range)
        value = isTooLarge({number.begin(), std::size_t(end - number.begin())})
                    ? std::numeric_limits<Real>::infinity()
                    : Real(0);
    return number.negative ? -value : value;
}

} // namespace

qint64 integerValue(QStringView text)
{
    const SignedText number(text);
    unsigned long long magnitude = 0;
    const auto [end, error] = std::from_chars(number.begin(), number.end(), magnitude);
    if (end == number.begin())
        return 0;
    const bool outOfRange = error == std::errc::result_out_of_range;
    if (number.negative)
        return outOfRange || magnitude > qulonglong(kLargest) + 1 ? kSmallest : qint64(0 - magnitude);
    return outOfRange || magnitude > qulonglong(kLargest) ? kLargest : qint64(magnitude);
}

double doubleValue(QStringView text)
{
    return realValue<double>(text);
}

float floatValue(QStringView text)
{
    return realValue<float>(text);
}

bool boolValue(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && text[i] == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const char16_t c = text[i].unicode();
    return (c >= u'1' && c <= u'9') || c == u'Y' || c == u'y' || c == u'T' || c == u't';
}

bool storedBool(const QVariant& value)
{
    if (isInteger(value))
        return value.toLongLong() != 0;
    if (isReal(value))
        return value.toDouble() != 0;
    return isText(value) && boolValue(value.toString());
}

qint64 storedInteger(const QVariant& value)
{
    if (isUnsigned64(value))
        return qint64(std::min(value.toULongLong(), qulonglong(kLargest)));
    if (isInteger(value))
        return value.toLongLong();
    if (isReal(value)) {
        const double real = value.toDouble();
        if (std::isnan(real))
            return 0;
        if (real >= 0x1p63)
            return kLargest;
        if (real < -0x1p63)
            return kSmallest;
        return qint64(std::trunc(real));
    }
    return isText(value) ? integerValue(value.toString()) : 0;
}

double storedDouble(const QVariant& value)
{
    if (isInteger(value) || isReal(value))
        return value.toDouble();
    return isText(value) ? doubleValue(value.toString()) : 0;
}

float storedFloat(const QVariant& value)
{
    return float(storedDouble(value));
}

QString storedString(const QVariant& value)
{
    return isText(value) ? value.toString() : QString();
}

QStringList storedStringList(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return {};
    QStringList list;
    for (const QVariant& element : value.toList()) {
        if (!isText(element))
            return {};
        list.append(element.toString());
    }
    return list;
}

} // namespace platform
