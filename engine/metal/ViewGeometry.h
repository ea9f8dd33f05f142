#pragma once

#include <QPointF>
#include <QRectF>

namespace engine {

// Where a never-displayed view lies in its parent's coordinates, which run
// with y upward: its frame, and a rotation in degrees, counter-clockwise
// about the frame's origin. Drawing code places rotated rectangles with it
// in place of a platform view; a plain value, usable on any thread.
struct ViewGeometry
{
    QRectF frame;
    double frameRotation = 0;

    // A point of this view's own coordinates (origin at its frame's origin)
    // in its parent's coordinates.
    QPointF convertPointToParent(const QPointF& point) const;
};

} // namespace engine
