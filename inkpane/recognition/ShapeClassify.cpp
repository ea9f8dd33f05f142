#include "inkpane/ShapeClassify.h"

#include "InkpaneLog.h"
#include "inkpane/ShapeAdjust.h"
#include "inkpane/ShapeMeasures.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace inkpane {

namespace {

// What the closed-figure rules look at, measured on the points that are
// left after end trimming.
struct ShapeClassifyMeasures
{
    double area = 0;
    double ratio = 0; // length^2 / area: 12.6 for a circle, 16 for a square
    ShapeRectangle enclosing;
    float width = 0; // of the enclosing rectangle
    float height = 0;
    ShapeTriangleArea triangle;
    ShapeQuadrangleArea quadrangle;
    double triangleMiss = 0; // how far the largest triangle's area is off, relative
    double quadrangleMiss = 0; // the same for the largest quadrangle
    double enclosingMiss = 0; // and for the enclosing rectangle
    double fill = 0; // largest quadrangle / area
};

ShapeClassifyMeasures shapeClassifyMeasure(const ShapePoint* points, int32_t n, double length, double area)
{
    ShapeClassifyMeasures m;
    m.area = area;
    m.ratio = length * length / area;
    m.enclosing = ExternalRec_P(points, n);
    const auto& corners = m.enclosing.points;
    m.width = float(DisTwoPoint(corners[0], corners[1]));
    m.height = float(DisTwoPoint(corners[1], corners[2]));
    m.triangle = LargestTriangle(points, n);
    m.quadrangle = LargestQuadrangle(points, n);
    m.triangleMiss = std::fabs(m.triangle.area - area) / area;
    m.quadrangleMiss = std::fabs(m.quadrangle.area - area) / area;
    m.enclosingMiss = std::fabs(area - m.width * m.height) / area;
    m.fill = m.quadrangle.area / area;
    qCDebug(lcInkpane,
            "Shape measures: %d points, perimeter %.2f, area %.2f, ratio %.3f, enclosing %.2f x %.2f, "
            "triangle %.3f, quadrangle %.3f, rectangle %.3f, fill %.3f",
            n, length, area, m.ratio, double(m.width), double(m.height), m.triangleMiss, m.quadrangleMiss,
            m.enclosingMiss, m.fill);
    return m;
}

ShapeResult shapeClassifyLine(ShapePoint start, ShapePoint end)
{
    ShapeResult result;
    result.type = kShapeLine;
    result.Output.line = {start, end};
    return result;
}

ShapeResult shapeClassifyRectangle(const ShapeRectangle& corners)
{
    ShapeResult result;
    result.type = kShapeRectangle;
    result.Output.rectangle = corners;
    return result;
}

// Triangles and four-sided figures, for a stroke known to be closed enough.
// `ratioLimit` bounds the perimeter ratio from above. No value when neither
// rule applies; a stroke that passes the four-side test but fits none of its
// figures is kShapeNone.
std::optional<ShapeResult> shapeClassifyPolygon(const ShapeClassifyMeasures& m, double ratioLimit)
{
    if (!(m.area > 550 && m.ratio < ratioLimit))
        return std::nullopt;
    if (m.triangleMiss < 0.25 && m.ratio >= 16.5) {
        const auto& t = m.triangle.points;
        const ShapeTriangle squared = JudgeRightAndIsoTri(t[0], t[1], t[2]);
        const auto& s = squared.points;
        ShapeResult result;
        result.type = kShapeTriangle;
        result.Output.triangle = AdjustTriangle(s[0], s[1], s[2]);
        return result;
    }
    if (!(m.quadrangleMiss <= 0.15))
        return std::nullopt;
    // The largest quadrangle's corners come as first, second, beyond,
    // between; first, beyond, second, between goes around the outline.
    const auto& k = m.quadrangle.points;
    const ShapePolygon outline{{k[0], k[2], k[1], k[3]}};
    if (m.enclosingMiss <= 0.1)
        return shapeClassifyRectangle(m.enclosing);
    if (m.quadrangleMiss <= 0.11)
        return JudgeRecAndPalle(outline, m.enclosing);
    if (m.enclosingMiss <= 0.2)
        return shapeClassifyRectangle(m.enclosing);
    if (m.enclosingMiss < 0.5)
        return JudgeRecAndPalle(outline, m.enclosing);
    return ShapeResult{};
}

ShapePoint shapeClassifyCenter(const ShapeRectangle& enclosing)
{
    const auto& r = enclosing.points;
    return {(r[0].x + r[2].x) / 2, (r[0].y + r[2].y) / 2};
}

ShapeResult shapeClassifyRound(const ShapeClassifyMeasures& m)
{
    ShapeResult result;
    if (m.ratio < 11 || m.ratio > 22)
        return result;
    const float aspect = std::max(m.width, m.height) / std::min(m.width, m.height);
    if (aspect <= 1.1 && m.ratio <= 15) {
        // A round stroke is a circle; one a little long for its area only
        // when its area is near that of the circle of the mean radius.
        const float r = (m.width + m.height) / 4;
        if (m.ratio <= 13.5 || (m.fill < 0.75 && std::fabs(m.area - kShapePi * r * r) / m.area < 0.1)) {
            result.type = kShapeCircle;
            result.Output.circle = {shapeClassifyCenter(m.enclosing), int32_t(r)};
        }
        return result;
    }
    // Signed on purpose: an area short of the ellipse's by any amount passes.
    const double e = kShapePi * m.width * m.height / 4;
    if (aspect > 1.05 && m.fill < 0.8 && m.ratio > 13.0 && (m.area - e) / e < 0.2) {
        result.type = kShapeEllipse;
        result.Output.ellipse = {m.width, m.height, shapeClassifyCenter(m.enclosing), m.enclosing.angle};
    }
    return result;
}

ShapeResult shapeClassifyStroke(const ShapePoint* p, int32_t n)
{
    if (n < 2)
        return ShapeResult{};
    if (n <= 5)
        return shapeClassifyLine(p[0], p[n - 1]);

    const float lengthF = float(CountLength_P(p, n));
    const float areaF = float(CountArea_1(p, n));
    const double chord = DisTwoPoint(p[0], p[n - 1]);
    // A straight stroke's closed perimeter is twice its length, its area
    // almost 0.
    if (lengthF * lengthF / areaF > 100.0f && lengthF / chord <= 2.2)
        return shapeClassifyLine(p[0], p[n - 1]);

    // A closed figure is often drawn on past its start: cut the overlap.
    int32_t count = n;
    double length = lengthF;
    double area = areaF;
    if (n >= 11) {
        count = OptimizeEndPoint(p, n, int32_t(lengthF * 0.25f), int32_t(float(n) * 0.35f));
        length = CountLength_P(p, count);
        area = CountArea_1(p, count);
    }
    const double gap = DisTwoPoint(p[0], p[count - 1]);
    const ShapeClassifyMeasures m = shapeClassifyMeasure(p, count, length, area);
    qCDebug(lcInkpane, "Shape ends: chord %.2f, gap %.2f after trimming to %d points", chord, gap, count);

    if (area < 100 || gap > 35)
        return ShapeResult{};
    if (gap < 25) {
        if (const std::optional<ShapeResult> polygon = shapeClassifyPolygon(m, 40))
            return *polygon;
    }
    return shapeClassifyRound(m);
}

// Whether every corner of the quadrangle is within `tolerance` degrees of a
// right angle. A corner with a side of no length is not.
bool shapeClassifyAllRight(const std::array<ShapePoint, 4>& p, float tolerance)
{
    for (int i = 0; i < 4; ++i) {
        if (!(std::fabs(90 - AngleTwoLine(p[(i + 3) % 4], p[i], p[(i + 1) % 4])) < tolerance))
            return false;
    }
    return true;
}

// Whether every pair of adjacent sides differs by 20 or more: a quadrangle
// with right corners that does not is taken for a square.
bool shapeClassifySidesDiffer(const std::array<ShapePoint, 4>& p)
{
    double sides[4];
    for (int i = 0; i < 4; ++i)
        sides[i] = DisTwoPoint(p[i], p[(i + 1) % 4]);
    for (int i = 0; i < 4; ++i) {
        if (!(std::fabs(sides[i] - sides[(i + 1) % 4]) >= 20))
            return false;
    }
    return true;
}

// A square of the enclosing rectangle's mean side, centred and turned as
// that rectangle.
ShapeRectangle shapeClassifySquare(const ShapeRectangle& enclosing)
{
    const auto& r = enclosing.points;
    const ShapePoint center = shapeClassifyCenter(enclosing);
    const double half = (DisTwoPoint(r[0], r[1]) + DisTwoPoint(r[1], r[2])) / 4;
    const double c = std::cos(enclosing.angle);
    const double s = std::sin(enclosing.angle);
    ShapeRectangle square;
    square.angle = enclosing.angle;
    const int signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        const int u = signs[i][0];
        const int v = signs[i][1];
        square.points[i] = {float(center.x + half * (u * c + v * s)), float(center.y + half * (-u * s + v * c))};
    }
    return square;
}

} // namespace

ShapeResult RecogniseEleShape_P(const ShapePoint* points, int32_t n)
{
    const ShapeResult result = shapeClassifyStroke(points, n);
    qCDebug(lcInkpane, "Single stroke of %d points recognised as kind %d", n, result.type);
    return result;
}

ShapeResult JudgeRecAndPalle(const ShapePolygon& quadrangle, const ShapeRectangle& enclosing)
{
    const auto& p = quadrangle.points;
    // A quadrangle with right corners becomes the enclosing rectangle or a
    // square on it; its own corners are not used.
    if (shapeClassifyAllRight(p, 15))
        return shapeClassifyRectangle(shapeClassifySidesDiffer(p) ? enclosing : shapeClassifySquare(enclosing));

    const double s01 = DisTwoPoint(p[0], p[1]);
    const double s12 = DisTwoPoint(p[1], p[2]);
    const double s23 = DisTwoPoint(p[2], p[3]);
    const double s30 = DisTwoPoint(p[3], p[0]);
    // Side directions come from atan, -90 to 90: two near-vertical sides
    // leaning opposite ways differ by nearly 180 and are not parallel.
    const float a01 = intersectionAngle(p[0], p[1]);
    const float a12 = intersectionAngle(p[1], p[2]);
    const float a23 = intersectionAngle(p[2], p[3]);
    const float a30 = intersectionAngle(p[3], p[0]);
    const bool equal02 = std::fabs(s01 - s23) < 5;
    const bool equal13 = std::fabs(s12 - s30) < 5;
    const bool parallel02 = std::fabs(a01 - a23) < 15;
    const bool parallel13 = std::fabs(a12 - a30) < 15;

    ShapeResult result;
    if ((equal02 && parallel02) || (equal13 && (equal02 || parallel13)) || (parallel13 && parallel02)) {
        // The second corner is rebuilt so that the outline closes as a
        // parallelogram.
        result.type = kShapeParallelogram;
        const ShapePoint second{p[0].x + p[2].x - p[3].x, p[0].y + p[2].y - p[3].y};
        result.Output.polygon = {{p[0], second, p[2], p[3]}};
    } else {
        result.type = kShapeQuadrangle;
        result.Output.polygon = quadrangle;
    }
    return result;
}

ShapeResult MulRecogniseEleShape_P(const ShapePoint* points, int32_t n)
{
    const double length = CountLength_P(points, n);
    const double area = CountArea_1(points, n);
    const ShapeClassifyMeasures m = shapeClassifyMeasure(points, n, length, area);
    ShapeResult result = shapeClassifyPolygon(m, 50).value_or(ShapeResult{});
    qCDebug(lcInkpane, "Closed stroke of %d points recognised as kind %d", n, result.type);
    return result;
}

ShapeRectangle JudgeRectangle(const ShapeRectangle& quadrangle, const ShapeRectangle& enclosing)
{
    const auto& p = quadrangle.points;
    if (!shapeClassifyAllRight(p, 20))
        return quadrangle;
    if (!shapeClassifySidesDiffer(p))
        return shapeClassifySquare(enclosing);
    const auto& r = enclosing.points;
    return {{r[1], r[2], r[3], r[0]}, enclosing.angle};
}

} // namespace inkpane
