#include "inkpane/ShapeAdjust.h"
#include "inkpane/ShapeMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>

using inkpane::ShapePoint;

namespace {

constexpr double kShapeAdjustTestDegree = std::numbers::pi / 180;

ShapePoint shapeAdjustTestPolar(ShapePoint from, double length, double degrees)
{
    return {float(from.x + length * std::cos(degrees * kShapeAdjustTestDegree)),
            float(from.y + length * std::sin(degrees * kShapeAdjustTestDegree))};
}

// A triangle P, Q, R with the given side lengths: P at the origin, R on the
// x axis, Q above it.
std::array<ShapePoint, 3> shapeAdjustTestTriangle(double pq, double qr, double rp)
{
    const double x = (pq * pq - qr * qr + rp * rp) / (2 * rp);
    return {{{0, 0}, {float(x), float(std::sqrt(pq * pq - x * x))}, {float(rp), 0}}};
}

void shapeAdjustTestExpectNear(ShapePoint actual, ShapePoint expected, const std::string& what,
                               float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// How far p lies off the line through a and b.
double shapeAdjustTestOffLine(ShapePoint p, ShapePoint a, ShapePoint b)
{
    return std::fabs(double(b.x - a.x) * (p.y - a.y) - double(b.y - a.y) * (p.x - a.x)) /
           std::hypot(b.x - a.x, b.y - a.y);
}

// A quadrangle before and after an adjuster.
struct ShapeAdjustTestFourCase
{
    const char* name;
    std::array<ShapePoint, 4> in;
    std::array<ShapePoint, 4> out;
};

void shapeAdjustTestExpectFour(inkpane::ShapePolygon (*adjust)(ShapePoint, ShapePoint, ShapePoint,
                                                               ShapePoint),
                               std::initializer_list<ShapeAdjustTestFourCase> cases)
{
    for (const auto& c : cases) {
        const inkpane::ShapePolygon r = adjust(c.in[0], c.in[1], c.in[2], c.in[3]);
        for (int i = 0; i < 4; ++i)
            shapeAdjustTestExpectNear(r.points[i], c.out[i], std::string(c.name) + " P" + std::to_string(i),
                                      1e-2f);
    }
}

TEST(ShapeAdjustTest, NearlyRightCornerIsSquaredBySlidingANeighbour)
{
    // An 88-46-46 triangle: A at the 88 degree corner.
    const auto corner88 = [](double side) {
        return std::array<ShapePoint, 3>{{{0, 0}, {float(side), 0}, shapeAdjustTestPolar({0, 0}, side, 88)}};
    };
    const std::array<ShapePoint, 3> small = corner88(100);
    const std::array<ShapePoint, 3> sides100_108_150 = shapeAdjustTestTriangle(100, 108, 150);
    const struct
    {
        const char* name;
        std::array<ShapePoint, 3> t;
        int corner; // the squared corner
        int moved;  // the neighbour that slides along its line to `fixed`
        int fixed;
    } cases[] = {
        {"at A", small, 0, 1, 2},
        {"at B", {small[1], small[0], small[2]}, 1, 0, 2},
        {"at C", {small[1], small[2], small[0]}, 2, 0, 1},
        // AC horizontal: the perpendicular at A is vertical.
        {"at A across a level side", {small[0], small[2], small[1]}, 0, 1, 2},
        // Two sides within 15 of each other, but the corner between them is
        // 92 degrees: the right angle is tried first.
        {"sides 100, 108, 150", sides100_108_150, 1, 0, 2},
    };
    for (const auto& c : cases) {
        const inkpane::ShapeTriangle r = inkpane::JudgeRightAndIsoTri(c.t[0], c.t[1], c.t[2]);
        const int others[] = {c.corner, c.fixed};
        for (int i : others)
            EXPECT_EQ(r.points[i], c.t[i]) << c.name << " vertex " << i;
        EXPECT_GT(inkpane::DisTwoPoint(r.points[c.moved], c.t[c.moved]), 1) << c.name;
        EXPECT_LT(inkpane::DisTwoPoint(r.points[c.moved], c.t[c.moved]), 30) << c.name;
        EXPECT_NEAR(shapeAdjustTestOffLine(r.points[c.moved], c.t[c.moved], c.t[c.fixed]), 0, 1e-3) << c.name;
        EXPECT_NEAR(inkpane::AngleTwoLine(r.points[c.moved], r.points[c.corner], r.points[c.fixed]), 90, 1e-2)
            << c.name;
    }

    // Ten times larger, the slide would be about 50: the triangle stays.
    const std::array<ShapePoint, 3> large = corner88(1000);
    const inkpane::ShapeTriangle kept = inkpane::JudgeRightAndIsoTri(large[0], large[1], large[2]);
    EXPECT_EQ(kept.points, large);
}

TEST(ShapeAdjustTest, TiedCornersAreNotSquared)
{
    // 80-80-20: A and B lie equally near a right angle. Being isosceles
    // already, the triangle comes back as it was.
    const ShapePoint a{0, 0}, b{100, 0};
    const ShapePoint c{50, float(50 * std::tan(80 * kShapeAdjustTestDegree))};
    const inkpane::ShapeTriangle r = inkpane::JudgeRightAndIsoTri(a, b, c);
    for (int i = 0; i < 3; ++i)
        shapeAdjustTestExpectNear(r.points[i], std::array{a, b, c}[i], "vertex " + std::to_string(i));
    EXPECT_NEAR(inkpane::AngleTwoLine(r.points[1], r.points[0], r.points[2]), 80, 1e-2);
}

TEST(ShapeAdjustTest, NearlyEqualSidesBecomeEqual)
{
    // |PQ| = 100 and |QR| = 108 meet at Q; no corner lies within 15 degrees
    // of right. Each labelling makes Q the apex of a different test.
    const auto [p, q, r] = shapeAdjustTestTriangle(100, 108, 170);
    const struct
    {
        const char* name;
        std::array<ShapePoint, 3> t;
        int apex;
        int moved; // slides along the base until its side matches
        int kept;
    } cases[] = {
        {"AB ~ BC", {p, q, r}, 1, 2, 0},
        {"BC ~ CA", {r, p, q}, 2, 1, 0},
        {"AB ~ CA", {q, p, r}, 0, 2, 1},
    };
    for (const auto& c : cases) {
        const inkpane::ShapeTriangle t = inkpane::JudgeRightAndIsoTri(c.t[0], c.t[1], c.t[2]);
        EXPECT_EQ(t.points[c.apex], c.t[c.apex]) << c.name;
        EXPECT_EQ(t.points[c.kept], c.t[c.kept]) << c.name;
        EXPECT_NEAR(inkpane::DisTwoPoint(t.points[c.apex], t.points[c.moved]),
                    inkpane::DisTwoPoint(t.points[c.apex], t.points[c.kept]), 1e-3)
            << c.name;
        EXPECT_NEAR(shapeAdjustTestOffLine(t.points[c.moved], c.t[c.moved], c.t[c.kept]), 0, 1e-3) << c.name;
    }

    // 300, 314, 320: C would travel about 27 to match; it stays. BC and CA
    // are within 15 too, but only the first close pair is tried.
    const auto big = shapeAdjustTestTriangle(300, 314, 320);
    const inkpane::ShapeTriangle kept = inkpane::JudgeRightAndIsoTri(big[0], big[1], big[2]);
    EXPECT_EQ(kept.points, big);
}

TEST(ShapeAdjustTest, TriangleEdgesSnapToTheAxes)
{
    const struct
    {
        ShapePoint a, b, c;
        ShapePoint ea, eb, ec;
    } cases[] = {
        // AB levelled, then AC, then BC (levelled by now) keeps C on B's y.
        {{0, 0}, {100, 2}, {50, 3}, {0, 0}, {100, 0}, {50, 0}},
        // AB plumbed; AC and BC lean too far to move.
        {{0, 0}, {3, 100}, {100, 50}, {0, 0}, {0, 100}, {100, 50}},
        // AC plumbed to A's x, then BC, levelled, takes C to B's y.
        {{0, 0}, {40, 103}, {4, 100}, {0, 0}, {40, 103}, {0, 103}},
    };
    for (const auto& c : cases) {
        const inkpane::ShapeTriangle t = inkpane::AdjustTriangle(c.a, c.b, c.c);
        shapeAdjustTestExpectNear(t.points[0], c.ea, "A");
        shapeAdjustTestExpectNear(t.points[1], c.eb, "B");
        shapeAdjustTestExpectNear(t.points[2], c.ec, "C");
    }
}

TEST(ShapeAdjustTest, RectangleTurnsOntoTheAxesAboutP2)
{
    const ShapePoint p2{100, 100};
    // A 200 x 120 rectangle: P2P3 along `degrees`, P2P1 a right turn from it.
    const auto rectangle = [&](double degrees, double turn) {
        const ShapePoint p3 = shapeAdjustTestPolar(p2, 200, degrees);
        const ShapePoint p1 = shapeAdjustTestPolar(p2, 120, degrees + turn);
        return std::array<ShapePoint, 4>{{{p1.x + p3.x - p2.x, p1.y + p3.y - p2.y}, p1, p2, p3}};
    };
    // A quadrangle whose P2P3 leans 30 degrees but whose P1P2 lies level.
    const std::array<ShapePoint, 4> levelP1P2 = {
        {{0, 0}, shapeAdjustTestPolar(p2, 120, 182), p2, shapeAdjustTestPolar(p2, 200, 30)}};
    shapeAdjustTestExpectFour(
        inkpane::AdjusRectangle,
        {
            {"P2P3 leans 3 degrees", rectangle(3, 90), {{{300, 220}, {100, 220}, p2, {300, 100}}}},
            {"P2P3 leans 3 degrees from upward",
             rectangle(-87, -90),
             {{{-20, -100}, {-20, 100}, p2, {100, -100}}}},
            {"P1P2 level", levelP1P2, {{{-20, 300}, {-20, 100}, p2, {100, 300}}}},
            {"turned 30 degrees", rectangle(30, 90), rectangle(30, 90)},
        });
}

TEST(ShapeAdjustTest, ParallelogramLevelsOnlyHorizontalSides)
{
    const ShapePoint p2{0, 0};
    const auto parallelogram = [&](ShapePoint p1, ShapePoint p3) {
        return std::array<ShapePoint, 4>{{{p1.x + p3.x - p2.x, p1.y + p3.y - p2.y}, p1, p2, p3}};
    };
    shapeAdjustTestExpectFour(
        inkpane::AdjustParallelogram,
        {
            {"sides 3 degrees from vertical",
             parallelogram(shapeAdjustTestPolar(p2, 150, -87), shapeAdjustTestPolar(p2, 100, 30)),
             parallelogram(shapeAdjustTestPolar(p2, 150, -87), shapeAdjustTestPolar(p2, 100, 30))},
            {"P2P3 leans 3 degrees",
             parallelogram({30, -80}, shapeAdjustTestPolar(p2, 100, 3)),
             {{{130, -80}, {30, -80}, p2, {100, 0}}}},
            {"P1P2 leans 3 degrees",
             parallelogram(shapeAdjustTestPolar(p2, 100, 183), {30, 80}),
             {{{-70, 80}, {-100, 0}, p2, {30, 80}}}},
        });
}

TEST(ShapeAdjustTest, LineEndSnapsToTheStart)
{
    const struct
    {
        ShapePoint start, end, expected;
    } cases[] = {
        {{0, 0}, {100, 4}, {100, 0}},     {{0, 0}, {4, 100}, {0, 100}},     {{0, 0}, {-100, 4}, {-100, 0}},
        {{20, 30}, {24, -70}, {20, -70}}, {{10, 10}, {110, 40}, {110, 40}}, {{0, 0}, {100, 9}, {100, 9}},
    };
    for (const auto& c : cases) {
        const inkpane::ShapeLine line = inkpane::AdjustLine(c.start, c.end);
        EXPECT_EQ(line.start, c.start);
        EXPECT_EQ(line.end, c.expected) << c.end.x << "," << c.end.y;
    }
}

TEST(ShapeAdjustTest, TriangleVariants)
{
    // One coordinate of the sliding neighbour changes: B drops 5 to A's y.
    const inkpane::ShapeTriangle one = inkpane::JudgeRightAndIsoTri_1({0, 0}, {100, 5}, {0, 100});
    EXPECT_EQ(one.points, (std::array<ShapePoint, 3>{{{0, 0}, {100, 0}, {0, 100}}}));

    // Sides at B within 5 of each other: C moves along x to BA's length.
    const ShapePoint a{-50, 87}, b{0, 0}, c{98, 0};
    const inkpane::ShapeTriangle equal = inkpane::JudgeRightAndIsoTri_1(a, b, c);
    EXPECT_EQ(equal.points[0], a);
    EXPECT_EQ(equal.points[1], b);
    EXPECT_FLOAT_EQ(equal.points[2].y, 0);
    EXPECT_NEAR(inkpane::DisTwoPoint(equal.points[2], b), inkpane::DisTwoPoint(a, b), 1e-3);

    // Solving for B's x squares the corner at A; B keeps its y.
    const inkpane::ShapeTriangle two = inkpane::JudgeRightAndIsoTri_2({0, 0}, {5, 100}, {100, 0});
    EXPECT_FLOAT_EQ(two.points[1].y, 100);
    EXPECT_NEAR(inkpane::AngleTwoLine(two.points[1], two.points[0], two.points[2]), 90, 1e-2);
}

TEST(ShapeAdjustTest, EnclosedCornersTurnUprightNearTheAxes)
{
    for (double turn : {3.0, -3.0, 30.0}) {
        std::array<ShapePoint, 4> corners;
        for (int i = 0; i < 4; ++i)
            corners[i] = shapeAdjustTestPolar({500, 500}, i % 2 ? 300 : 200, turn + 90 * i);
        for (int i = 1; i < 4; ++i)
            corners[i] = {corners[i - 1].x + corners[i].x - 500, corners[i - 1].y + corners[i].y - 500};
        const inkpane::ShapeRectangle box = inkpane::ExternalRec_P(corners.data(), 4);
        const inkpane::ShapeRectangle r = inkpane::AdjusRecAndPal(box);
        EXPECT_EQ(r.angle, box.angle) << turn;
        if (turn == 30) {
            EXPECT_EQ(r.points, box.points);
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            const ShapePoint p = r.points[i];
            const ShapePoint q = r.points[(i + 1) % 4];
            EXPECT_LT(std::min(std::fabs(p.x - q.x), std::fabs(p.y - q.y)), 1e-2) << turn << " side " << i;
            EXPECT_NEAR(inkpane::DisTwoPoint(p, q),
                        inkpane::DisTwoPoint(box.points[i], box.points[(i + 1) % 4]), 1e-2)
                << turn << " side " << i;
        }
    }

    const struct
    {
        int32_t which;
        ShapePoint expected;
    } moves[] = {{0, {3.5f, 2}}, {1, {1, 4.5f}}, {7, {1, 4.5f}}};
    for (const auto& m : moves)
        EXPECT_EQ(inkpane::AdjustPoints(m.which, {1, 2}, 2.5f), m.expected) << m.which;
}

} // namespace
