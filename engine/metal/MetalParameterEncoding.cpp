#include "engine/metal/MetalParameterEncoding.h"

#include <QtEndian>

namespace engine {

namespace {

template <class Value> QByteArray littleEndianBytes(Value value)
{
    QByteArray bytes(qsizetype(sizeof(Value)), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

QByteArray encodeFloat(double value)
{
    return littleEndianBytes(float(value));
}

QByteArray encodeFloats(std::initializer_list<float> values)
{
    QByteArray bytes;
    for (const float value : values)
        bytes += littleEndianBytes(value);
    return bytes;
}

QByteArray encodeInt(std::int32_t value)
{
    return littleEndianBytes(value);
}

QByteArray encodeUInt(std::uint32_t value)
{
    return littleEndianBytes(value);
}

QByteArray encodeFlag(bool value)
{
    return QByteArray(1, value ? '\1' : '\0');
}

QByteArray encodePoint(const QPointF& point)
{
    return encodeFloats({float(point.x()), float(point.y())});
}

QByteArray encodeRect(const QRectF& rect)
{
    return encodeFloats({float(rect.x()), float(rect.y()), float(rect.width()), float(rect.height())});
}

QByteArray encodeColorMatrix(const ColorMatrix& matrix)
{
    QByteArray bytes;
    for (const auto& row : matrix)
        bytes += encodeFloats({row[0], row[1], row[2], row[3]});
    return bytes;
}

float radiansFromDegrees(double degrees)
{
    return float(degrees / 180.0 * 3.141592653589793);
}

QByteArray encodeDegrees(double degrees)
{
    return littleEndianBytes(radiansFromDegrees(degrees));
}

} // namespace engine
