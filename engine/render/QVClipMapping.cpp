#include "engine/render/QVClipMapping.h"

#include "engine/model/KeyValuesModel.h"

namespace engine {

QRectF QVClipMapping::mappingRectWithSource(const std::shared_ptr<QVSource>& source, QSizeF scale,
                                            QSizeF containerSize, double atTime) const
{
    if (!source || containerSize.isEmpty())
        return {};
    // The rectangle in project pixels, its anchor taken off as the canvas
    // item's frame has it, then in preview points and parts of the container.
    const QRectF r = KeyValuesModel::fetchBeforeRotatePointWithSource(source, atTime, true);
    const double sx = scale.width() / containerSize.width();
    const double sy = scale.height() / containerSize.height();
    return {r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy};
}

} // namespace engine
