#include "inkpane/ShapeAdjust.h"

#include "InkpaneLog.h"
#include "inkpane/ShapeMeasures.h"

#include <cmath>
#include <optional>

namespace inkpane {

namespace {

// Edges within 5 degrees of an axis count as drawn along it. Directions come
// from atan, so they lie between -90 and 90.
bool shapeAdjustNearHorizontal(ShapePoint p, ShapePoint q)
{
    return std::fabs(intersectionAngle(p, q)) < 5;
}

bool shapeAdjustNearVertical(ShapePoint p, ShapePoint q)
{
    return std::fabs(std::fabs(intersectionAngle(p, q)) - 90) < 5;
}

// The slope of the line through p and q, 0 where it is vertical.
double shapeAdjustSlope(ShapePoint p, ShapePoint q)
{
    if (p.x == q.x)
        return 0;
    return double(p.y - q.y) / double(p.x - q.x);
}

// A triangle corner, its neighbour that moves to change the corner's angle,
// and its neighbour that stays.
struct ShapeAdjustCorner
{
    int vertex;
    int moved;
    int fixed;
};

// At A, B slides; at B and at C, A slides.
constexpr ShapeAdjustCorner kShapeAdjustCorners[3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};

float shapeAdjustDeviation(const ShapeTriangle& t, const ShapeAdjustCorner& c)
{
    return std::fabs(90 - AngleTwoLine(t.points[c.moved], t.points[c.vertex], t.points[c.fixed]));
}

// Slides the moving neighbour along its line to the fixed neighbour until
// the corner is right: the intersection of that line with the perpendicular
// to the fixed side through the corner.
ShapePoint shapeAdjustSlideToRight(const ShapeTriangle& t, const ShapeAdjustCorner& c)
{
    const ShapePoint v = t.points[c.vertex];
    const ShapePoint w = t.points[c.fixed];
    const double k = shapeAdjustSlope(t.points[c.moved], w);
    if (v.y == w.y)
        return {v.x, float(w.y + k * (v.x - w.x))};
    const double b = w.y - k * w.x;
    const double m = double(w.x - v.x) / double(v.y - w.y);
    const double b2 = v.y - m * v.x;
    return {float((b - b2) / (m - k)), float((b * m - b2 * k) / (m - k))};
}

// The coordinate `along` (x or y) of the moving neighbour that makes the
// corner right, its other coordinate `across` kept; none where the fixed side
// runs straight across and leaves no solution.
std::optional<float> shapeAdjustSolve(const ShapeTriangle& t, const ShapeAdjustCorner& c,
                                      float ShapePoint::*along, float ShapePoint::*across)
{
    const ShapePoint v = t.points[c.vertex];
    const ShapePoint m = t.points[c.moved];
    const ShapePoint w = t.points[c.fixed];
    if (w.*along == v.*along)
        return std::nullopt;
    return float(v.*along - double(m.*across - v.*across) * (w.*across - v.*across) / (w.*along - v.*along));
}

// The corner whose deviation from a right angle is strictly the smallest,
// when some corner lies within 15 degrees of right.
std::optional<ShapeAdjustCorner> shapeAdjustNearlyRightCorner(const ShapeTriangle& t)
{
    const float d[3] = {shapeAdjustDeviation(t, kShapeAdjustCorners[0]),
                        shapeAdjustDeviation(t, kShapeAdjustCorners[1]),
                        shapeAdjustDeviation(t, kShapeAdjustCorners[2])};
    if (!(d[0] < 15 || d[1] < 15 || d[2] < 15))
        return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if (d[(i + 1) % 3] > d[i] && d[(i + 2) % 3] > d[i])
            return kShapeAdjustCorners[i];
    qCDebug(lcInkpane) << "Triangle corners tie for the nearest right angle; none is squared";
    return std::nullopt;
}

// Moves point `index` to `to` unless that is more than `limit` away (or no
// point at all).
bool shapeAdjustMoveWithin(ShapeTriangle& t, int index, ShapePoint to, double limit)
{
    const double distance = DisTwoPoint(t.points[index], to);
    qCDebug(lcInkpane) << "Triangle vertex" << index << "would move by" << distance;
    if (!(distance <= limit))
        return false;
    t.points[index] = to;
    return true;
}

// Two nearly equal sides meeting at an apex, and the vertex that moves to
// make them equal: it is mirrored off `mirrored` across the apex's foot on
// the line from `mirrored` through it.
struct ShapeAdjustApex
{
    int apex;
    int mirrored;
    int moved;
};

// In the order the sides are tested: AB ~ BC (apex B), BC ~ CA (apex C),
// AB ~ CA (apex A).
constexpr ShapeAdjustApex kShapeAdjustApexes[3] = {{1, 0, 2}, {2, 0, 1}, {0, 1, 2}};

std::optional<ShapeAdjustApex> shapeAdjustNearlyEqualSides(const ShapeTriangle& t, double tolerance)
{
    const double ab = DisTwoPoint(t.points[0], t.points[1]);
    const double bc = DisTwoPoint(t.points[1], t.points[2]);
    const double ca = DisTwoPoint(t.points[2], t.points[0]);
    if (std::fabs(ab - bc) < tolerance)
        return kShapeAdjustApexes[0];
    if (std::fabs(bc - ca) < tolerance)
        return kShapeAdjustApexes[1];
    if (std::fabs(ab - ca) < tolerance)
        return kShapeAdjustApexes[2];
    return std::nullopt;
}

// The foot of q on the line through p with slope k. A vertical line has
// slope 0 here and is taken as horizontal through p.
ShapePoint shapeAdjustFoot(ShapePoint p, double k, ShapePoint q)
{
    const double k2 = k * k;
    return {float((p.x * k2 + (q.y - p.y) * k + q.x) / (1 + k2)),
            float((q.y * k2 + (q.x - p.x) * k + p.y) / (1 + k2))};
}

ShapeTriangle shapeAdjustIsosceles(ShapeTriangle t)
{
    const std::optional<ShapeAdjustApex> apex = shapeAdjustNearlyEqualSides(t, 15);
    if (!apex)
        return t;
    const ShapePoint p = t.points[apex->mirrored];
    const ShapePoint f = shapeAdjustFoot(p, shapeAdjustSlope(p, t.points[apex->moved]), t.points[apex->apex]);
    qCDebug(lcInkpane) << "Triangle made isosceles about vertex" << apex->apex;
    shapeAdjustMoveWithin(t, apex->moved, {2 * f.x - p.x, 2 * f.y - p.y}, 20);
    return t;
}

// `to` at `length` from `anchor` along x (or y), on the side of `towards`.
ShapePoint shapeAdjustAlongX(ShapePoint anchor, ShapePoint towards, double length)
{
    return {float(anchor.x + (towards.x < anchor.x ? -length : length)), anchor.y};
}

ShapePoint shapeAdjustAlongY(ShapePoint anchor, ShapePoint towards, double length)
{
    return {anchor.x, float(anchor.y + (towards.y < anchor.y ? -length : length))};
}

} // namespace

ShapeTriangle JudgeRightAndIsoTri(ShapePoint a, ShapePoint b, ShapePoint c)
{
    ShapeTriangle t{{a, b, c}};
    if (const std::optional<ShapeAdjustCorner> corner = shapeAdjustNearlyRightCorner(t)) {
        qCDebug(lcInkpane) << "Triangle squared at vertex" << corner->vertex;
        shapeAdjustMoveWithin(t, corner->moved, shapeAdjustSlideToRight(t, *corner), 30);
        return t;
    }
    return shapeAdjustIsosceles(t);
}

ShapeTriangle AdjustTriangle(ShapePoint a, ShapePoint b, ShapePoint c)
{
    // Directions come from the points as given; BC's snap uses B as the
    // first step left it, and may undo AC's.
    const bool abLevel = shapeAdjustNearHorizontal(a, b);
    const bool abPlumb = shapeAdjustNearVertical(a, b);
    const bool acLevel = shapeAdjustNearHorizontal(a, c);
    const bool acPlumb = shapeAdjustNearVertical(a, c);
    const bool bcLevel = shapeAdjustNearHorizontal(b, c);
    const bool bcPlumb = shapeAdjustNearVertical(b, c);
    ShapeTriangle t{{a, b, c}};
    ShapePoint& nb = t.points[1];
    ShapePoint& nc = t.points[2];
    if (abLevel)
        nb.y = a.y;
    else if (abPlumb)
        nb.x = a.x;
    if (acLevel)
        nc.y = a.y;
    else if (acPlumb)
        nc.x = a.x;
    if (bcLevel)
        nc.y = nb.y;
    else if (bcPlumb)
        nc.x = nb.x;
    return t;
}

ShapePolygon AdjusRectangle(ShapePoint p0, ShapePoint p1, ShapePoint p2, ShapePoint p3)
{
    ShapePolygon r{{p0, p1, p2, p3}};
    // One side at p2 is laid along x and the other along y, each keeping its
    // length and its side of p2; which one goes along x follows the first
    // side found near an axis, P2P3 before P1P2.
    bool p3AlongX = false;
    if (shapeAdjustNearHorizontal(p2, p3))
        p3AlongX = true;
    else if (shapeAdjustNearVertical(p2, p3))
        p3AlongX = false;
    else if (shapeAdjustNearHorizontal(p1, p2))
        p3AlongX = false;
    else if (shapeAdjustNearVertical(p1, p2))
        p3AlongX = true;
    else
        return r;
    const int alongX = p3AlongX ? 3 : 1;
    const int alongY = p3AlongX ? 1 : 3;
    r.points[alongX] = shapeAdjustAlongX(p2, r.points[alongX], DisTwoPoint(p2, r.points[alongX]));
    r.points[alongY] = shapeAdjustAlongY(p2, r.points[alongY], DisTwoPoint(p2, r.points[alongY]));
    r.points[0] = {r.points[alongX].x, r.points[alongY].y};
    return r;
}

ShapePolygon AdjustParallelogram(ShapePoint p0, ShapePoint p1, ShapePoint p2, ShapePoint p3)
{
    ShapePolygon r{{p0, p1, p2, p3}};
    if (shapeAdjustNearHorizontal(p2, p3)) {
        r.points[3] = shapeAdjustAlongX(p2, p3, DisTwoPoint(p2, p3));
        r.points[0] = {p1.x + (r.points[3].x - p2.x), p1.y};
    } else if (shapeAdjustNearHorizontal(p1, p2)) {
        r.points[1] = shapeAdjustAlongX(p2, p1, DisTwoPoint(p1, p2));
        r.points[0] = {p3.x + (r.points[1].x - p2.x), p3.y};
    }
    return r;
}

ShapeLine AdjustLine(ShapePoint start, ShapePoint end)
{
    ShapeLine line{start, end};
    if (shapeAdjustNearHorizontal(start, end))
        line.end.y = start.y;
    else if (shapeAdjustNearVertical(start, end))
        line.end.x = start.x;
    return line;
}

ShapeTriangle JudgeRightAndIsoTri_1(ShapePoint a, ShapePoint b, ShapePoint c)
{
    ShapeTriangle t{{a, b, c}};
    // A nearly right corner: change x (or else y) of the moving neighbour
    // so that the corner is right, when that change is at most 15.
    if (const std::optional<ShapeAdjustCorner> corner = shapeAdjustNearlyRightCorner(t)) {
        ShapePoint& m = t.points[corner->moved];
        const std::optional<float> x = shapeAdjustSolve(t, *corner, &ShapePoint::x, &ShapePoint::y);
        const std::optional<float> y = shapeAdjustSolve(t, *corner, &ShapePoint::y, &ShapePoint::x);
        if (x && std::fabs(*x - m.x) <= 15)
            m.x = *x;
        else if (y && std::fabs(*y - m.y) <= 15)
            m.y = *y;
        return t;
    }
    // Sides within 5 of each other: put the moving vertex at the other
    // side's length from the apex along x (or else y), when its coordinate
    // changes by at most 10.
    if (const std::optional<ShapeAdjustApex> apex = shapeAdjustNearlyEqualSides(t, 5)) {
        const ShapePoint v = t.points[apex->apex];
        ShapePoint& m = t.points[apex->moved];
        const double length = DisTwoPoint(v, t.points[apex->mirrored]);
        const ShapePoint alongX = shapeAdjustAlongX(v, m, length);
        const ShapePoint alongY = shapeAdjustAlongY(v, m, length);
        if (std::fabs(alongX.x - m.x) <= 10)
            m.x = alongX.x;
        else if (std::fabs(alongY.y - m.y) <= 10)
            m.y = alongY.y;
    }
    return t;
}

ShapeTriangle JudgeRightAndIsoTri_2(ShapePoint a, ShapePoint b, ShapePoint c)
{
    ShapeTriangle t = shapeAdjustIsosceles({{a, b, c}});
    // Every corner within 15 degrees of right is squared in turn by solving
    // for the moving neighbour's x; where the fixed side is vertical the
    // neighbour takes the corner's y instead. Moves over 30 are dropped.
    for (const ShapeAdjustCorner& corner : kShapeAdjustCorners) {
        if (!(shapeAdjustDeviation(t, corner) < 15))
            continue;
        ShapePoint to = t.points[corner.moved];
        if (const std::optional<float> x = shapeAdjustSolve(t, corner, &ShapePoint::x, &ShapePoint::y))
            to.x = *x;
        else
            to.y = t.points[corner.vertex].y;
        shapeAdjustMoveWithin(t, corner.moved, to, 30);
    }
    return t;
}

ShapeRectangle AdjusRecAndPal(const ShapeRectangle& corners)
{
    const double degrees = corners.angle * 180 / kShapePi;
    double turn = 0;
    if (std::fabs(degrees) < 5) {
        qCDebug(lcInkpane) << "Shape turned upright by" << degrees << "degrees";
        turn = corners.angle;
    } else if (std::fabs(degrees - 90) < 5) {
        qCDebug(lcInkpane) << "Shape turned level by" << 90 - degrees << "degrees";
        // Back by 90 degrees less the angle: turning forward by that much
        // would leave the sides off the axes by twice the error.
        turn = corners.angle - kShapePi / 2;
    } else {
        return corners;
    }

    ShapePoint pivot{0, 524287};
    for (const ShapePoint& p : corners.points)
        if (p.y < pivot.y)
            pivot = p;
    const double sinT = std::sin(turn);
    const double cosT = std::cos(turn);
    ShapeRectangle turned = corners;
    for (ShapePoint& p : turned.points) {
        const double dx = p.x - pivot.x;
        const double dy = p.y - pivot.y;
        p = {float(pivot.x + dx * cosT - dy * sinT), float(pivot.y + dx * sinT + dy * cosT)};
    }
    return turned;
}

ShapePoint AdjustPoints(int32_t which, ShapePoint point, float delta)
{
    if (which == 0)
        point.x += delta;
    else
        point.y += delta;
    return point;
}

} // namespace inkpane
