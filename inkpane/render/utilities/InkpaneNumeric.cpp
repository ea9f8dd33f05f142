#include "inkpane/InkpaneNumeric.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace inkpane {

namespace {

constexpr double numericPi = 3.141592653589793;

} // namespace

uint32_t ExponentialWithInter(uint32_t n)
{
    const uint32_t low = n & 0xFFFFFu;
    if (low == 0)
        return 1;
    const uint32_t highest = 1u << (31 - std::countl_zero(low));
    return (low & (highest - 1)) ? highest << 1 : highest;
}

QSizeF CGSizeApplyRotation(QSizeF size, float angle)
{
    const float w = float(size.width());
    const float h = float(size.height());
    const float r = std::sqrt(w * w + h * h);
    const float a = std::atan2(h, w);
    return {r * std::max(std::fabs(std::cos(a + angle)), std::fabs(std::cos(angle - a))),
            r * std::max(std::fabs(std::sin(a + angle)), std::fabs(std::sin(angle - a)))};
}

QRectF RectWithSize(double width, double height)
{
    return {0, 0, width, height};
}

float RadianF(QPointF p, QPointF q)
{
    const float dx = float(q.x() - p.x());
    const float dy = float(q.y() - p.y());
    const float radian = std::atan(dy / dx);
    return dx < 0 ? float(radian - numericPi) : radian;
}

long double RadianLD(QPointF p, QPointF q)
{
    const float dx = float(q.x() - p.x());
    const float dy = float(q.y() - p.y());
    const long double radian = std::atan(static_cast<long double>(dy) / dx);
    return dx < 0 ? radian - numericPi : radian;
}

QSizeF CGSizeApplyScale(QSizeF size, QSizeF scale)
{
    return {size.width() / scale.width(), size.height() / scale.height()};
}

QPointF CGPointApplyScale(QPointF point, QSizeF scale)
{
    return {point.x() / scale.width(), point.y() / scale.height()};
}

QRectF CGRectApplyScale(QRectF rect, QSizeF scale)
{
    return {CGPointApplyScale(rect.topLeft(), scale), CGSizeApplyScale(rect.size(), scale)};
}

} // namespace inkpane
