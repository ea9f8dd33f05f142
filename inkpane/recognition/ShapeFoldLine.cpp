#include "inkpane/ShapeFoldLine.h"

#include "inkpane/ShapeMeasures.h"

#include "InkpaneLog.h"

#include <algorithm>
#include <cmath>

namespace inkpane {

namespace {

// The coarse direction step is the single-precision 7.2, and the fine search
// spans the single-precision 3.6 either side of the coarse best.
constexpr double kFoldLineCoarseStep = double(7.2f);
constexpr double kFoldLineFineSpan = double(3.6f);
constexpr double kFoldLineFineStep = 0.2;

// Segments meeting at more than this many degrees make a corner candidate.
constexpr double kFoldLineCornerAngle = 15;
// The fold-line decision thins its candidates to points this far apart whose
// segments turn by more than this angle.
constexpr int32_t kFoldLineMinDistance = 15;
constexpr float kFoldLineMinAngle = 15.0f;
// A polyline of enough points and corners that ends this close to its start
// is closed onto it.
constexpr int32_t kFoldLineCloseMinPoints = 31;
constexpr float kFoldLineCloseGap = 35;
constexpr int32_t kFoldLineCloseMinCorners = 4;

constexpr double kFoldLineEndSpeed = 1000;

// The cost of the direction theta at point i: the sum of the distances of
// its neighbours from the line through it.
double foldLineDirectionCost(const ShapePoint* points, int32_t i, int32_t first, int32_t last, double theta)
{
    const double tangent = std::tan(theta * kShapePi / 180);
    const double norm = std::sqrt(tangent * tangent + 1);
    double cost = 0;
    for (int32_t j = first; j <= last; ++j) {
        const float dx = points[i].x - points[j].x;
        const float dy = points[i].y - points[j].y;
        cost += theta == 90 ? std::fabs(dx) : std::fabs(tangent * dx - dy) / norm;
    }
    return cost;
}

// The angle in degrees between two vectors, from their dot product
// truncated to a whole number; 0 when a vector has no length.
double foldLineTurn(float ux, float uy, float vx, float vy)
{
    const float product = std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy);
    if (product == 0)
        return 0;
    const int32_t dot = int32_t(ux * vx + uy * vy);
    return std::acos(double(float(dot) / product)) * 180 / kShapePi;
}

// Whether the outline turns at b, coming from a and going on to c.
using FoldLineCorner = bool (*)(ShapePoint a, ShapePoint b, ShapePoint c, float limit);

// A turn of more than `limit` degrees, from the whole-number dot product.
bool foldLineAngleCorner(ShapePoint a, ShapePoint b, ShapePoint c, float limit)
{
    return foldLineTurn(b.x - a.x, b.y - a.y, c.x - b.x, c.y - b.y) > limit;
}

// A change of `limit` degrees or more in the segments' atan(dy / dx).
bool foldLineDirectionCorner(ShapePoint a, ShapePoint b, ShapePoint c, float limit)
{
    return std::fabs(intersectionAngle(c, b) - intersectionAngle(b, a)) >= limit;
}

// The first element and every interior element where `corner` sees a turn.
std::vector<int32_t> foldLineCorners(const ShapePoint* points, const std::vector<int32_t>& list,
                                     FoldLineCorner corner, float limit)
{
    std::vector<int32_t> output{list.front()};
    for (size_t s = 1; s + 1 < list.size(); ++s) {
        if (corner(points[list[s - 1]], points[list[s]], points[list[s + 1]], limit))
            output.push_back(list[s]);
    }
    return output;
}

// Thinning by distance, then by corners. The distance step keeps the first
// element, every element at least `minDistance` from its predecessor in the
// list (not from the last one kept), and the last element. The last survivor
// ends the output unless it lands on the point of the one before it.
std::vector<int32_t> foldLineThin(const ShapePoint* points, const std::vector<int32_t>& list, int32_t minDistance,
                                  FoldLineCorner corner, float limit)
{
    if (list.empty())
        return {};
    std::vector<int32_t> kept{list.front()};
    for (size_t j = 0; j + 2 < list.size(); ++j) {
        if (disTwoPt(points[list[j + 1]], points[list[j]]) >= minDistance)
            kept.push_back(list[j + 1]);
    }
    kept.push_back(list.back());

    std::vector<int32_t> output = foldLineCorners(points, kept, corner, limit);
    const size_t r = kept.size() - 1;
    if (!(points[kept[r - 1]] == points[kept[r]]))
        output.push_back(kept[r]);
    return output;
}

} // namespace

double LineAngle(const ShapePoint* points, int32_t i, int32_t n)
{
    const int32_t first = std::max(0, i - 2);
    const int32_t last = std::min(n - 1, i + 2);

    double best = 0;
    double bestCost = 2147483647;
    for (double theta = 0; theta < 180; theta += kFoldLineCoarseStep) {
        const double cost = foldLineDirectionCost(points, i, first, last, theta);
        if (cost < bestCost) {
            bestCost = cost;
            best = theta;
        }
    }

    double result = best;
    const double fineEnd = best + kFoldLineFineSpan;
    for (double theta = best - kFoldLineFineSpan; theta <= fineEnd; theta += kFoldLineFineStep) {
        const double cost = foldLineDirectionCost(points, i, first, last, theta);
        if (cost < bestCost) {
            bestCost = cost;
            result = theta;
        }
    }
    return result;
}

ShapeCurvature PtCurvature(const ShapePoint* points, int32_t n)
{
    ShapeCurvature out;
    out.curvature.assign(size_t(std::max(n, 0)), 0.0);
    const std::vector<double> direction = SaveLineAngle(points, n);

    double positiveSum = 0;
    double negativeSum = 0;
    int32_t positiveCount = 0;
    int32_t negativeCount = 0;
    for (int32_t i = 1; i < n - 1; ++i) {
        if (points[i] == points[i - 1])
            continue;
        double chord = disTwoPt(points[i - 1], points[i + 1]);
        if (chord == 0) {
            qCDebug(lcInkpane, "Two points are equal: the neighbours of point %d coincide, its chord counts as 1", i);
            chord = 1;
        }
        const double c = (direction[size_t(i + 1)] - direction[size_t(i - 1)]) / chord;
        out.curvature[size_t(i)] = c;
        if (i < 2 || i > n - 4)
            continue;
        if (c >= 0) {
            positiveSum += c;
            ++positiveCount;
        }
        if (c <= 0) {
            negativeSum += c;
            ++negativeCount;
        }
    }
    // A mean over no points is NaN on purpose: no curvature stands out from it.
    out.positiveMean = float(positiveSum / positiveCount);
    out.negativeMean = float(negativeSum / negativeCount);
    return out;
}

ShapeSpeed Velocity(const ShapePoint* points, int32_t n)
{
    ShapeSpeed out;
    out.speed.assign(size_t(std::max(n, 0)), 0.0);
    if (n < 1)
        return out;
    double sum = 0;
    for (int32_t i = 1; i < n - 1; ++i) {
        if (points[i] == points[i - 1])
            continue;
        out.speed[size_t(i)] = disTwoPt(points[i], points[i - 1]);
        sum += out.speed[size_t(i)];
    }
    out.speed.front() = kFoldLineEndSpeed;
    if (n == 1 || !(points[n - 1] == points[n - 2]))
        out.speed.back() = kFoldLineEndSpeed;
    out.mean = sum / n;
    return out;
}

std::vector<int32_t> FindInflexionPoint(int32_t curvatureWeight, int32_t speedWeight, const ShapePoint* points,
                                        int32_t n)
{
    if (n < 1)
        return {};
    const ShapeCurvature curvature = PtCurvature(points, n);
    const ShapeSpeed speed = Velocity(points, n);
    const float above = float(curvatureWeight) * curvature.positiveMean;
    const float below = float(curvatureWeight) * curvature.negativeMean;
    // A speed weight of 0 admits every speed (the limit is infinite), unless
    // the mean speed is 0 and the limit NaN.
    const double slowest = speed.mean / double(speedWeight);
    qCDebug(lcInkpane, "Curvature means %g and %g, mean speed %g", double(curvature.positiveMean),
            double(curvature.negativeMean), speed.mean);

    std::vector<int32_t> list{0};
    for (int32_t i = 4; i <= n - 5; ++i) {
        const double c = curvature.curvature[size_t(i)];
        const double v = speed.speed[size_t(i)];
        qCDebug(lcInkpane, "Point %d: curvature %g, speed %g", i, c, v);
        if ((c > above || c < below) && v < slowest)
            list.push_back(i);
    }
    list.push_back(n - 1);
    return list;
}

std::vector<int32_t> FindInflexionByDif(const ShapePoint* points, int32_t n)
{
    std::vector<int32_t> candidates;
    for (int32_t i = 0; i + 2 < n; ++i) {
        const float ux = points[i + 1].x - points[i].x;
        const float uy = points[i + 1].y - points[i].y;
        const float vx = points[i + 2].x - points[i + 1].x;
        const float vy = points[i + 2].y - points[i + 1].y;
        const double angle = foldLineTurn(ux, uy, vx, vy);
        if (angle > kFoldLineCornerAngle) {
            qCDebug(lcInkpane, "Corner candidate %d: %g degrees", i + 1, angle);
            candidates.push_back(i + 1);
        }
    }
    return candidates;
}

std::vector<int32_t> ComInflexion(const std::vector<int32_t>& a, const std::vector<int32_t>& b)
{
    std::vector<int32_t> output;
    output.reserve(a.size() + b.size());
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] < b[j]) {
            output.push_back(a[i++]);
        } else if (b[j] < a[i]) {
            output.push_back(b[j++]);
        } else {
            output.push_back(a[i++]);
            ++j;
        }
    }
    output.insert(output.end(), a.begin() + std::ptrdiff_t(i), a.end());
    output.insert(output.end(), b.begin() + std::ptrdiff_t(j), b.end());
    return output;
}

std::vector<int32_t> OptimizedInflexion(const ShapePoint* points, const std::vector<int32_t>& list,
                                        int32_t minDistance, float minAngle)
{
    return foldLineThin(points, list, minDistance, foldLineAngleCorner, minAngle);
}

ShapeResult RecogniseCurveFoldLine(const ShapePoint* points, int32_t n)
{
    ShapeResult result;
    if (n < 1)
        return result;
    const double gap = disTwoPt(points[0], points[n - 1]);

    const std::vector<int32_t> turning = OptimizedInflexion(
        points, ComInflexion(FindInflexionPoint(1, 0, points, n), FindInflexionByDif(points, n)),
        kFoldLineMinDistance, kFoldLineMinAngle);
    const int32_t k = int32_t(turning.size());
    qCDebug(lcInkpane, "The stroke of %d points has %d turning points", n, k);

    if (k <= 1)
        return result;
    if (k == 2) {
        result.type = kShapeLine;
        result.Output.line = {points[0], points[n - 1]};
        return result;
    }
    result.type = kShapeCurve;
    std::vector<ShapePoint>& curve = result.Output.curve.points;
    curve.reserve(size_t(k));
    for (int32_t j = 0; j < k - 1; ++j)
        curve.push_back(points[turning[size_t(j)]]);
    const bool closes = n >= kFoldLineCloseMinPoints && float(gap) < kFoldLineCloseGap && k >= kFoldLineCloseMinCorners;
    curve.push_back(closes ? points[0] : points[n - 1]);
    return result;
}

std::vector<double> SaveLineAngle(const ShapePoint* points, int32_t n)
{
    std::vector<double> out;
    out.reserve(size_t(std::max(n, 0)));
    for (int32_t i = 0; i < n; ++i)
        out.push_back(LineAngle(points, i, n));
    return out;
}

std::vector<ShapePoint> ptCharater(int32_t curvatureWeight, int32_t speedWeight, const ShapePoint* points, int32_t n)
{
    std::vector<ShapePoint> out;
    for (int32_t i : FindInflexionPoint(curvatureWeight, speedWeight, points, n))
        out.push_back(points[i]);
    return out;
}

std::vector<int32_t> OptimizedInflexion_1(const ShapePoint* points, const std::vector<int32_t>& list)
{
    if (list.size() < 2)
        return list;
    std::vector<int32_t> output = foldLineCorners(points, list, foldLineDirectionCorner, 10);
    output.push_back(list.back());
    return output;
}

std::vector<int32_t> OptimizedInflexion_2(const ShapePoint* points, const std::vector<int32_t>& list,
                                          int32_t minDistance, float minTurn)
{
    return foldLineThin(points, list, minDistance, foldLineDirectionCorner, minTurn);
}

std::vector<int32_t> CombinePoint(const std::vector<int32_t>& list)
{
    std::vector<int32_t> output;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0 && list[i] == list[i - 1] + 1)
            output.back() = list[i];
        else
            output.push_back(list[i]);
    }
    return output;
}

std::vector<int32_t> ChaPtTangentDif(const ShapePoint* points, int32_t n, int32_t first, int32_t end, float threshold)
{
    std::vector<int32_t> output;
    for (int32_t i = std::max(first, 1); i < end && i < n - 1; ++i) {
        double value = 180;
        if (end - first != 1) {
            const double delta = (LineAngle(points, i, n) - LineAngle(points, i - 1, n)) * 180 / kShapePi;
            const float dot = (points[i].x - points[i - 1].x) * (points[i + 1].x - points[i].x)
                            + (points[i].y - points[i - 1].y) * (points[i + 1].y - points[i].y);
            value = dot <= 0 ? delta : 180 - delta;
        }
        qCDebug(lcInkpane, "Tangent difference at point %d: %g", i, value);
        if (value < threshold) {
            qCDebug(lcInkpane, "Point %d (%g, %g) is below the threshold", i, double(points[i].x),
                    double(points[i].y));
            output.push_back(i);
        }
    }
    return output;
}

void DetectInflexionSecond(const ShapePoint* points, int32_t n, const std::vector<int32_t>& list)
{
    for (size_t j = 0; j + 1 < list.size(); ++j)
        ChaPtTangentDif(points, n, list[j], list[j + 1], 165);
}

ShapeLineFit FittingLine(const ShapePoint* points, int32_t first, int32_t last)
{
    const float count = float(last - first + 1);
    float sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int32_t i = first; i <= last; ++i) {
        sx += points[i].x;
        sy += points[i].y;
        sxx += points[i].x * points[i].x;
        sxy += points[i].x * points[i].y;
    }
    const float d = sx * sx - sxx * count;
    if (d == 0)
        return {};
    ShapeLineFit fit;
    fit.k = (sx * sy - count * sxy) / d;
    fit.b = (sx * sxy - sxx * sy) / d;

    ShapePoint from = points[first];
    ShapePoint to = points[last];
    if (std::fabs(std::atan(fit.k)) < 0.78539815f) {
        from.y = fit.k * from.x + fit.b;
        to.y = fit.k * to.x + fit.b;
    }
    double residual = 0;
    for (int32_t i = first; i <= last; ++i) {
        const float r = fit.k * points[i].x + fit.b - points[i].y;
        residual += r * r;
    }
    qCDebug(lcInkpane, "Fitted line from (%g, %g) to (%g, %g), squared residuals %g", double(from.x),
            double(from.y), double(to.x), double(to.y), residual);
    return fit;
}

ShapePoint TwoEquationIntersection(ShapeLineFit line1, ShapeLineFit line2)
{
    const float slope = line2.k - line1.k;
    return {(line1.b - line2.b) / slope, (line1.b * line2.k - line1.k * line2.b) / slope};
}

} // namespace inkpane
