#pragma once

#include "inkpane/InkpaneExport.h"
#include "inkpane/ShapeTypes.h"

#include <QList>
#include <QPointF>

#include <cstdint>
#include <vector>

namespace inkpane {

// The entry to shape recognition. The drawing view calls it at the end of a
// stroke in recognition mode, with the stroke's points in recognition units,
// inside its recognition semaphore. Like the recognition history it uses, it
// runs on the main thread only.
class INKPANE_EXPORT Unitily
{
public:
    // Recognises one stroke: prepares its points, keeps them in the history's
    // current slot, classifies the stroke alone and with the stroke before,
    // snaps a line after the first stroke of a cycle, and moves the cycle of
    // ten on. Kind kNone for no points (the history is not touched then).
    static ShapeResult recogniseWithPoints(const QList<QPointF>& points);

    // Posts kNeedDrawShapeNotification with {kShapePointsKey: the points as a
    // list of QPointF}.
    static void postShape(const QList<QPointF>& points);
};

// PostShape's points, widened to QPointF, through Unitily::postShape.
INKPANE_EXPORT void PostShape(const ShapePoint* points, int32_t n);

// The points a recogniser works on: a long, evenly drawn stroke (perimeter
// above 320, at least 75 points, mean spacing at most 17) is thinned first;
// then every segment is filled in to steps of at most about 15 units.
INKPANE_EXPORT std::vector<ShapePoint> PreprocessPoints(const ShapePoint* points, int32_t n);

// Every k-th point, k being spacing - 5 for a spacing above 9 and 9 otherwise,
// then the last point unless n is a multiple of k (so it comes twice when
// n - 1 is a multiple of k).
INKPANE_EXPORT std::vector<ShapePoint> UniformSampling(const ShapePoint* points, int32_t n, int32_t spacing);

// The points with floor(d) / 15 evenly spaced points added inside every
// segment of truncated length d >= 16.
INKPANE_EXPORT std::vector<ShapePoint> SubjoinPoints(const ShapePoint* points, int32_t n);

// The history's result code of a shape: a line 8, an arrow 9, kinds 1 to 7
// themselves, anything else -1.
INKPANE_EXPORT int32_t SaveResult(const ShapeResult& shape);

} // namespace inkpane
