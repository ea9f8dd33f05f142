#pragma once

#include "engine/metal/ColorMatrix.h"

#include <QByteArray>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <initializer_list>

namespace engine {

// The bytes a kernel reads for each kind of node parameter, little-endian.
QByteArray encodeFloat(double value); // one 32-bit float
QByteArray encodeFloats(std::initializer_list<float> values);
QByteArray encodeInt(std::int32_t value);                // one 32-bit signed integer
QByteArray encodeUInt(std::uint32_t value);              // one 32-bit unsigned integer
QByteArray encodeFlag(bool value);                       // one byte, 1 or 0
QByteArray encodePoint(const QPointF& point);            // x, y as floats
QByteArray encodeRect(const QRectF& rect);               // x, y, width, height as floats
QByteArray encodeColorMatrix(const ColorMatrix& matrix); // 16 floats, row by row
// An angle given in degrees, sent in radians: degrees / 180 x
// 3.141592653589793 in double precision, then narrowed to float.
QByteArray encodeDegrees(double degrees);
float radiansFromDegrees(double degrees);

} // namespace engine
