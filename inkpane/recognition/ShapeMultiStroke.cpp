#include "inkpane/ShapeMultiStroke.h"

#include "inkpane/ShapeFoldLine.h"
#include "inkpane/ShapeMeasures.h"

#include "InkpaneLog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace inkpane {

namespace {

// The result code of a stroke that ended as a line: only a line is a shaft.
constexpr int32_t kMultiStrokeLineCode = 8;
// A head touches the shaft when it comes this close to one of its ends.
constexpr double kMultiStrokeTouch = 35;
// A V head has at most this many fold points.
constexpr int32_t kMultiStrokeMaxHeadPoints = 5;
// The head's wings lie this far back from the tip.
constexpr double kMultiStrokeHeadLength = 20;
// Twice the wings' distance from the shaft, as the vertical case has it.
constexpr double kMultiStrokeVerticalSpan = 19.999998092651367;

ShapeResult multiStrokeArrow(double length, ShapePoint tail, ShapePoint tip)
{
    qCDebug(lcInkpane, "The shape is an arrow");
    ShapeResult arrow;
    arrow.type = kShapeArrow;
    arrow.Output.arrow = OutputArrow_1(length, tail, tip);
    return arrow;
}

// The point `fraction` of the way from S to T.
ShapePoint multiStrokeHeadBase(double fraction, ShapePoint S, ShapePoint T)
{
    return {float(S.x + fraction * (T.x - S.x)), float(S.y + fraction * (T.y - S.y))};
}

// A V head: its fold point nearest to an end of the shaft makes the tip
// there when it touches that end and the shaft is long against the head.
ShapeResult multiStrokeBentHead(const ShapePoint* points, int32_t n, const std::vector<ShapePoint>& previous,
                                const ShapeLine& shaft, const ShapeResult& fold, const ShapeResult& fallback)
{
    const ShapePoint first = previous.front();
    const ShapePoint last = previous.back();
    const ShapeNearestInflexion nearest = NearestInflexion(first, last, fold);
    const ShapePoint vertex = fold.Output.curve.points[size_t(nearest.index)];
    const double length = CountLength_P(points, n);
    const double chord = disTwoPt(first, last);
    const double ratio = chord / length;
    const bool atFirst = nearest.flag == 0;

    if (disTwoPt(vertex, atFirst ? first : last) >= kMultiStrokeTouch)
        return fallback;
    if (chord > 15 && ratio < 15 && ratio > (chord < 150 ? 0.5 : 1.0))
        return atFirst ? multiStrokeArrow(chord, shaft.end, shaft.start) : multiStrokeArrow(chord, shaft.start, shaft.end);
    return fold;
}

// A straight barb starting near an end of the shaft makes the tip there when
// the joined strokes look like an arrow, the barb is short against the shaft
// and it meets the shaft at a real angle.
ShapeResult multiStrokeBarb(const ShapePoint* points, int32_t n, int32_t numberInput, const ShapeLine& shaft,
                            const ShapeResult& fold, const ShapeResult& fallback)
{
    const RecognitionHistory& history = recognitionHistory();
    const std::vector<ShapePoint>& previous = history.pointsSave[size_t(numberInput - 1)];
    const ShapePoint prevFirst = previous.front();
    const ShapePoint prevLast = previous.back();
    const ShapePoint curFirst = points[0];
    const ShapePoint curLast = points[n - 1];

    const std::array<double, 4> ends{disTwoPt(prevFirst, curFirst), disTwoPt(prevFirst, curLast),
                                     disTwoPt(prevLast, curFirst), disTwoPt(prevLast, curLast)};
    const auto nearest = std::min_element(ends.begin(), ends.end());
    if (*nearest >= kMultiStrokeTouch)
        return fallback;
    const int32_t joiningCase = int32_t(nearest - ends.begin());

    const double chord = disTwoPt(prevFirst, prevLast);
    const double chordCur = disTwoPt(curFirst, curLast);
    const double length = CountLength_P(points, n);
    const double largestAngle = (length - chordCur > 100 || float(length / (2 * chordCur)) > 1.2) ? 90 : 80;

    if (RecogniseArrow(history.pointsSave, numberInput, joiningCase) == 1)
        return fold;
    const double ratio = chord / chordCur;
    if (!(ratio < 16 && ratio > (chord < 100 ? double(1.2f) : 3.0)))
        return fold;

    const bool atFirst = joiningCase <= 1;
    const float angle = atFirst ? IntersectionTwoLineFab(shaft.end, shaft.start, curFirst, curLast)
                                : IntersectionTwoLineFab(shaft.start, shaft.end, curFirst, curLast);
    if (!(angle > 15 && chord > kMultiStrokeTouch && angle < largestAngle))
        return fold;
    return atFirst ? multiStrokeArrow(chord, shaft.end, shaft.start) : multiStrokeArrow(chord, shaft.start, shaft.end);
}

} // namespace

ShapeResult RecogniseMulStrokes(const ShapePoint* points, int32_t n,
                                const std::array<int32_t, RecognitionHistory::kSlots>& result, int32_t numberInput,
                                const ShapeResult& shape)
{
    const ShapeResult fold = RecogniseCurveFoldLine(points, n);
    const ShapeResult& fallback = shape.type == kShapeLine ? shape : fold;
    if (numberInput <= 0 || numberInput >= RecognitionHistory::kSlots)
        return fallback;

    const RecognitionHistory& history = recognitionHistory();
    const std::vector<ShapePoint>& previous = history.pointsSave[size_t(numberInput - 1)];
    if (result[size_t(numberInput - 1)] != kMultiStrokeLineCode || previous.empty())
        return fallback;
    const ShapeLine& shaft = history.shapeResult[size_t(numberInput - 1)].Output.line;

    if (fold.type == kShapeCurve && fold.Output.curve.count() <= kMultiStrokeMaxHeadPoints)
        return multiStrokeBentHead(points, n, previous, shaft, fold, fallback);
    if (fold.type == kShapeLine)
        return multiStrokeBarb(points, n, numberInput, shaft, fold, fallback);
    return fallback;
}

ShapeNearestInflexion NearestInflexion(ShapePoint a, ShapePoint b, const ShapeResult& fold)
{
    const std::vector<ShapePoint>& curve = fold.Output.curve.points;
    ShapeNearestInflexion out;
    if (curve.size() < 3)
        return out;
    double nearestA = 2147483647;
    double nearestB = 2147483647;
    int32_t indexA = 0;
    int32_t indexB = 0;
    for (size_t i = 1; i + 1 < curve.size(); ++i) {
        const double da = disTwoPt(curve[i], a);
        const double db = disTwoPt(curve[i], b);
        if (da < nearestA) {
            nearestA = da;
            indexA = int32_t(i);
        }
        if (db < nearestB) {
            nearestB = db;
            indexB = int32_t(i);
        }
    }
    if (nearestB > nearestA)
        return {indexA, 0};
    return {indexB, 1};
}

int32_t RecogniseArrow(const std::array<std::vector<ShapePoint>, RecognitionHistory::kSlots>& pointsSave,
                       int32_t current, int32_t joiningCase)
{
    if (current <= 0 || current >= RecognitionHistory::kSlots)
        return 1;
    const std::vector<ShapePoint>& previous = pointsSave[size_t(current - 1)];
    const std::vector<ShapePoint>& stroke = pointsSave[size_t(current)];

    std::vector<ShapePoint> joined;
    joined.reserve(previous.size() + stroke.size());
    switch (joiningCase) {
    case 0:
        joined.assign(stroke.rbegin(), stroke.rend());
        joined.insert(joined.end(), previous.begin(), previous.end());
        break;
    case 1:
        joined = stroke;
        joined.insert(joined.end(), previous.begin(), previous.end());
        break;
    case 2:
        joined = previous;
        joined.insert(joined.end(), stroke.begin(), stroke.end());
        break;
    default:
        joined = previous;
        joined.insert(joined.end(), stroke.rbegin(), stroke.rend());
        break;
    }

    const int32_t count = int32_t(joined.size());
    const double length = CountLength_P(joined.data(), count);
    const ShapeRectangle box = ExternalRec_P(joined.data(), count);
    const float width = float(disTwoPt(box.points[0], box.points[1]));
    const float height = float(disTwoPt(box.points[1], box.points[2]));
    const float aspect = std::max(height / width, width / height);

    const double aspectLimit = length < 150 ? 1.0 : length > 250 ? 2.0 : double(1.7f);
    const double fillLimit = length < 150 ? 10 : 15;
    qCDebug(lcInkpane, "Joined strokes: length %g, aspect %g", length, double(aspect));
    if (aspect > aspectLimit && length * length / (width * height) > fillLimit && aspect < 35)
        return 0;
    return 1;
}

ShapeArrow OutputArrow_1(double length, ShapePoint S, ShapePoint T)
{
    const ShapePoint head = multiStrokeHeadBase((length - kMultiStrokeHeadLength) / length, S, T);
    ShapeArrow arrow{S, T, {}, {}};
    if (S.x != T.x) {
        const float k = (S.y - T.y) / (S.x - T.x);
        const float h = float(kMultiStrokeHeadLength) / std::sqrt(k * k + 1);
        arrow.wing1 = {head.x + h * k / 2, head.y - h / 2};
        arrow.wing2 = {head.x - h * k / 2, head.y + h / 2};
    } else {
        const double e = S.y > T.y ? kMultiStrokeVerticalSpan : -kMultiStrokeVerticalSpan;
        const float y = float((head.y + T.y + e) / 2);
        arrow.wing1 = {float((head.x + S.x - kMultiStrokeVerticalSpan) / 2), y};
        arrow.wing2 = {float((head.x + S.x + kMultiStrokeVerticalSpan) / 2), y};
    }
    return arrow;
}

ShapeArrow OutputArrow(int32_t divisions, double length, ShapePoint S, ShapePoint T)
{
    const double m = divisions;
    const ShapePoint head = multiStrokeHeadBase((m - 1) / m, S, T);
    ShapeArrow arrow{S, T, {}, {}};
    if (S.x != T.x) {
        const float k = (S.y - T.y) / (S.x - T.x);
        const double g = length / (m * std::sqrt(3 * (double(k) * k + 1)));
        arrow.wing1 = {float((head.x + head.x + g * k) / 2), float((head.y + head.y - g) / 2)};
        arrow.wing2 = {float((head.x + head.x - g * k) / 2), float((head.y + head.y + g) / 2)};
    } else {
        const double e = T.y >= S.y ? -length / m : length / m;
        const double y = (head.y + T.y + e) / 2;
        arrow.wing1 = {float((head.x + S.x - length / (2 * m)) / 2), float(y)};
        arrow.wing2 = {float((head.x + S.x + length / (2 * m)) / 2), float(y)};
    }
    return arrow;
}

float CountAngle(int32_t slot, const ShapeResult& line)
{
    if (slot <= 0 || slot >= RecognitionHistory::kSlots)
        return std::numeric_limits<float>::quiet_NaN();
    const std::vector<ShapePoint>& previous = recognitionHistory().pointsSave[size_t(slot - 1)];
    if (previous.empty())
        return std::numeric_limits<float>::quiet_NaN();
    const float chord = intersectionAngle(previous.front(), previous.back());
    const float drawn = intersectionAngle(line.Output.line.start, line.Output.line.end);
    const float difference = std::fabs(chord - drawn);
    return difference > 90 ? 180 - difference : difference;
}

} // namespace inkpane
