#include "inkpane/LineProcess.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace inkpane {

namespace {

constexpr double kLineProcessPi = 3.141592653589793;
constexpr double kLineProcessTwoPi = 6.283185307179586;
constexpr float kLineProcessTwoPiF = 6.2831855f;

// Short arcs get more corners the shorter they are; beyond this factor over
// the full ellipse a tiny span would only burn memory.
constexpr double kLineProcessArcCornerFactor = 64.0;

// Stamps of the segment p -> q, q itself excluded.
int lineProcessSegmentStamps(QPointF p, QPointF q)
{
    return int(std::hypot(q.x() - p.x(), q.y() - p.y())) + 1;
}

void lineProcessSampleSegment(QPointF p, QPointF q, float pointSize, std::vector<LPPoint>& out)
{
    const int m = lineProcessSegmentStamps(p, q);
    const float dx = float((q.x() - p.x()) / m);
    const float dy = float((q.y() - p.y()) / m);
    for (int j = 0; j < m; ++j) {
        LPPoint stamp;
        stamp.position = {float(p.x() + float(j * dx)), float(p.y() + float(j * dy))};
        stamp.size = pointSize;
        stamp.params = {1, 1, 1};
        out.push_back(stamp);
    }
}

// About one polygon corner per two units of the ellipse's outline.
double lineProcessEllipseCorners(float a, float b)
{
    return (double(a) + b) * kLineProcessPi * 0.5;
}

bool lineProcessValidEllipse(float a, float b, float pointSize)
{
    return a > 0 && b > 0 && pointSize > 0;
}

} // namespace

std::vector<LPPoint> LineProcess::processLineWithType(uint32_t type, const QPointF* points, float pointSize,
                                                      uint64_t count)
{
    if (count < 2)
        return {};
    if (count == 2)
        type = kOpenPolyline;

    std::vector<std::pair<QPointF, QPointF>> segments;
    if (type == kClosedPolyline || type == kOpenPolyline) {
        if (type == kClosedPolyline)
            segments.emplace_back(points[count - 1], points[0]);
        for (uint64_t i = 0; i + 1 < count; ++i)
            segments.emplace_back(points[i], points[i + 1]);
    } else {
        for (uint64_t i = 0; i + 1 < count; i += 2)
            segments.emplace_back(points[i], points[i + 1]);
    }

    size_t total = 0;
    for (const auto& [p, q] : segments)
        total += size_t(lineProcessSegmentStamps(p, q));
    std::vector<LPPoint> stamps;
    stamps.reserve(total);
    for (const auto& [p, q] : segments)
        lineProcessSampleSegment(p, q, pointSize, stamps);
    return stamps;
}

std::vector<LPPoint> LineProcess::processEllipsesWithCenter(QPointF center, float width, float height, float radian,
                                                            float pointSize)
{
    if (!lineProcessValidEllipse(width, height, pointSize))
        return {};
    const int n = int(lineProcessEllipseCorners(width, height));
    const std::vector<QPointF> polygon =
        CreateEllipses(n, float(center.x()), float(center.y()), width, height, radian);
    return processLineWithType(kClosedPolyline, polygon.data(), pointSize, polygon.size());
}

std::vector<LPPoint> LineProcess::processArcWithCenter(QPointF center, float width, float height, float radian,
                                                       float startAngle, float endAngle, float pointSize)
{
    if (startAngle == endAngle || !lineProcessValidEllipse(width, height, pointSize))
        return {};
    double span = endAngle > startAngle ? double(endAngle) - startAngle
                                        : double(endAngle) + kLineProcessTwoPi - startAngle;
    span = std::min(span, kLineProcessTwoPi);
    const double full = lineProcessEllipseCorners(width, height);
    const double corners = full * kLineProcessTwoPi / span;
    const int n = int(std::min(corners, kLineProcessArcCornerFactor * std::floor(full)));
    const std::vector<QPointF> polygon =
        CreateArc(n, float(center.x()), float(center.y()), width, height, radian, startAngle, endAngle);
    return processLineWithType(kOpenPolyline, polygon.data(), pointSize, polygon.size());
}

std::vector<QPointF> CreateArc(int n, float cx, float cy, float a, float b, float rotation, float start, float end)
{
    if (n <= 0)
        return {};
    if (end < start)
        end = float(end + kLineProcessTwoPi);
    if (std::fabs(double(end) - start) >= kLineProcessTwoPi) {
        start = 0;
        end = kLineProcessTwoPiF;
    }
    const float step = std::fabs(end - start) / float(n);
    const float cosR = float(std::cos(double(rotation)));
    const float sinR = float(std::sin(double(rotation)));

    std::vector<QPointF> corners;
    corners.reserve(size_t(n));
    float t = start;
    for (int i = 0; i < n; ++i) {
        const float cosT = std::cos(t);
        const float sinT = std::sin(t);
        corners.emplace_back(cx + a * cosT * cosR + b * sinT * sinR, cy - a * cosT * sinR + b * sinT * cosR);
        t += step;
    }
    return corners;
}

std::vector<QPointF> CreateEllipses(int n, float cx, float cy, float a, float b, float rotation)
{
    return CreateArc(n, cx, cy, a, b, rotation, 0, kLineProcessTwoPiF);
}

} // namespace inkpane
