#pragma once

#include "inkpane/InkpaneExport.h"
#include "inkpane/ShapeTypes.h"

#include <cstdint>

// Regularisation of recognised figures: nearly right corners become right,
// nearly equal sides equal, and edges within 5 degrees of horizontal or
// vertical exactly so. Every move has a limit beyond which the figure keeps
// the hand's version. Plain functions without state: safe on any thread.
namespace inkpane {

// Squares the corner nearest to a right angle (within 15 degrees) by sliding
// a neighbouring vertex, or else makes two nearly equal sides (within 15)
// equal by mirroring a vertex; a vertex that would move too far stays.
INKPANE_EXPORT ShapeTriangle JudgeRightAndIsoTri(ShapePoint a, ShapePoint b, ShapePoint c);

// Levels or plumbs the edges AB, AC and BC in that order.
INKPANE_EXPORT ShapeTriangle AdjustTriangle(ShapePoint a, ShapePoint b, ShapePoint c);

// Turns a rectangle whose side at p2 lies near an axis onto the axes about
// p2, keeping both side lengths at p2.
INKPANE_EXPORT ShapePolygon AdjusRectangle(ShapePoint p0, ShapePoint p1, ShapePoint p2, ShapePoint p3);

// Levels a parallelogram's near-horizontal side at p2; near-vertical sides
// stay as they are.
INKPANE_EXPORT ShapePolygon AdjustParallelogram(ShapePoint p0, ShapePoint p1, ShapePoint p2, ShapePoint p3);

// Levels or plumbs a line by moving its end; the start stays.
INKPANE_EXPORT ShapeLine AdjustLine(ShapePoint start, ShapePoint end);

// Variants of the triangle adjuster with other moves and limits.
INKPANE_EXPORT ShapeTriangle JudgeRightAndIsoTri_1(ShapePoint a, ShapePoint b, ShapePoint c);
INKPANE_EXPORT ShapeTriangle JudgeRightAndIsoTri_2(ShapePoint a, ShapePoint b, ShapePoint c);

// Turns four corners onto the axes when the enclosing rectangle's angle
// lies within 5 degrees of 0 or 90; the angle is passed through.
INKPANE_EXPORT ShapeRectangle AdjusRecAndPal(const ShapeRectangle& corners);

// Adds `delta` to the point's x when `which` is 0, otherwise to its y.
INKPANE_EXPORT ShapePoint AdjustPoints(int32_t which, ShapePoint point, float delta);

} // namespace inkpane
