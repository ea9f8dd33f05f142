#pragma once

#include "app/editor/panels/ShapeGeometry.h"

#include <QColor>
#include <QImage>
#include <QVariantMap>

class QPainter;

namespace app {

// How a shape looks, read from its shape information dictionary: kind,
// stroke width in canvas points and the two colours with the dictionary's
// opacity. A missing key reads as zero or clear, and so does a colour whose
// own alpha is zero or that is no colour at all.
//
// Plain value; any thread.
struct ShapeStyle
{
    int shapeStyle = ShapeGeometry::Rectangle;
    double lineWidth = 0;
    QColor lineColor = Qt::transparent;
    QColor fillColor = Qt::transparent;

    static ShapeStyle fromDict(const QVariantMap& dict, double projectScale);

    // Paints the shape between `ends` inside `area` with a painter whose
    // y axis grows upward.
    void paint(QPainter& painter, const ShapeGeometry::Ends& ends, const QRectF& area) const;
    // The shape as a premultiplied picture of `area`'s size, one pixel a
    // point.
    QImage render(const ShapeGeometry::Ends& ends, const QRectF& area) const;
};

} // namespace app
