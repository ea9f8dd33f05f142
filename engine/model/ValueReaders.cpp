#include "engine/model/ValueReaders.h"

#include "engine/model/LeadingNumbers.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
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

bool isReal(const QVariant& value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

} // namespace

std::int64_t readInteger(const QVariant& value)
{
    if (isInteger(value))
        return value.toLongLong();
    if (isReal(value)) {
        const double real = value.toDouble();
        if (std::isnan(real))
            return 0;
        if (real >= 9.2e18)
            return std::numeric_limits<std::int64_t>::max();
        if (real <= -9.2e18)
            return std::numeric_limits<std::int64_t>::min();
        return std::int64_t(std::trunc(real));
    }
    if (isText(value))
        return integerValue(value.toString());
    return 0;
}

float readFloat(const QVariant& value)
{
    return float(readDouble(value));
}

double readDouble(const QVariant& value)
{
    if (isInteger(value) || isReal(value))
        return value.toDouble();
    if (isText(value))
        return doubleValue(value.toString());
    return 0;
}

bool readBool(const QVariant& value)
{
    if (isInteger(value))
        return value.toLongLong() != 0;
    if (isReal(value))
        return value.toDouble() != 0;
    if (!isText(value))
        return false;
    return boolValue(value.toString());
}

} // namespace engine
