#pragma once

#include <QRect>
#include <QRectF>

namespace app {

// Where a drawing cropped from the drawing canvas lies. The canvas holds two
// pixels per point with the origin at the top left; the overlay's views and
// the project keep the origin at the bottom left. Halves and divisions are
// rounded to the nearest whole number, ties to even, where noted.
//
// Plain value; any thread.
struct DrawingCropGeometry
{
    // Canvas pixels per overlay point.
    static constexpr double kCanvasScale = 2;

    // The crop in overlay points, origin at the bottom left (y rounded).
    QRectF viewRect;
    // The same in project pixels (y rounded once more after the division).
    QRectF baseFrame;

    // `crop` in canvas pixels; `layerHeight` the drawing layer's height in
    // points; `projectScale` preview points per project pixel.
    static DrawingCropGeometry fromCrop(const QRect& crop, double layerHeight, double projectScale);
};

} // namespace app
