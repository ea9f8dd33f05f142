#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace app {

// The measures of a shape dragged out on the shape canvas, in canvas points
// with y growing upward: how far the drawn ends stand off the pointer, how
// small an area may get, and which way the drag went. Geometry of the line
// cap: a stroke of width lw reaches lw/2 beyond its end, more along a
// diagonal and more again under an arrow's head.
//
// Plain values; any thread.
struct ShapeGeometry
{
    enum Style { Rectangle = 0, Oval = 1, Arrow = 2, Line = 3 };

    // The drag's direction: 0 towards greater x and y, 2 towards smaller x
    // and y, 1 greater x and smaller y, 3 the rest. An unchanged coordinate
    // counts as growing.
    static int typeForLastPoint(const QPointF& lastPoint, const QPointF& beginPoint);
    // How far each end of a shape lies beyond the pointer.
    static double offsetForStyle(int style, double lineWidth);
    // The least side of a shape's area.
    static QSizeF minSizeForLineWidth(double lineWidth, int style);

    // The two defining points a drag from `press` to `pointer` makes.
    struct Ends
    {
        QPointF beginPoint;
        QPointF lastPoint;
        int typeIndex = 0;
        // The area between the two points.
        QRectF area() const;
    };
    static Ends fromDrag(const QPointF& press, const QPointF& pointer, int style, double lineWidth);
    // The corners of `area` that the direction `typeIndex` names.
    static Ends fromArea(const QRectF& area, int typeIndex);
};

} // namespace app
