#include "engine/model/GeometryStrings.h"

#include "platform/foundation/StoredValues.h"

#include <QStringList>

#include <array>
#include <optional>

namespace engine {

namespace {

QString fixed3(double value)
{
    return QString::number(value, 'f', 3);
}

template <std::size_t N> std::optional<std::array<double, N>> partsOf(const QString& text)
{
    if (text.size() <= 1)
        return std::nullopt;
    QStringView rest(text);
    if (text.contains(QLatin1Char('{')) && text.contains(QLatin1Char('}')))
        rest = rest.mid(1, rest.size() - 2);
    const auto parts = rest.split(QLatin1Char(','));
    if (parts.size() != qsizetype(N))
        return std::nullopt;
    std::array<double, N> values{};
    for (std::size_t i = 0; i < N; ++i)
        values[i] = double(platform::floatValue(parts[qsizetype(i)]));
    return values;
}

} // namespace

QString stringFromRect(const QRectF& rect)
{
    return QStringLiteral("{%1,%2,%3,%4}")
        .arg(fixed3(rect.x()), fixed3(rect.y()), fixed3(rect.width()), fixed3(rect.height()));
}

QString stringFromSize(const QSizeF& size)
{
    return QStringLiteral("{%1,%2}").arg(fixed3(size.width()), fixed3(size.height()));
}

QRectF rectValue(const QString& text)
{
    const auto v = partsOf<4>(text);
    return v ? QRectF((*v)[0], (*v)[1], (*v)[2], (*v)[3]) : QRectF();
}

QSizeF sizeValue(const QString& text)
{
    const auto v = partsOf<2>(text);
    return v ? QSizeF((*v)[0], (*v)[1]) : QSizeF(0, 0);
}

} // namespace engine
