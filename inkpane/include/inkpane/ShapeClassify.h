#pragma once

#include "inkpane/InkpaneExport.h"
#include "inkpane/ShapeTypes.h"

#include <cstdint>

// Classification of a single stroke: a line, a triangle, a rectangle or
// square, a parallelogram, another quadrangle, a circle, an ellipse, or
// nothing. The stroke is compared with figures built from its own points
// (the enclosing rectangle, the largest inscribed triangle and quadrangle),
// and ratios of its perimeter and areas are tested against fixed thresholds
// in a fixed order. The thresholds were tuned against the exact precision of
// each step, so the single-precision steps stay single precision. Plain
// functions without state: safe on any thread. Points are in recognition
// units, in stroke order.
namespace inkpane {

// What one stroke is. Two to five points are a line from the first to the
// last; a triangle comes back squared and levelled; four-sided strokes go
// through JudgeRecAndPalle. Kind kShapeNone when nothing fits.
INKPANE_EXPORT ShapeResult RecogniseEleShape_P(const ShapePoint* points, int32_t n);

// Judges a quadrangle whose corners go around the outline, with the stroke's
// enclosing rectangle: four right corners give a rectangle (the enclosing
// rectangle's corners) or, when two adjacent sides are nearly equal, a square
// built on the enclosing rectangle; matching opposite sides give a
// parallelogram; anything else stays a quadrangle.
INKPANE_EXPORT ShapeResult JudgeRecAndPalle(const ShapePolygon& quadrangle, const ShapeRectangle& enclosing);

// Like RecogniseEleShape_P for a stroke already known to be closed: all the
// points, no line, gap, circle or ellipse tests, and looser perimeter limits.
// Only triangles and four-sided shapes come back.
INKPANE_EXPORT ShapeResult MulRecogniseEleShape_P(const ShapePoint* points, int32_t n);

// The right-corner test of JudgeRecAndPalle alone, a little more tolerant.
// A rectangle comes back as the enclosing rectangle's corners starting at
// its second corner, a square as JudgeRecAndPalle builds it (both with the
// enclosing rectangle's angle); any other quadrangle comes back unchanged,
// with its angle.
INKPANE_EXPORT ShapeRectangle JudgeRectangle(const ShapeRectangle& quadrangle, const ShapeRectangle& enclosing);

} // namespace inkpane
