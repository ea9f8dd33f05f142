#include "inkpane/ShapeMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using inkpane::ShapePoint;

namespace {

// A stroke through `corners` with a point every `step` units along each
// side; `closed` draws the side back to the first corner too (without
// repeating the first point).
std::vector<ShapePoint> shapeMeasuresStroke(const std::vector<ShapePoint>& corners, bool closed,
                                            float step = 5)
{
    std::vector<ShapePoint> stroke;
    const size_t sides = closed ? corners.size() : corners.size() - 1;
    for (size_t i = 0; i < sides; ++i) {
        const ShapePoint a = corners[i];
        const ShapePoint b = corners[(i + 1) % corners.size()];
        const int steps = std::max(1, int(std::lround(std::hypot(b.x - a.x, b.y - a.y) / step)));
        for (int s = 0; s < steps; ++s)
            stroke.push_back({a.x + (b.x - a.x) * s / steps, a.y + (b.y - a.y) * s / steps});
    }
    if (!closed)
        stroke.push_back(corners.back());
    return stroke;
}

// The corners of a w x h rectangle centred on `centre`, turned by `degrees`.
std::vector<ShapePoint> shapeMeasuresTurnedRectangle(ShapePoint centre, float w, float h, double degrees)
{
    const double t = degrees * std::numbers::pi / 180;
    std::vector<ShapePoint> corners;
    for (auto [u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
        const double x = u * w / 2.0;
        const double y = v * h / 2.0;
        corners.push_back({float(centre.x + x * std::cos(t) - y * std::sin(t)),
                           float(centre.y + x * std::sin(t) + y * std::cos(t))});
    }
    return corners;
}

// Signed shoelace area of a closed outline.
double shapeMeasuresShoelace(const std::vector<ShapePoint>& outline)
{
    double sum = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const ShapePoint p = outline[i];
        const ShapePoint q = outline[(i + 1) % outline.size()];
        sum += double(p.x) * q.y - double(q.x) * p.y;
    }
    return sum / 2;
}

double shapeMeasuresNearest(ShapePoint p, const std::vector<ShapePoint>& among)
{
    double nearest = INFINITY;
    for (const ShapePoint& q : among)
        nearest = std::min(nearest, double(std::hypot(p.x - q.x, p.y - q.y)));
    return nearest;
}

TEST(ShapeMeasuresTest, PerimeterAndAreaOfClosedStrokes)
{
    const struct
    {
        const char* name;
        std::vector<ShapePoint> points;
        double length;
        double area;
    } cases[] = {
        // A straight stroke runs there and back, enclosing nothing.
        {"straight", shapeMeasuresStroke({{10, 50}, {110, 50}}, false), 200, 0},
        {"slanted", shapeMeasuresStroke({{0, 0}, {30, 40}}, false), 100, 0},
        {"square", shapeMeasuresStroke({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true), 400, 10000},
        // Drawn the other way round the area is still positive.
        {"square reversed", shapeMeasuresStroke({{0, 100}, {100, 100}, {100, 0}, {0, 0}}, true), 400, 10000},
        {"one point", {{5, 5}}, 0, 0},
        {"empty", {}, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(inkpane::CountLength_P(c.points.data(), int32_t(c.points.size())), c.length, 1e-3)
            << c.name;
        EXPECT_NEAR(inkpane::CountArea_1(c.points.data(), int32_t(c.points.size())), c.area, 1e-2) << c.name;
        EXPECT_NEAR(inkpane::CountArea_P(c.points.data(), int32_t(c.points.size())), c.area, 1e-2) << c.name;
    }
}

TEST(ShapeMeasuresTest, AxisAlignedStrokeGivesItsBoxInOrder)
{
    // 300 x 200, and a stroke large enough that its box exceeds any fixed
    // starting area.
    for (auto [w, h] : {std::pair{300.f, 200.f}, {4000.f, 3000.f}}) {
        const std::vector<ShapePoint> stroke =
            shapeMeasuresStroke({{50, 80}, {50 + w, 80}, {50 + w, 80 + h}, {50, 80 + h}}, true);
        const inkpane::ShapeRectangle box = inkpane::ExternalRec_P(stroke.data(), int32_t(stroke.size()));
        EXPECT_EQ(box.angle, 0) << w;
        const ShapePoint expected[] = {{50 + w, 80 + h}, {50, 80 + h}, {50, 80}, {50 + w, 80}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(box.points[i].x, expected[i].x, 1e-3) << w << " corner " << i;
            EXPECT_NEAR(box.points[i].y, expected[i].y, 1e-3) << w << " corner " << i;
        }
    }
}

TEST(ShapeMeasuresTest, TurnedRectangleGivesItsOwnCornersAndAngle)
{
    const struct
    {
        float w, h;
        double turn;
        double degrees; // the turn seen from the box's axes
    } cases[] = {
        {300, 200, -30, 30},
        {300, 200, 30, 60},
        {4000, 3000, -30, 30},
        {4000, 3000, 30, 60},
    };
    for (const auto& c : cases) {
        const std::vector<ShapePoint> corners = shapeMeasuresTurnedRectangle({2500, 2500}, c.w, c.h, c.turn);
        const std::vector<ShapePoint> stroke = shapeMeasuresStroke(corners, true);
        const inkpane::ShapeRectangle box = inkpane::ExternalRec_P(stroke.data(), int32_t(stroke.size()));
        EXPECT_NEAR(box.angle * 180 / inkpane::kShapePi, c.degrees, 1) << c.w << " turned " << c.turn;
        for (const ShapePoint& p : box.points)
            EXPECT_LT(shapeMeasuresNearest(p, corners), 1.0) << c.w << " turned " << c.turn;
    }
}

TEST(ShapeMeasuresTest, EqualAreasKeepTheSmallestAngle)
{
    // Every turn of a single point has area 0: the first angle stays, with
    // all four corners on the point.
    const ShapePoint dot{7, 9};
    const inkpane::ShapeRectangle box = inkpane::ExternalRec_P(&dot, 1);
    EXPECT_EQ(box.angle, 0);
    for (const ShapePoint& p : box.points)
        EXPECT_EQ(p, dot);
    EXPECT_EQ(inkpane::ExternalRec_P(nullptr, 0).angle, 0);
}

TEST(ShapeMeasuresTest, LargestFiguresOfASquare)
{
    const std::vector<ShapePoint> square =
        shapeMeasuresStroke({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true);
    const int32_t n = int32_t(square.size());

    const inkpane::ShapeQuadrangleArea quadrangle = inkpane::LargestQuadrangle(square.data(), n);
    EXPECT_NEAR(quadrangle.area, 10000, 100);
    // First, beyond, second, between goes around the outline: as a polygon in
    // that order its area is the quadrangle's.
    const auto& k = quadrangle.points;
    EXPECT_NEAR(std::fabs(shapeMeasuresShoelace({k[0], k[2], k[1], k[3]})), quadrangle.area, 1);

    const inkpane::ShapeTriangleArea triangle = inkpane::LargestTriangle(square.data(), n);
    EXPECT_NEAR(triangle.area, 5000, 50);
    const auto& t = triangle.points;
    EXPECT_NEAR(std::fabs(shapeMeasuresShoelace({t[0], t[1], t[2]})), triangle.area, 1);

    EXPECT_EQ(inkpane::LargestQuadrangle(square.data(), 0).area, 0);
    EXPECT_EQ(inkpane::LargestTriangle(square.data(), 0).area, 0);
    // Points all in one place have no line between them.
    const std::vector<ShapePoint> dots(5, ShapePoint{3, 3});
    EXPECT_EQ(inkpane::LargestQuadrangle(dots.data(), 5).area, 0);
    EXPECT_EQ(inkpane::LargestTriangle(dots.data(), 5).area, 0);
}

TEST(ShapeMeasuresTest, EndTrimmingCutsTheOverlap)
{
    const std::vector<ShapePoint> loop = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    auto with = [&](std::vector<ShapePoint> tail) {
        std::vector<ShapePoint> stroke = loop;
        stroke.insert(stroke.end(), tail.begin(), tail.end());
        return stroke;
    };
    const struct
    {
        const char* name;
        std::vector<ShapePoint> points;
        int32_t gap;
        int32_t tail;
        int32_t expected;
    } cases[] = {
        {"ends apart", with({{0, 50}}), 40, 3, 5},
        {"ends exactly at the limit", with({{0, 40}}), 40, 3, 5},
        {"tail of one", with({{0, 2}, {5, -3}}), 40, 1, 6},
        {"nearest before the end", with({{0, 2}, {1, 0}, {5, -3}}), 40, 3, 6},
        {"later point wins a tie", with({{0, 2}, {2, 0}, {5, -3}}), 40, 3, 6},
        {"none nearer than the end", with({{0, 30}, {0, 20}, {1, 1}}), 40, 3, 7},
        {"tail longer than the stroke", with({{0, 2}, {5, -3}}), 40, 50, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inkpane::OptimizeEndPoint(c.points.data(), int32_t(c.points.size()), c.gap, c.tail),
                  c.expected)
            << c.name;
    EXPECT_EQ(inkpane::OptimizeEndPoint(nullptr, 0, 40, 3), 0);
}

TEST(ShapeMeasuresTest, AnglesBetweenSides)
{
    const struct
    {
        ShapePoint a, b, c, d;
        float corner;    // AngleTwoLine(a, b, c)
        float lines;     // IntersectionTwoLine(a, b, c, d)
        float acute;     // IntersectionTwoLineFab(a, b, c, d)
        float direction; // intersectionAngle(a, b)
    } cases[] = {
        {{10, 0}, {0, 0}, {0, 10}, {0, 20}, 90, 90, 90, 0},
        {{-10, 0}, {0, 0}, {10, 0}, {20, 0}, 180, 0, 0, 0},
        {{0, 0}, {10, 10}, {20, 10}, {20, 30}, 135, 45, 45, 45},
        {{0, 0}, {10, -10}, {20, 0}, {20, 20}, 90, 135, 45, -45},
        {{3, 0}, {3, 8}, {9, 8}, {15, 8}, 90, 90, 90, 90},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(inkpane::AngleTwoLine(c.a, c.b, c.c), c.corner, 1e-3) << c.corner;
        EXPECT_NEAR(inkpane::IntersectionTwoLine(c.a, c.b, c.c, c.d), c.lines, 1e-3) << c.lines;
        EXPECT_NEAR(inkpane::IntersectionTwoLineFab(c.a, c.b, c.c, c.d), c.acute, 1e-3) << c.acute;
        EXPECT_NEAR(inkpane::intersectionAngle(c.a, c.b), c.direction, 1e-3) << c.direction;
        EXPECT_NEAR(inkpane::intersectionAngle_1(c.a, c.b), c.direction, 1e-3) << c.direction;
        EXPECT_NEAR(inkpane::judgeTheta(c.b, c.a), c.direction, 1e-3) << c.direction;
    }
    // A side without length gives no angle, so every test against it fails.
    const ShapePoint p{4, 4};
    EXPECT_TRUE(std::isnan(inkpane::AngleTwoLine(p, p, {9, 9})));
    EXPECT_TRUE(std::isnan(inkpane::IntersectionTwoLine(p, p, {0, 0}, {1, 1})));
    EXPECT_TRUE(std::isnan(inkpane::IntersectionTwoLineFab({0, 0}, {1, 1}, p, p)));
}

TEST(ShapeMeasuresTest, DistancesToPointsAndLines)
{
    EXPECT_DOUBLE_EQ(inkpane::DisTwoPoint({1, 2}, {4, 6}), 5);
    EXPECT_DOUBLE_EQ(inkpane::disTwoPt({1, 2}, {4, 6}), 5);
    EXPECT_DOUBLE_EQ(inkpane::disPoints({1, 2}, {4, 6}), 5);
    // 3x + 4y - 10 = 0 lies 2 from the origin.
    EXPECT_DOUBLE_EQ(inkpane::heightTri(3, 4, -10, {0, 0}), 2);
    EXPECT_DOUBLE_EQ(inkpane::heightTri(3, 4, -10, {2, 1}), 0);
    // The line through (0, 0) with slope 1, and the point (0, 2).
    EXPECT_NEAR(inkpane::DisPtToLine({0, 0}, {0, 2}, 1), std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(inkpane::DisPtToLine({5, 3}, {9, 7}, 0), 4, 1e-9);
}

TEST(ShapeMeasuresTest, CornerPredicatesUseWholeNumberSteps)
{
    const struct
    {
        ShapePoint a, b, c;
        int32_t expected;
    } threes[] = {
        {{0, 0}, {5, 5}, {10, 10}, 1},
        {{0, 0}, {0, 10}, {10, 10}, 2},
        {{0, 0}, {10, 0}, {15, 7}, 0},
        // Differences are cut to whole numbers first: (0, -10) and (-9, 0).
        {{0, 0}, {0.9f, 10}, {10.5f, 10}, 2},
        // (-0.5, -0.5) and (0, -0.5) are cut to nothing: collinear.
        {{0, 0}, {0.5f, 0.5f}, {0.5f, 1}, 1},
    };
    for (const auto& c : threes)
        EXPECT_EQ(inkpane::JudgeThreePt_P(c.a, c.b, c.c), c.expected) << c.b.x << "," << c.b.y;

    // A rectangle a, b, c, d: right at d and at a.
    EXPECT_EQ(inkpane::JudgeFourPt_P({0, 0}, {0, 10}, {20, 10}, {20, 0}), 2);
    EXPECT_EQ(inkpane::JudgeFourPt_P({0, 0}, {5, 10}, {20, 10}, {20, 0}), 0);
    EXPECT_EQ(inkpane::JudgeFourPt_P({0, 0}, {5, 5}, {10, 10}, {20, 0}), 1);
}

TEST(ShapeMeasuresTest, ExhaustiveSearches)
{
    // The last two points never take part in the exhaustive triangle.
    const std::vector<ShapePoint> points = {{0, 0}, {10, 0}, {0, 10}, {100, 100}, {-100, 100}};
    const inkpane::ShapeTriangleArea triangle = inkpane::FindMaxTriangle_P(points.data(), 5);
    EXPECT_DOUBLE_EQ(triangle.area, 50);
    EXPECT_EQ(triangle.points[2], (ShapePoint{0, 10}));
    EXPECT_EQ(inkpane::FindMaxTriangle_P(points.data(), 2).area, 0);

    const std::vector<ShapePoint> square = {{0, 0}, {5, 1}, {10, 0}, {10, 10}, {0, 10}};
    const inkpane::ShapeQuadrangleArea quadrangle = inkpane::quadrangleMax_P(square.data(), 5);
    EXPECT_DOUBLE_EQ(quadrangle.area, 100);
    EXPECT_EQ(inkpane::quadrangleMax_P(square.data(), 3).area, 0);
    EXPECT_DOUBLE_EQ(inkpane::areaFourPt_P({0, 0}, {10, 0}, {10, 10}, {0, 10}), 100);
    EXPECT_DOUBLE_EQ(inkpane::triangleArea_P({0, 0}, {10, 0}, {0, 10}), 50);

    // Right corners only, two from each half: the 30 x 20 rectangle, not the
    // larger slanted quadrangle through the stray point.
    const std::vector<ShapePoint> stroke = {{0, 0}, {0, 20}, {-40, 25}, {30, 20}, {30, 0}, {15, 0}};
    const inkpane::ShapeQuadrangleArea rectangle = inkpane::recMax_P(stroke.data(), int32_t(stroke.size()));
    EXPECT_DOUBLE_EQ(rectangle.area, 600);
    EXPECT_EQ(inkpane::recMax_P(stroke.data(), 3).area, 0);

    EXPECT_EQ(inkpane::InnerPoint_P(nullptr, 0), (ShapePoint{16383.5f, 16383.5f}));
}

} // namespace
