#include "app/editor/panels/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr double kSqrtHalf = 0.7071067811865476;
constexpr double kSqrtTwo = 1.4142135623730951;

} // namespace

int ShapeGeometry::typeForLastPoint(const QPointF& p, const QPointF& b)
{
    if (p.x() >= b.x() && p.y() >= b.y())
        return 0;
    if (p.x() <= b.x() && p.y() <= b.y())
        return 2;
    if (p.x() >= b.x() && p.y() <= b.y())
        return 1;
    return 3;
}

double ShapeGeometry::offsetForStyle(int style, double lineWidth)
{
    switch (style) {
    case Arrow:
        return 1.5 * lineWidth + 1;
    case Line:
        return kSqrtHalf * lineWidth + 1;
    default:
        return 1;
    }
}

QSizeF ShapeGeometry::minSizeForLineWidth(double lineWidth, int style)
{
    double side = 2 * lineWidth + 2;
    if (style == Arrow)
        side = 3 * lineWidth + 2;
    else if (style == Line)
        side = kSqrtTwo * lineWidth + 2;
    return {side, side};
}

QRectF ShapeGeometry::Ends::area() const
{
    return QRectF(std::min(beginPoint.x(), lastPoint.x()), std::min(beginPoint.y(), lastPoint.y()),
                  std::abs(lastPoint.x() - beginPoint.x()), std::abs(lastPoint.y() - beginPoint.y()));
}

ShapeGeometry::Ends ShapeGeometry::fromDrag(const QPointF& b, const QPointF& e, int style, double lineWidth)
{
    const double o = offsetForStyle(style, lineWidth);
    const bool right = e.x() >= b.x();
    const bool up = e.y() >= b.y();
    Ends ends;
    ends.beginPoint = QPointF(right ? b.x() - o : b.x() + o, up ? b.y() - o : b.y() + o);
    ends.lastPoint = QPointF(right ? e.x() + o : e.x() - o, up ? e.y() + o : e.y() - o);
    ends.typeIndex = typeForLastPoint(ends.lastPoint, ends.beginPoint);
    return ends;
}

ShapeGeometry::Ends ShapeGeometry::fromArea(const QRectF& r, int typeIndex)
{
    Ends ends;
    ends.typeIndex = typeIndex;
    switch (typeIndex) {
    case 0:
        ends.beginPoint = QPointF(r.left(), r.top());
        ends.lastPoint = QPointF(r.right(), r.bottom());
        break;
    case 2:
        ends.beginPoint = QPointF(r.right(), r.bottom());
        ends.lastPoint = QPointF(r.left(), r.top());
        break;
    case 1:
        ends.beginPoint = QPointF(r.left(), r.bottom());
        ends.lastPoint = QPointF(r.right(), r.top());
        break;
    default:
        ends.beginPoint = QPointF(r.right(), r.top());
        ends.lastPoint = QPointF(r.left(), r.bottom());
        break;
    }
    return ends;
}

} // namespace app
