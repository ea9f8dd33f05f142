#pragma once

#include "inkpane/InkpaneExport.h"
#include "inkpane/ShapeTypes.h"

#include <array>
#include <cstdint>
#include <vector>

// Shapes made of two strokes: a straight shaft followed by a head, either a
// V whose vertex touches one end of the shaft or a single barb starting
// near one end, become an arrow with a regular head. The previous stroke is
// read from the recognition history (recognitionHistory()), which these
// functions never write; like the history they run on the main thread only.
namespace inkpane {

// The turning point of a fold line nearest to one of two points, and which.
struct ShapeNearestInflexion
{
    int32_t index = 0;
    int32_t flag = 1; // 0: nearest to the first point, 1: to the second
};

// Decides the shape of the stroke in the history's slot `numberInput`, given
// its single-stroke result: an arrow when it is a head for the line of the
// slot before (result code 8), else the single-stroke line, else the fold
// line of the stroke. The first stroke of a cycle has no predecessor.
INKPANE_EXPORT ShapeResult RecogniseMulStrokes(const ShapePoint* points, int32_t n,
                                               const std::array<int32_t, RecognitionHistory::kSlots>& result,
                                               int32_t numberInput, const ShapeResult& shape);

// Of the interior points of a curve result, the one nearest to `a` (flag 0)
// when it lies strictly nearer than the one nearest to `b`, otherwise the one
// nearest to `b` (flag 1). (0, 1) for fewer than three points.
INKPANE_EXPORT ShapeNearestInflexion NearestInflexion(ShapePoint a, ShapePoint b, const ShapeResult& fold);

// Joins the strokes of slots current - 1 and current at their touching ends
// (joining case 0: the current reversed then the previous; 1: the current
// then the previous; 2: the previous then the current; 3: the previous then
// the current reversed) and answers 0 when the joined stroke is as long and
// narrow as an arrow, 1 otherwise.
INKPANE_EXPORT int32_t RecogniseArrow(const std::array<std::vector<ShapePoint>, RecognitionHistory::kSlots>& pointsSave,
                                      int32_t current, int32_t joiningCase);

// An arrow from tail S to tip T with wings 10 either side of the point 20
// back from the tip, `length` being the shaft's length.
INKPANE_EXPORT ShapeArrow OutputArrow_1(double length, ShapePoint S, ShapePoint T);

// An arrow whose head takes the last of `divisions` parts of the shaft.
INKPANE_EXPORT ShapeArrow OutputArrow(int32_t divisions, double length, ShapePoint S, ShapePoint T);

// The acute angle in degrees between the chord of the stroke in slot
// `slot` - 1 and a line result. NaN when there is no such stroke.
INKPANE_EXPORT float CountAngle(int32_t slot, const ShapeResult& line);

} // namespace inkpane
