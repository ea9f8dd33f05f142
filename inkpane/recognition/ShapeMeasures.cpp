#include "inkpane/ShapeMeasures.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Differences are taken in single precision and lengths and sums in double
// precision, except where a comment says otherwise: the classification
// thresholds were found with exactly these roundings.

namespace inkpane {

namespace {

// The line a*x + b*y + c = 0 through two stroke points, with whole-number
// coefficients as the largest-figure searches use it.
struct ShapeMeasuresLine
{
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;

    bool isEmpty() const { return a == 0 && b == 0; }
};

ShapeMeasuresLine shapeMeasuresLineThrough(ShapePoint p, ShapePoint q)
{
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    return {int32_t(dy), int32_t(-dx), int32_t(dx * p.y - dy * p.x)};
}

struct ShapeMeasuresClimb
{
    double best = 0;
    int32_t candidate = 0;
};

// Walks k = from, from + 1, ... below `end` while the distance from the line
// does not drop, and answers the farthest point met before the first drop.
ShapeMeasuresClimb shapeMeasuresClimb(const ShapePoint* points, int32_t from, int32_t end,
                                      const ShapeMeasuresLine& line)
{
    ShapeMeasuresClimb climb{0, from};
    for (int32_t k = from; k < end; ++k) {
        const double d = heightTri(line.a, line.b, line.c, points[k]);
        if (d < climb.best)
            break;
        climb.best = d;
        climb.candidate = k;
    }
    return climb;
}

// Whole-number difference a - b, truncated toward zero.
struct ShapeMeasuresStep
{
    int32_t x = 0;
    int32_t y = 0;
};

ShapeMeasuresStep shapeMeasuresStep(ShapePoint a, ShapePoint b)
{
    return {int32_t(a.x - b.x), int32_t(a.y - b.y)};
}

// The cosine of the angle between a->b and c->d; NaN when a side has no
// length.
double shapeMeasuresLineCosine(ShapePoint a, ShapePoint b, ShapePoint c, ShapePoint d)
{
    const float ux = b.x - a.x;
    const float uy = b.y - a.y;
    const float vx = d.x - c.x;
    const float vy = d.y - c.y;
    const double dot = double(ux) * vx + double(uy) * vy;
    return dot / (DisTwoPoint(c, d) * DisTwoPoint(a, b));
}

float shapeMeasuresDegrees(double radians)
{
    return float(radians * 180.0 / kShapePi);
}

} // namespace

double DisTwoPoint(ShapePoint a, ShapePoint b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(double(dx) * dx + double(dy) * dy);
}

double disTwoPt(ShapePoint a, ShapePoint b)
{
    return DisTwoPoint(a, b);
}

double disPoints(const ShapePoint& a, const ShapePoint& b)
{
    return DisTwoPoint(a, b);
}

double CountLength_P(const ShapePoint* points, int32_t n)
{
    if (n < 1)
        return 0;
    double length = DisTwoPoint(points[n - 1], points[0]);
    for (int32_t i = 0; i + 1 < n; ++i)
        length += DisTwoPoint(points[i], points[i + 1]);
    return length;
}

double CountArea_1(const ShapePoint* points, int32_t n)
{
    double sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        const ShapePoint p = points[i];
        const ShapePoint q = points[(i + 1) % n];
        const float term = (p.y + q.y) * (q.x - p.x) / 2;
        sum += term;
    }
    return std::fabs(sum);
}

ShapeRectangle ExternalRec_P(const ShapePoint* points, int32_t n)
{
    ShapeRectangle rect;
    if (n < 1)
        return rect;

    const ShapePoint* lowest = std::min_element(
        points, points + n, [](const ShapePoint& p, const ShapePoint& q) { return p.y < q.y; });
    const ShapePoint origin = *lowest;

    struct Extents
    {
        float minA = 32767, maxA = 0, minB = 32767, maxB = 0;
    };
    Extents kept;
    double keptTheta = 0;
    float bestArea = 0;
    for (int k = 0; k < 90; ++k) {
        const double theta = double(float(k)) * kShapePi / 180.0;
        const double sinT = std::sin(theta);
        const double cosT = std::cos(theta);
        Extents e;
        for (int32_t i = 0; i < n; ++i) {
            const float dx = points[i].x - origin.x;
            const float dy = points[i].y - origin.y;
            const float a = float(dx * sinT + dy * cosT);
            const float b = float(dx * cosT - dy * sinT);
            e.minA = std::min(e.minA, a);
            e.maxA = std::max(e.maxA, a);
            e.minB = std::min(e.minB, b);
            e.maxB = std::max(e.maxB, b);
        }
        const float area = (e.maxB - e.minB) * (e.maxA - e.minA);
        // The first angle always counts, so strokes of any size get corners;
        // later angles must be strictly smaller, so ties keep the smaller
        // angle.
        if (k == 0 || area < bestArea) {
            bestArea = area;
            kept = e;
            keptTheta = theta;
        }
    }

    const double sinT = std::sin(keptTheta);
    const double cosT = std::cos(keptTheta);
    const std::array<std::pair<float, float>, 4> corners = {{
        {kept.maxA, kept.maxB},
        {kept.maxA, kept.minB},
        {kept.minA, kept.minB},
        {kept.minA, kept.maxB},
    }};
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto [a, b] = corners[i];
        rect.points[i] = {float(origin.x + a * sinT + b * cosT), float(origin.y + a * cosT - b * sinT)};
    }
    rect.angle = keptTheta;
    return rect;
}

ShapeTriangleArea LargestTriangle(const ShapePoint* points, int32_t n)
{
    ShapeTriangleArea triangle;
    for (int32_t i = 0; i + 1 < n; ++i) {
        // The cursors only move forward while j grows: the far point of the
        // next pair lies at or after the far point of this one.
        int32_t beyondFrom = i + 1;
        int32_t betweenFrom = i + 1;
        for (int32_t j = i + 1; j < n; ++j) {
            const ShapeMeasuresLine line = shapeMeasuresLineThrough(points[i], points[j]);
            if (line.isEmpty())
                continue;
            ShapeMeasuresClimb beyond;
            if (beyondFrom < n) {
                beyond = shapeMeasuresClimb(points, beyondFrom, n, line);
                beyondFrom = beyond.candidate;
            }
            ShapeMeasuresClimb between;
            if (j > betweenFrom) {
                between = shapeMeasuresClimb(points, betweenFrom, j, line);
                betweenFrom = between.candidate;
            }
            const ShapeMeasuresClimb& far = beyond.best >= between.best ? beyond : between;
            const double area = DisTwoPoint(points[i], points[j]) * far.best / 2;
            if (area > triangle.area) {
                triangle.area = area;
                triangle.points = {points[i], points[j], points[far.candidate]};
            }
        }
    }
    return triangle;
}

ShapeQuadrangleArea LargestQuadrangle(const ShapePoint* points, int32_t n)
{
    ShapeQuadrangleArea quadrangle;
    // A corner whose search has not run yet stands on the first point.
    int32_t beyond = 0;
    int32_t between = 0;
    for (int32_t i = 0; i + 1 < n; ++i) {
        for (int32_t j = i + 1; j < n; ++j) {
            const ShapeMeasuresLine line = shapeMeasuresLineThrough(points[i], points[j]);
            if (line.isEmpty())
                continue;
            double best1 = 0;
            if (j + 1 < n) {
                const ShapeMeasuresClimb climb = shapeMeasuresClimb(points, j + 1, n, line);
                best1 = climb.best;
                beyond = climb.candidate;
            }
            double best2 = 0;
            if (i + 1 < j) {
                const ShapeMeasuresClimb climb = shapeMeasuresClimb(points, i + 1, j, line);
                best2 = climb.best;
                between = climb.candidate;
            }
            const double area = (best1 + best2) * DisTwoPoint(points[i], points[j]) / 2;
            if (area > quadrangle.area) {
                quadrangle.area = area;
                quadrangle.points = {points[i], points[j], points[beyond], points[between]};
            }
        }
    }
    return quadrangle;
}

int32_t OptimizeEndPoint(const ShapePoint* points, int32_t n, int32_t gapLimit, int32_t tail)
{
    if (n < 1)
        return n;
    const double ends = DisTwoPoint(points[0], points[n - 1]);
    if (gapLimit <= ends || n - tail >= n - 1)
        return n;
    double best = ends;
    int32_t count = n;
    // A tail longer than the stroke starts at its first point.
    for (int32_t k = std::max(n - tail, 0); k <= n - 2; ++k) {
        const double d = DisTwoPoint(points[0], points[k]);
        if (d <= best) {
            best = d;
            count = k + 1;
        }
    }
    return count;
}

float AngleTwoLine(ShapePoint a, ShapePoint b, ShapePoint c)
{
    // This angle takes its side lengths in single precision, and the cosine
    // is not clamped: a rounding just past 1 gives NaN.
    const float ux = a.x - b.x;
    const float uy = a.y - b.y;
    const float vx = c.x - b.x;
    const float vy = c.y - b.y;
    const float lengths = std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy);
    return shapeMeasuresDegrees(std::acos((ux * vx + uy * vy) / lengths));
}

float IntersectionTwoLineFab(ShapePoint a, ShapePoint b, ShapePoint c, ShapePoint d)
{
    return shapeMeasuresDegrees(std::acos(std::fabs(shapeMeasuresLineCosine(a, b, c, d))));
}

float IntersectionTwoLine(ShapePoint a, ShapePoint b, ShapePoint c, ShapePoint d)
{
    return shapeMeasuresDegrees(std::acos(shapeMeasuresLineCosine(a, b, c, d)));
}

double triangleArea_P(ShapePoint a, ShapePoint b, ShapePoint c)
{
    const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    return std::fabs(cross) / 2;
}

double areaFourPt_P(ShapePoint a, ShapePoint b, ShapePoint c, ShapePoint d)
{
    return triangleArea_P(a, b, c) + triangleArea_P(a, c, d);
}

ShapePoint InnerPoint_P(const ShapePoint* points, int32_t n)
{
    ShapePoint upper{0, 0};
    ShapePoint lower{32767, 32767};
    for (int32_t i = 0; i < n; ++i) {
        const ShapePoint p = points[i];
        if (p.x > upper.x || p.y > upper.y)
            upper = p;
        if (p.x < lower.x || p.y < lower.y)
            lower = p;
    }
    return {(upper.x + lower.x) / 2, (upper.y + lower.y) / 2};
}

double CountArea_P(const ShapePoint* points, int32_t n)
{
    const ShapePoint inner = InnerPoint_P(points, n);
    double area = 0;
    for (int32_t i = 0; i < n; ++i)
        area += triangleArea_P(inner, points[i], points[(i + 1) % n]);
    return area;
}

int32_t JudgeThreePt_P(ShapePoint a, ShapePoint b, ShapePoint c)
{
    const ShapeMeasuresStep u = shapeMeasuresStep(a, b);
    const ShapeMeasuresStep v = shapeMeasuresStep(b, c);
    if (u.x * v.y - u.y * v.x == 0)
        return 1;
    if (u.x * v.x + u.y * v.y == 0)
        return 2;
    return 0;
}

int32_t JudgeFourPt_P(ShapePoint a, ShapePoint b, ShapePoint c, ShapePoint d)
{
    if (JudgeThreePt_P(a, b, c) == 1 || JudgeThreePt_P(a, b, d) == 1 || JudgeThreePt_P(a, c, d) == 1)
        return 1;
    // The corner at d between d->a and d->c, and at a between a->b and a->d.
    if (JudgeThreePt_P(a, d, c) == 2 && JudgeThreePt_P(b, a, d) == 2)
        return 2;
    return 0;
}

double heightTri(int32_t a, int32_t b, int32_t c, ShapePoint p)
{
    // The numerator in single precision, the norm from whole numbers.
    const float numerator = float(a) * p.x + float(b) * p.y + float(c);
    const int64_t norm = int64_t(a) * a + int64_t(b) * b;
    return std::fabs(numerator) / std::sqrt(double(norm));
}

double DisPtToLine(ShapePoint p, ShapePoint q, double k)
{
    return std::fabs((q.x - p.x) * k - (q.y - p.y)) / std::sqrt(k * k + 1);
}

ShapeTriangleArea FindMaxTriangle_P(const ShapePoint* points, int32_t n)
{
    ShapeTriangleArea triangle;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j)
            for (int32_t k = j + 1; k <= n - 3; ++k) {
                const double area = triangleArea_P(points[i], points[j], points[k]);
                if (area > triangle.area)
                    triangle = {{points[i], points[j], points[k]}, area};
            }
    return triangle;
}

ShapeQuadrangleArea quadrangleMax_P(const ShapePoint* points, int32_t n)
{
    ShapeQuadrangleArea quadrangle;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j)
            for (int32_t k = j + 1; k < n; ++k)
                for (int32_t l = k + 1; l < n; ++l) {
                    const double area = areaFourPt_P(points[i], points[j], points[k], points[l]);
                    if (area > quadrangle.area)
                        quadrangle = {{points[i], points[j], points[k], points[l]}, area};
                }
    return quadrangle;
}

ShapeQuadrangleArea recMax_P(const ShapePoint* points, int32_t n)
{
    ShapeQuadrangleArea quadrangle;
    if (n < 4)
        return quadrangle;
    const int32_t half = n / 2;
    for (int32_t a = 0; a < half; ++a)
        for (int32_t b = a + 1; b < half; ++b)
            for (int32_t c = half - 1; c <= n - 2; ++c) {
                // Not collinear and right at b, on whole-number differences.
                if (JudgeThreePt_P(points[a], points[b], points[c]) != 2)
                    continue;
                for (int32_t d = c + 1; d < n; ++d) {
                    if (JudgeFourPt_P(points[d], points[a], points[b], points[c]) != 2)
                        continue;
                    const double area = areaFourPt_P(points[a], points[b], points[c], points[d]);
                    if (area > quadrangle.area)
                        quadrangle = {{points[a], points[b], points[c], points[d]}, area};
                }
            }
    return quadrangle;
}

float intersectionAngle(ShapePoint p, ShapePoint q)
{
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    if (dx == 0)
        return 90;
    return shapeMeasuresDegrees(std::atan(double(dy / dx)));
}

float intersectionAngle_1(ShapePoint p, ShapePoint q)
{
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    if (dx == 0)
        return 90;
    return shapeMeasuresDegrees(std::atan(dy / dx));
}

float judgeTheta(ShapePoint p, ShapePoint q)
{
    return intersectionAngle_1(p, q);
}

} // namespace inkpane
