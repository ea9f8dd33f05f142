#include "app/editor/panels/DrawingCropGeometry.h"

#include <cmath>

namespace app {

DrawingCropGeometry DrawingCropGeometry::fromCrop(const QRect& crop, double layerHeight, double projectScale)
{
    // std::nearbyint rounds in the default mode: to nearest, ties to even.
    const double x = crop.x() / kCanvasScale;
    const double width = crop.width() / kCanvasScale;
    const double height = crop.height() / kCanvasScale;
    const double y = std::nearbyint(layerHeight - crop.y() / kCanvasScale - height);
    const double s = projectScale;
    return {QRectF(x, y, width, height), QRectF(x / s, std::nearbyint(y / s), width / s, height / s)};
}

} // namespace app
