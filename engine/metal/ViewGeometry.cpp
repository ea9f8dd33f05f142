#include "engine/metal/ViewGeometry.h"

#include <cmath>
#include <numbers>

namespace engine {

QPointF ViewGeometry::convertPointToParent(const QPointF& point) const
{
    const double radians = frameRotation / 180.0 * std::numbers::pi;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return QPointF(frame.x(), frame.y()) +
           QPointF(c * point.x() - s * point.y(), s * point.x() + c * point.y());
}

} // namespace engine
