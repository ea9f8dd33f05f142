#pragma once

#include <QColor>
#include <QSize>

class QPainter;

namespace app {

// The rounded fill and border of a clip view, drawn once per size and look
// and then kept in the application's pixmap cache: the clips of a row mostly
// share one width, and each zoom or scroll step repaints hundreds of them.
// A shape too large to keep is drawn directly. Either way the shape covers
// the rectangle (0, 0, `size`) of the painter's device.
//
// Main thread only (the pixmap cache is).
class ClipShapes
{
public:
    static constexpr qreal kCornerRadius = 4;
    // Shapes with more device pixels than this are drawn directly.
    static constexpr qint64 kLargestCachedPixels = 4096 * 128;

    static void paintFill(QPainter& painter, const QSize& size, const QColor& color);
    // The border's stroke lies wholly inside the rectangle.
    static void paintBorder(QPainter& painter, const QSize& size, const QColor& color, qreal width);
};

} // namespace app
