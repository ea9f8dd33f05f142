#pragma once

#include "inkpane/InkpaneExport.h"
#include "inkpane/LPTypes.h"

#include <QPointF>

#include <cstdint>
#include <vector>

// Outlines of recognised shapes as rows of brush stamps about one unit apart,
// drawn with the current brush like a stroke. Polylines are sampled segment
// by segment; ellipses and arcs are first turned into polygons of about one
// corner per two units of outline. Plain functions without state: safe on
// any thread.
namespace inkpane {

class INKPANE_EXPORT LineProcess
{
public:
    // Polyline kinds: separate segments (points taken in pairs, an odd last
    // point ignored), a closed polyline (its closing side from the last point
    // back to the first comes first) and an open one. Any other kind is taken
    // as separate segments; two points always make one open segment.
    enum LineType : uint32_t { kSeparateSegments = 1, kClosedPolyline = 2, kOpenPolyline = 3 };

    // The stamps along the segments of `points`: each segment from p to q
    // gives floor(|q - p|) + 1 stamps from p on, q itself not stamped. Every
    // stamp has size `pointSize` and params (1, 1, 1). Empty for fewer than two
    // points.
    static std::vector<LPPoint> processLineWithType(uint32_t type, const QPointF* points, float pointSize,
                                                    uint64_t count);

    // The closed outline of the ellipse around `center` with semi-axes
    // `width` (along x before the rotation) and `height`, turned by `radian`.
    // Empty when a semi-axis or the pen size is not positive, or when the
    // ellipse is too small for two corners.
    static std::vector<LPPoint> processEllipsesWithCenter(QPointF center, float width, float height, float radian,
                                                          float pointSize);

    // The open outline of the same ellipse from `startAngle` to `endAngle`
    // (an end below the start goes on past a full turn). Shorter arcs get
    // proportionally more corners, up to 64 times those of the full ellipse.
    // Empty for equal angles and where the ellipse gives nothing.
    static std::vector<LPPoint> processArcWithCenter(QPointF center, float width, float height, float radian,
                                                     float startAngle, float endAngle, float pointSize);
};

// `n` corners of the ellipse arc (centre cx, cy; semi-axes a, b; rotation),
// starting at parameter `start` in equal steps towards `end` (plus a full turn
// where `end` is below `start`; a span of a full turn or more is the whole
// ellipse from 0). Equal angles give n copies of the start corner.
INKPANE_EXPORT std::vector<QPointF> CreateArc(int n, float cx, float cy, float a, float b, float rotation,
                                              float start, float end);

// `n` corners of the whole ellipse, from parameter 0.
INKPANE_EXPORT std::vector<QPointF> CreateEllipses(int n, float cx, float cy, float a, float b, float rotation);

} // namespace inkpane
