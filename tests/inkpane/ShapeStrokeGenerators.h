#pragma once

#include "inkpane/ShapeTypes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

// Hand-like strokes for the shape recognisers' tests: dense points along
// polylines and ellipses, optionally shaken by a seeded jitter.
namespace shapestroke {

using inkpane::ShapePoint;

// Moves every point by up to `amount` units in x and y, the same way for the
// same seed.
inline void shake(std::vector<ShapePoint>& points, float amount, unsigned seed = 1)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> offset(-amount, amount);
    for (ShapePoint& p : points) {
        p.x += offset(random);
        p.y += offset(random);
    }
}

// Points through `corners` in order, at most `spacing` apart: each segment is
// cut into equal steps, so every corner is a point of the stroke. Repeat the
// first corner at the end for a closed figure.
inline std::vector<ShapePoint> polyline(const std::vector<ShapePoint>& corners, float spacing)
{
    std::vector<ShapePoint> points;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const ShapePoint a = corners[i];
        const ShapePoint b = corners[i + 1];
        const int steps = std::max(1, int(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / spacing)));
        for (int j = 0; j < steps; ++j)
            points.push_back({a.x + (b.x - a.x) * j / steps, a.y + (b.y - a.y) * j / steps});
    }
    if (!corners.empty())
        points.push_back(corners.back());
    return points;
}

// A closed ellipse of `count` (at least 2) points, the last repeating the first, with
// semi-axes rx and ry, its x axis turned by `degrees`.
inline std::vector<ShapePoint> ellipse(ShapePoint center, float rx, float ry, int count, float degrees = 0)
{
    const double turn = degrees * std::numbers::pi / 180;
    std::vector<ShapePoint> points;
    for (int i = 0; i < count; ++i) {
        const double t = 2 * std::numbers::pi * (i % (count - 1)) / (count - 1);
        const double x = rx * std::cos(t);
        const double y = ry * std::sin(t);
        points.push_back({float(center.x + x * std::cos(turn) - y * std::sin(turn)),
                          float(center.y + x * std::sin(turn) + y * std::cos(turn))});
    }
    return points;
}

inline std::vector<ShapePoint> circle(ShapePoint center, float radius, int count)
{
    return ellipse(center, radius, radius, count);
}

} // namespace shapestroke
