#pragma once

#include "inkpane/InkpaneExport.h"
#include "inkpane/ShapeTypes.h"

#include <array>
#include <cstdint>

// Measures the shape recognisers judge a stroke by: closed perimeter and
// area, the enclosing rectangle, the largest triangle and quadrangle with
// corners on the stroke, distances and angles. The recognition thresholds
// were tuned against exactly these search rules and their single- and
// double-precision steps, so the rules are kept as they are even where a
// cleverer search would find a better figure. Plain functions without state:
// safe on any thread. Points are given as an array in stroke order and its
// count; a count below 1 is an empty stroke.
namespace inkpane {

// The value of pi every angle conversion of the recognisers uses.
inline constexpr double kShapePi = 3.1415926;

// Three stroke points and the area of their triangle.
struct ShapeTriangleArea
{
    std::array<ShapePoint, 3> points;
    double area = 0;
};

// Four stroke points and the area of their quadrangle.
struct ShapeQuadrangleArea
{
    std::array<ShapePoint, 4> points;
    double area = 0;
};

// The closed perimeter: the path plus the segment from the last point back
// to the first. 0 for no points.
INKPANE_EXPORT double CountLength_P(const ShapePoint* points, int32_t n);

// The enclosed area of the closed stroke by the trapezoid rule, as an
// absolute value. 0 for no points.
INKPANE_EXPORT double CountArea_1(const ShapePoint* points, int32_t n);

// An approximate smallest rectangle around the stroke, found by turning it
// in one-degree steps about its lowest point. The corners go around the
// rectangle; at angle 0 they are (maxX, maxY), (minX, maxY), (minX, minY),
// (maxX, minY). `angle` is the rotation in radians, 0 to 89 degrees.
INKPANE_EXPORT ShapeRectangle ExternalRec_P(const ShapePoint* points, int32_t n);

// The largest triangle with corners on the stroke: for every pair of points
// the third is the one farthest from their line, found by climbing along the
// stroke until the distance drops. Area 0 (and no corners) for no points.
INKPANE_EXPORT ShapeTriangleArea LargestTriangle(const ShapePoint* points, int32_t n);

// The largest quadrangle with corners on the stroke, one far point on each
// side of every pair's line. Corners in the order first, second, beyond,
// between; first, beyond, second, between goes around the outline.
INKPANE_EXPORT ShapeQuadrangleArea LargestQuadrangle(const ShapePoint* points, int32_t n);

// Cuts the overlap of a closed shape drawn past its start: when the ends lie
// closer than `gapLimit`, the new count ends at the point of the last `tail`
// points (but the very last) nearest to the start. Otherwise `n`.
INKPANE_EXPORT int32_t OptimizeEndPoint(const ShapePoint* points, int32_t n, int32_t gapLimit, int32_t tail);

// The angle at b between b->a and b->c, in degrees. NaN when a side has no
// length.
INKPANE_EXPORT float AngleTwoLine(ShapePoint a, ShapePoint b, ShapePoint c);

// The acute angle between the lines a->b and c->d, 0 to 90 degrees; NaN when
// a line has no length.
INKPANE_EXPORT float IntersectionTwoLineFab(ShapePoint a, ShapePoint b, ShapePoint c, ShapePoint d);

// The angle between the directions a->b and c->d, 0 to 180 degrees; NaN when
// a line has no length.
INKPANE_EXPORT float IntersectionTwoLine(ShapePoint a, ShapePoint b, ShapePoint c, ShapePoint d);

// Euclidean distances.
INKPANE_EXPORT double DisTwoPoint(ShapePoint a, ShapePoint b);
INKPANE_EXPORT double disTwoPt(ShapePoint a, ShapePoint b);
INKPANE_EXPORT double disPoints(const ShapePoint& a, const ShapePoint& b);

// Smaller predicates and exhaustive searches beside the measures above.

// The area of the triangle a, b, c.
INKPANE_EXPORT double triangleArea_P(ShapePoint a, ShapePoint b, ShapePoint c);

// The area of the quadrangle a, b, c, d as the triangles a, b, c and a, c, d.
INKPANE_EXPORT double areaFourPt_P(ShapePoint a, ShapePoint b, ShapePoint c, ShapePoint d);

// A point inside the stroke: the midpoint of a rough upper and lower point.
INKPANE_EXPORT ShapePoint InnerPoint_P(const ShapePoint* points, int32_t n);

// The area of the closed stroke as a fan of triangles about InnerPoint_P.
INKPANE_EXPORT double CountArea_P(const ShapePoint* points, int32_t n);

// On whole-number differences: 1 when a, b, c are collinear, else 2 when the
// corner at b is right, else 0.
INKPANE_EXPORT int32_t JudgeThreePt_P(ShapePoint a, ShapePoint b, ShapePoint c);

// 1 when a, b, c or a, b, d or a, c, d are collinear; else 2 when the
// corners at d (d->a, d->c) and at a (a->b, a->d) are both right; else 0.
INKPANE_EXPORT int32_t JudgeFourPt_P(ShapePoint a, ShapePoint b, ShapePoint c, ShapePoint d);

// The distance of p from the line a*x + b*y + c = 0.
INKPANE_EXPORT double heightTri(int32_t a, int32_t b, int32_t c, ShapePoint p);

// The distance of q from the line through p with slope k.
INKPANE_EXPORT double DisPtToLine(ShapePoint p, ShapePoint q, double k);

// The largest triangle of all triples i < j < k <= n - 3 (the last two
// points take no part); the first largest wins.
INKPANE_EXPORT ShapeTriangleArea FindMaxTriangle_P(const ShapePoint* points, int32_t n);

// The largest quadrangle of all quadruples i < j < k < l; the first largest
// wins. Area 0 below four points.
INKPANE_EXPORT ShapeQuadrangleArea quadrangleMax_P(const ShapePoint* points, int32_t n);

// The largest rectangle-like quadrangle: two corners from the first half of
// the stroke and two from the second, with right corners by JudgeThreePt_P
// and JudgeFourPt_P. Area 0 below four points.
INKPANE_EXPORT ShapeQuadrangleArea recMax_P(const ShapePoint* points, int32_t n);

// The direction between p and q in degrees, atan(dy / dx), -90 to 90, and 90
// when dx = 0. intersectionAngle works in double precision;
// intersectionAngle_1 and judgeTheta with the single-precision arctangent.
INKPANE_EXPORT float intersectionAngle(ShapePoint p, ShapePoint q);
INKPANE_EXPORT float intersectionAngle_1(ShapePoint p, ShapePoint q);
INKPANE_EXPORT float judgeTheta(ShapePoint p, ShapePoint q);

} // namespace inkpane
