#include "platform/foundation/GeometryText.h"

#include <QRegularExpression>

#include <array>

namespace platform {

namespace {

QString number(double value)
{
    return QString::number(value, 'g', 17).replace(QLatin1String("e+"), QLatin1String("e"));
}

template <std::size_t N>
std::array<double, N> numbersIn(const QString& text)
{
    static const QRegularExpression kNumber(QStringLiteral(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)"));
    std::array<double, N> values{};
    std::size_t count = 0;
    for (auto it = kNumber.globalMatch(text); it.hasNext() && count < N;)
        values[count++] = it.next().captured().toDouble();
    return values;
}

} // namespace

QString stringFromPoint(const QPointF& point)
{
    return QStringLiteral("{%1, %2}").arg(number(point.x()), number(point.y()));
}

QString stringFromSize(const QSizeF& size)
{
    return QStringLiteral("{%1, %2}").arg(number(size.width()), number(size.height()));
}

QString stringFromRect(const QRectF& rect)
{
    return QStringLiteral("{%1, %2}").arg(stringFromPoint(rect.topLeft()), stringFromSize(rect.size()));
}

QPointF pointFromString(const QString& text)
{
    const auto v = numbersIn<2>(text);
    return {v[0], v[1]};
}

QSizeF sizeFromString(const QString& text)
{
    const auto v = numbersIn<2>(text);
    return {v[0], v[1]};
}

QRectF rectFromString(const QString& text)
{
    const auto v = numbersIn<4>(text);
    return {v[0], v[1], v[2], v[3]};
}

} // namespace platform
