#include "inkpane/Unitily.h"

namespace inkpane {

ShapeResult Unitily::recogniseWithPoints(const QList<QPointF>& /*points*/)
{
    return ShapeResult{};
}

} // namespace inkpane
