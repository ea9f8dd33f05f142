#pragma once

#include "inkpane/InkpaneExport.h"
#include "inkpane/ShapeTypes.h"

#include <cstdint>
#include <vector>

// Turning points of a stroke and the polyline through them. Two detectors
// propose turning points: one where the curvature of a local direction
// estimate stands out from the stroke's mean curvature, one where two
// successive segments meet at more than 15 degrees. Their union is thinned by
// distance and by angle; what is left decides between nothing, a straight
// line and a polyline (closed onto its start when the stroke ends near it).
//
// Index lists are ascending positions in the stroke. The thresholds were
// tuned against these exact search steps and their single-precision
// constants, so the steps stay as they are. Plain functions without state:
// safe on any thread.
namespace inkpane {

// The curvature of every point (degrees per unit; the first and last stay 0)
// and the means of the non-negative and of the non-positive curvatures of the
// points 2 to n - 4. A mean over no points is NaN, and nothing compares above
// or below it.
struct ShapeCurvature
{
    std::vector<double> curvature;
    float positiveMean = 0;
    float negativeMean = 0;
};

// The speed of every point (its distance from its predecessor; 1000 at the
// ends, 0 at a repeated point) and the interior speeds' sum divided by n.
struct ShapeSpeed
{
    std::vector<double> speed;
    double mean = 0;
};

// The least-squares line y = k * x + b.
struct ShapeLineFit
{
    float b = 0;
    float k = 0;
};

// The direction of the undirected line through point i, in degrees from about
// -3.6 to 183.4: the direction that passes closest to the points within two
// places of i, searched in 7.2-degree steps and refined in 0.2-degree steps.
// Directions are not unwrapped: 179 next to 1 differs by 178.
INKPANE_EXPORT double LineAngle(const ShapePoint* points, int32_t i, int32_t n);

// The change of direction across every interior point divided by the chord
// of its neighbours. A point that repeats its predecessor has curvature 0
// and takes no part in the means.
INKPANE_EXPORT ShapeCurvature PtCurvature(const ShapePoint* points, int32_t n);

INKPANE_EXPORT ShapeSpeed Velocity(const ShapePoint* points, int32_t n);

// 0, the points 4 to n - 5 whose curvature lies beyond `curvatureWeight`
// times the mean of its sign and whose speed lies below the mean speed
// divided by `speedWeight`, then n - 1. Empty for no points.
INKPANE_EXPORT std::vector<int32_t> FindInflexionPoint(int32_t curvatureWeight, int32_t speedWeight,
                                                       const ShapePoint* points, int32_t n);

// The points where the segment before and the segment after meet at more
// than 15 degrees.
INKPANE_EXPORT std::vector<int32_t> FindInflexionByDif(const ShapePoint* points, int32_t n);

// The merge of two ascending lists, an index common to both once.
INKPANE_EXPORT std::vector<int32_t> ComInflexion(const std::vector<int32_t>& a, const std::vector<int32_t>& b);

// Thins a turning-point list: an element closer than `minDistance` to the
// element before it in `list` goes, then an interior element whose segments
// turn by no more than `minAngle` degrees goes. The first element stays; the
// last stays unless it lands on the point of the element before it.
INKPANE_EXPORT std::vector<int32_t> OptimizedInflexion(const ShapePoint* points, const std::vector<int32_t>& list,
                                                       int32_t minDistance, float minAngle);

// Nothing (kShapeNone) with fewer than two turning points, a line from the
// first to the last point with two, otherwise a curve through the turning
// points that ends at the last point, or at the first when a stroke of 31
// points or more with four turning points or more ends within 35 of its start.
INKPANE_EXPORT ShapeResult RecogniseCurveFoldLine(const ShapePoint* points, int32_t n);

// Variants and line tools beside the fold-line decision.

// LineAngle of every point.
INKPANE_EXPORT std::vector<double> SaveLineAngle(const ShapePoint* points, int32_t n);

// The selection of FindInflexionPoint as points: the first point, the
// candidates, the last point.
INKPANE_EXPORT std::vector<ShapePoint> ptCharater(int32_t curvatureWeight, int32_t speedWeight,
                                                  const ShapePoint* points, int32_t n);

// The first index, every interior index where the direction of the segments
// between listed points (atan(dy / dx), 90 when dx = 0) turns by 10 degrees
// or more, and the last index.
INKPANE_EXPORT std::vector<int32_t> OptimizedInflexion_1(const ShapePoint* points, const std::vector<int32_t>& list);

// The distance step of OptimizedInflexion, then the turns of
// OptimizedInflexion_1 with `minTurn` in place of 10, then the last index as
// OptimizedInflexion keeps it.
INKPANE_EXPORT std::vector<int32_t> OptimizedInflexion_2(const ShapePoint* points, const std::vector<int32_t>& list,
                                                         int32_t minDistance, float minTurn);

// Each run of consecutive indices reduced to its last member.
INKPANE_EXPORT std::vector<int32_t> CombinePoint(const std::vector<int32_t>& list);

// The points first to end - 1 whose tangent difference with their
// predecessor lies below `threshold`.
INKPANE_EXPORT std::vector<int32_t> ChaPtTangentDif(const ShapePoint* points, int32_t n, int32_t first, int32_t end,
                                                    float threshold);

// Logs the tangent differences between every two successive listed points.
INKPANE_EXPORT void DetectInflexionSecond(const ShapePoint* points, int32_t n, const std::vector<int32_t>& list);

// The least-squares line over the points first to last; (0, 0) when the
// points lie on one vertical.
INKPANE_EXPORT ShapeLineFit FittingLine(const ShapePoint* points, int32_t first, int32_t last);

// Where two lines y = k * x + b cross.
INKPANE_EXPORT ShapePoint TwoEquationIntersection(ShapeLineFit line1, ShapeLineFit line2);

} // namespace inkpane
