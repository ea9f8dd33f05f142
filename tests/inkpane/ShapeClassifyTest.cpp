#include "inkpane/ShapeClassify.h"

#include "ShapeStrokeGenerators.h"
#include "inkpane/ShapeMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using inkpane::ShapePoint;
using inkpane::ShapeResult;
using Stroke = std::vector<ShapePoint>;

ShapeResult shapeClassifyTestRun(const Stroke& stroke)
{
    return inkpane::RecogniseEleShape_P(stroke.data(), int32_t(stroke.size()));
}

double shapeClassifyTestDistance(ShapePoint a, ShapePoint b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

// Whether every point of `actual` lies within `tolerance` of a different
// point of `expected`, in any order.
bool shapeClassifyTestSameCorners(std::vector<ShapePoint> actual, std::vector<ShapePoint> expected, double tolerance)
{
    if (actual.size() != expected.size())
        return false;
    for (ShapePoint a : actual) {
        auto near = std::find_if(expected.begin(), expected.end(),
                                 [&](ShapePoint e) { return shapeClassifyTestDistance(a, e) <= tolerance; });
        if (near == expected.end())
            return false;
        expected.erase(near);
    }
    return true;
}

std::string shapeClassifyTestText(const std::vector<ShapePoint>& points)
{
    std::string text;
    for (ShapePoint p : points)
        text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
    return text;
}

// A closed superellipse |x/rx|^e + |y/ry|^e = 1: squarer than an ellipse of
// the same axes for e > 2, with more area inside the same box.
Stroke shapeClassifyTestSuperellipse(ShapePoint center, float rx, float ry, double e, int count)
{
    Stroke points;
    for (int i = 0; i < count; ++i) {
        const double t = 2 * std::numbers::pi * (i % (count - 1)) / (count - 1);
        const double c = std::cos(t);
        const double s = std::sin(t);
        points.push_back({float(center.x + rx * std::copysign(std::pow(std::fabs(c), 2 / e), c)),
                          float(center.y + ry * std::copysign(std::pow(std::fabs(s), 2 / e), s))});
    }
    return points;
}

TEST(ShapeClassifyTest, ShortStrokesAreLinesFromFirstToLastPoint)
{
    const Stroke cases[] = {
        {{0, 0}, {10, 80}},
        {{5, 5}, {200, 5}, {200, 200}, {5, 200}, {6, 6}}, // a closed square is still a line
        {{10, 10}, {90, 40}, {-30, 70}, {60, 0}},
    };
    for (const Stroke& stroke : cases) {
        const ShapeResult result = shapeClassifyTestRun(stroke);
        ASSERT_EQ(result.type, inkpane::kShapeLine) << shapeClassifyTestText(stroke);
        EXPECT_EQ(result.Output.line.start, stroke.front());
        EXPECT_EQ(result.Output.line.end, stroke.back());
    }
    const ShapePoint single{3, 4};
    EXPECT_EQ(inkpane::RecogniseEleShape_P(&single, 1).type, inkpane::kShapeNone);
    EXPECT_EQ(inkpane::RecogniseEleShape_P(nullptr, 0).type, inkpane::kShapeNone);
}

TEST(ShapeClassifyTest, StraightStrokesAreLinesAndOpenBendsAreNothing)
{
    Stroke straight = shapestroke::polyline({{20, 300}, {420, 180}}, 5);
    shapestroke::shake(straight, 2);
    const ShapeResult line = shapeClassifyTestRun(straight);
    ASSERT_EQ(line.type, inkpane::kShapeLine);
    EXPECT_EQ(line.Output.line.start, straight.front());
    EXPECT_EQ(line.Output.line.end, straight.back());

    // Far too long for its chord to be a line, far too open to be a figure.
    const Stroke bent = shapestroke::polyline({{0, 0}, {200, 0}, {200, 200}}, 5);
    EXPECT_EQ(shapeClassifyTestRun(bent).type, inkpane::kShapeNone);
}

TEST(ShapeClassifyTest, ClosedCircleIsACircleOfTheEnclosingRectanglesMeanRadius)
{
    for (float shaking : {0.0f, 1.5f}) {
        SCOPED_TRACE(shaking);
        Stroke stroke = shapestroke::circle({300, 200}, 50, 61);
        shapestroke::shake(stroke, shaking);
        const ShapeResult result = shapeClassifyTestRun(stroke);
        ASSERT_EQ(result.type, inkpane::kShapeCircle);
        EXPECT_NEAR(result.Output.circle.center.x, 300, 2);
        EXPECT_NEAR(result.Output.circle.center.y, 200, 2);
        // The radius is a quarter of the enclosing rectangle's sides, cut
        // to a whole number.
        const auto enclosing = inkpane::ExternalRec_P(stroke.data(), int32_t(stroke.size()));
        const float w = float(inkpane::DisTwoPoint(enclosing.points[0], enclosing.points[1]));
        const float h = float(inkpane::DisTwoPoint(enclosing.points[1], enclosing.points[2]));
        EXPECT_EQ(result.Output.circle.radius, int32_t((w + h) / 4));
        EXPECT_GE(result.Output.circle.radius, 48);
        EXPECT_LE(result.Output.circle.radius, 51);
    }
}

TEST(ShapeClassifyTest, ClosedRectanglesAreTheEnclosingRectangle)
{
    // A square comes back as the enclosing rectangle's corners, starting at
    // the largest x and y, not as a square built about its centre.
    const Stroke square = shapestroke::polyline({{100, 100}, {200, 100}, {200, 200}, {100, 200}, {100, 100}}, 5);
    const ShapeResult result = shapeClassifyTestRun(square);
    ASSERT_EQ(result.type, inkpane::kShapeRectangle);
    const std::vector<ShapePoint> expected{{200, 200}, {100, 200}, {100, 100}, {200, 100}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(result.Output.rectangle.points[i].x, expected[i].x, 0.01) << i;
        EXPECT_NEAR(result.Output.rectangle.points[i].y, expected[i].y, 0.01) << i;
    }
    EXPECT_EQ(result.Output.rectangle.angle, 0);

    // A turned, shaken rectangle, and one drawn on past its start (the
    // overlap is cut before the ends are compared).
    const float c = std::cos(0.35f);
    const float s = std::sin(0.35f);
    std::vector<ShapePoint> turned;
    for (ShapePoint p : std::vector<ShapePoint>{{0, 0}, {240, 0}, {240, 130}, {0, 130}})
        turned.push_back({400 + p.x * c - p.y * s, 150 + p.x * s + p.y * c});
    Stroke shaken = shapestroke::polyline({turned[0], turned[1], turned[2], turned[3], turned[0]}, 5);
    shapestroke::shake(shaken, 1.5);
    const Stroke overdrawn =
        shapestroke::polyline({{50, 50}, {350, 50}, {350, 250}, {50, 250}, {50, 50}, {130, 50}}, 5);
    const std::pair<Stroke, std::vector<ShapePoint>> cases[] = {
        {shaken, turned},
        {overdrawn, {{50, 50}, {350, 50}, {350, 250}, {50, 250}}},
    };
    for (const auto& [stroke, corners] : cases) {
        const ShapeResult r = shapeClassifyTestRun(stroke);
        ASSERT_EQ(r.type, inkpane::kShapeRectangle) << shapeClassifyTestText(corners);
        const auto& out = r.Output.rectangle.points;
        EXPECT_TRUE(shapeClassifyTestSameCorners({out.begin(), out.end()}, corners, 6))
            << shapeClassifyTestText({out.begin(), out.end()});
    }
}

TEST(ShapeClassifyTest, RhombusIsAParallelogramThatCloses)
{
    const float side = 100;
    const std::vector<ShapePoint> corners{
        {100, 100}, {100 + side, 100}, {100 + side * 1.5f, 100 + side * std::sqrt(3.0f) / 2},
        {100 + side * 0.5f, 100 + side * std::sqrt(3.0f) / 2}};
    const Stroke stroke = shapestroke::polyline({corners[0], corners[1], corners[2], corners[3], corners[0]}, 5);
    const ShapeResult result = shapeClassifyTestRun(stroke);
    ASSERT_EQ(result.type, inkpane::kShapeParallelogram);
    const auto& p = result.Output.polygon.points;
    EXPECT_TRUE(shapeClassifyTestSameCorners({p.begin(), p.end()}, corners, 3))
        << shapeClassifyTestText({p.begin(), p.end()});
    EXPECT_NEAR(p[0].x + p[2].x, p[1].x + p[3].x, 1e-3);
    EXPECT_NEAR(p[0].y + p[2].y, p[1].y + p[3].y, 1e-3);
}

TEST(ShapeClassifyTest, ClosedTriangleIsSquaredAndLevelled)
{
    // The corner at (100, 100) is 88.5 degrees and the side to (104, 250)
    // leans 1.5 degrees from vertical: the result has an exact right angle
    // there and sides on the axes.
    const std::vector<ShapePoint> corners{{100, 100}, {300, 100}, {104, 250}};
    const Stroke stroke = shapestroke::polyline({corners[0], corners[1], corners[2], corners[0]}, 5);
    const ShapeResult result = shapeClassifyTestRun(stroke);
    ASSERT_EQ(result.type, inkpane::kShapeTriangle);
    const auto& t = result.Output.triangle.points;
    ASSERT_TRUE(shapeClassifyTestSameCorners({t.begin(), t.end()}, corners, 8))
        << shapeClassifyTestText({t.begin(), t.end()});
    int right = 0;
    while (shapeClassifyTestDistance(t[right], corners[0]) > 8)
        ++right;
    EXPECT_NEAR(inkpane::AngleTwoLine(t[(right + 1) % 3], t[right], t[(right + 2) % 3]), 90, 0.01);
    for (int i = 1; i <= 2; ++i) {
        const ShapePoint other = t[(right + i) % 3];
        EXPECT_TRUE(other.x == t[right].x || other.y == t[right].y) << shapeClassifyTestText({t.begin(), t.end()});
    }
}

TEST(ShapeClassifyTest, TriangleLeftOpenIsNotATriangle)
{
    // The last side stops 30 units short of the start.
    const Stroke closed = shapestroke::polyline({{100, 300}, {400, 300}, {250, 40}, {100, 300}}, 5);
    const ShapeResult whole = shapeClassifyTestRun(closed);
    ASSERT_EQ(whole.type, inkpane::kShapeTriangle);

    const float back = 30.0f / 300;
    const Stroke open =
        shapestroke::polyline({{100, 300}, {400, 300}, {250, 40}, {100 + 150 * back, 300 - 260 * back}}, 5);
    EXPECT_NEAR(shapeClassifyTestDistance(open.front(), open.back()), 30, 0.5);
    EXPECT_NE(shapeClassifyTestRun(open).type, inkpane::kShapeTriangle);
}

TEST(ShapeClassifyTest, SmallFiguresAndWideOpenStrokesAreNothing)
{
    const Stroke wholeCircle = shapestroke::circle({200, 200}, 80, 200);
    const struct
    {
        const char* name;
        Stroke stroke;
        int expected;
    } cases[] = {
        {"circle of area 78", shapestroke::circle({50, 50}, 5, 30), inkpane::kShapeNone},
        {"ellipse of area 88", shapestroke::ellipse({50, 50}, 7, 4, 30), inkpane::kShapeNone},
        {"circle of area 113", shapestroke::circle({50, 50}, 6, 30), inkpane::kShapeCircle},
        {"circle open by 40", Stroke(wholeCircle.begin(), wholeCircle.end() - 16), inkpane::kShapeNone},
        {"circle open by 30", Stroke(wholeCircle.begin(), wholeCircle.end() - 12), inkpane::kShapeCircle},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shapeClassifyTestRun(c.stroke).type, c.expected) << c.name;
}

TEST(ShapeClassifyTest, EllipsesComeBackWithTheEnclosingRectangle)
{
    const struct
    {
        float degrees;
        double angle; // expected rotation in degrees, the enclosing rectangle's
    } cases[] = {{0, 0}, {30, 60}};
    for (const auto& c : cases) {
        const Stroke stroke = shapestroke::ellipse({300, 300}, 100, 50, 151, c.degrees);
        const ShapeResult result = shapeClassifyTestRun(stroke);
        ASSERT_EQ(result.type, inkpane::kShapeEllipse) << c.degrees;
        const auto& e = result.Output.ellipse;
        EXPECT_NEAR(std::max(e.width, e.height), 200, 3) << c.degrees;
        EXPECT_NEAR(std::min(e.width, e.height), 100, 3) << c.degrees;
        EXPECT_NEAR(e.center.x, 300, 2);
        EXPECT_NEAR(e.center.y, 300, 2);
        EXPECT_NEAR(e.angle * 180 / std::numbers::pi, c.angle, 1) << c.degrees;
    }
}

TEST(ShapeClassifyTest, EllipseAreaMayFallShortButNotExceedByAFifth)
{
    // Superellipses in a 200 x 100 box: the rounder ones hold less area than
    // the ellipse, the squarer ones more. All pass the other ellipse tests
    // (the largest quadrangle stays under 0.8 of the area).
    const struct
    {
        double exponent;
        int expected;
    } cases[] = {
        {1.6, inkpane::kShapeEllipse}, // 10% short of the ellipse's area
        {2.0, inkpane::kShapeEllipse},
        {4.5, inkpane::kShapeEllipse}, // 19.7% over
        {4.8, inkpane::kShapeNone},    // 20.5% over
    };
    for (const auto& c : cases) {
        const Stroke stroke = shapeClassifyTestSuperellipse({300, 300}, 100, 50, c.exponent, 201);
        EXPECT_EQ(shapeClassifyTestRun(stroke).type, c.expected) << c.exponent;
    }
}

TEST(ShapeClassifyTest, QuadrangleJudge)
{
    // An axis-aligned enclosing rectangle about the quadrangle under test.
    const auto enclosing = [](float x0, float y0, float x1, float y1) {
        return inkpane::ShapeRectangle{{{{x1, y1}, {x0, y1}, {x0, y0}, {x1, y0}}}, 0};
    };

    // Right corners with sides 200 and 100: the enclosing rectangle itself.
    const auto box = enclosing(0, 0, 202, 101);
    ShapeResult r = inkpane::JudgeRecAndPalle({{{{0, 0}, {200, 3}, {201, 100}, {2, 101}}}}, box);
    ASSERT_EQ(r.type, inkpane::kShapeRectangle);
    EXPECT_EQ(r.Output.rectangle.points, box.points);

    // Right corners with sides 100 and 110: a square of side 105 on the
    // enclosing rectangle's centre.
    r = inkpane::JudgeRecAndPalle({{{{0, 0}, {100, 0}, {100, 110}, {0, 110}}}}, enclosing(0, 0, 100, 110));
    ASSERT_EQ(r.type, inkpane::kShapeRectangle);
    const std::array<ShapePoint, 4> square{{{-2.5f, 2.5f}, {102.5f, 2.5f}, {102.5f, 107.5f}, {-2.5f, 107.5f}}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(r.Output.rectangle.points[i].x, square[i].x, 1e-3) << i;
        EXPECT_NEAR(r.Output.rectangle.points[i].y, square[i].y, 1e-3) << i;
    }

    // Opposite sides equal and parallel: the second corner is rebuilt.
    r = inkpane::JudgeRecAndPalle({{{{0, 0}, {104, 3}, {150, 87}, {50, 87}}}}, enclosing(0, 0, 150, 87));
    ASSERT_EQ(r.type, inkpane::kShapeParallelogram);
    EXPECT_EQ(r.Output.polygon.points, (std::array<ShapePoint, 4>{{{0, 0}, {100, 0}, {150, 87}, {50, 87}}}));

    // Corners too far from right that stay quadrangles: an isosceles
    // trapezoid (equal legs, not parallel), and legs leaning 2 degrees either
    // way from vertical, whose directions (88 and -88) count as far apart.
    const std::array<ShapePoint, 4> quadrangles[] = {
        {{{0, 0}, {100, 0}, {70, 90}, {30, 90}}},
        {{{0, 0}, {100, 36.4f}, {103.49f, 136.34f}, {-3.49f, 99.94f}}},
    };
    for (const auto& q : quadrangles) {
        r = inkpane::JudgeRecAndPalle({q}, enclosing(-4, 0, 104, 137));
        EXPECT_EQ(r.type, inkpane::kShapeQuadrangle) << shapeClassifyTestText({q.begin(), q.end()});
        EXPECT_EQ(r.Output.polygon.points, q);
    }
}

TEST(ShapeClassifyTest, RectangleJudgeAcceptsCornersWithinTwentyDegrees)
{
    const inkpane::ShapeRectangle box{{{{250, 130}, {0, 130}, {0, 0}, {250, 0}}}, 0.25};
    // Corners of 74 and 106 degrees: a rectangle to this judge, a
    // parallelogram to the full one.
    const inkpane::ShapeRectangle leaning{{{{0, 0}, {220, 0}, {250, 105}, {30, 105}}}, 7};
    const inkpane::ShapeRectangle rectangle = inkpane::JudgeRectangle(leaning, box);
    EXPECT_EQ(rectangle.points, (std::array<ShapePoint, 4>{{box.points[1], box.points[2], box.points[3], box.points[0]}}));
    EXPECT_EQ(rectangle.angle, 0.25);
    EXPECT_EQ(inkpane::JudgeRecAndPalle({leaning.points}, box).type, inkpane::kShapeParallelogram);

    // Corners of 63 and 117 degrees come back as given.
    const inkpane::ShapeRectangle slanted{{{{0, 0}, {200, 0}, {250, 100}, {50, 100}}}, 7};
    const inkpane::ShapeRectangle unchanged = inkpane::JudgeRectangle(slanted, box);
    EXPECT_EQ(unchanged.points, slanted.points);
    EXPECT_EQ(unchanged.angle, 7);
}

TEST(ShapeClassifyTest, ClosedStrokeClassifierIgnoresGapsAndRoundShapes)
{
    // A square left open by 45 units, and a circle.
    const Stroke open = shapestroke::polyline({{100, 100}, {300, 100}, {300, 300}, {100, 300}, {100, 145}}, 5);
    const Stroke round = shapestroke::circle({200, 200}, 80, 150);
    EXPECT_EQ(shapeClassifyTestRun(open).type, inkpane::kShapeNone);
    EXPECT_EQ(inkpane::MulRecogniseEleShape_P(open.data(), int32_t(open.size())).type, inkpane::kShapeRectangle);
    EXPECT_EQ(shapeClassifyTestRun(round).type, inkpane::kShapeCircle);
    EXPECT_EQ(inkpane::MulRecogniseEleShape_P(round.data(), int32_t(round.size())).type, inkpane::kShapeNone);

    // A triangle left open, and a closed flat one (perimeter ratio 43).
    const Stroke triangles[] = {
        shapestroke::polyline({{100, 300}, {400, 300}, {250, 40}, {130, 250}}, 5),
        shapestroke::polyline({{100, 300}, {400, 300}, {250, 240}, {100, 300}}, 5),
    };
    for (const Stroke& triangle : triangles) {
        EXPECT_EQ(shapeClassifyTestRun(triangle).type, inkpane::kShapeNone);
        EXPECT_EQ(inkpane::MulRecogniseEleShape_P(triangle.data(), int32_t(triangle.size())).type,
                  inkpane::kShapeTriangle);
    }
}

} // namespace
