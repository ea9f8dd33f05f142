#include "inkpane/LineProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using inkpane::LineProcess;
using inkpane::LPPoint;

namespace {

constexpr float kLineProcessTestPen = 3.5f;

// Every stamp of an outline carries the pen size and full pressure, altitude
// and speed.
void lineProcessTestExpectPen(const std::vector<LPPoint>& stamps)
{
    for (const LPPoint& s : stamps) {
        ASSERT_EQ(s.size, kLineProcessTestPen);
        ASSERT_EQ(s.params.pressure, 1.0f);
        ASSERT_EQ(s.params.altitude, 1.0f);
        ASSERT_EQ(s.params.speed, 1.0f);
    }
}

std::vector<LPPoint> lineProcessTestLine(uint32_t type, const std::vector<QPointF>& points)
{
    const std::vector<LPPoint> stamps =
        LineProcess::processLineWithType(type, points.data(), kLineProcessTestPen, points.size());
    lineProcessTestExpectPen(stamps);
    return stamps;
}

QPointF lineProcessTestAt(const LPPoint& s)
{
    return {s.position.x, s.position.y};
}

TEST(LineProcessTest, TwoPointsStampElevenWithoutTheEnd)
{
    // Two points are one open segment, whatever the type asks.
    for (uint32_t type : {1u, 2u, 3u}) {
        const std::vector<LPPoint> stamps = lineProcessTestLine(type, {{0, 0}, {10, 0}});
        ASSERT_EQ(stamps.size(), 11u) << type;
        for (size_t j = 0; j < stamps.size(); ++j) {
            EXPECT_NEAR(stamps[j].position.x, 10.0 * j / 11, 1e-5) << j;
            EXPECT_EQ(stamps[j].position.y, 0.0f);
        }
    }
}

TEST(LineProcessTest, SegmentsFollowTheType)
{
    const std::vector<QPointF> triangle{{0, 0}, {30, 0}, {0, 40}};
    // Tail to tip, then tip to each wing: three separate segments.
    const std::vector<QPointF> arrow{{0, 0}, {20, 0}, {20, 0}, {15, 5}, {20, 0}, {15, -5}};
    const struct
    {
        uint32_t type;
        std::vector<QPointF> points;
        std::vector<size_t> segmentStarts; // index of each segment's first stamp
        std::vector<QPointF> segmentFirst; // where each segment starts
        size_t total;
    } cases[] = {
        // The closing side from the third vertex back to the first comes first.
        {2, triangle, {0, 41, 72}, {{0, 40}, {0, 0}, {30, 0}}, 41 + 31 + 51},
        {3, triangle, {0, 31}, {{0, 0}, {30, 0}}, 31 + 51},
        {1, arrow, {0, 21, 29}, {{0, 0}, {20, 0}, {20, 0}}, 21 + 8 + 8},
        // Unknown types pair the points too, and an odd last point is left out.
        {7, {{0, 0}, {20, 0}, {20, 0}, {15, 5}, {100, 100}}, {0, 21}, {{0, 0}, {20, 0}}, 21 + 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::vector<LPPoint> stamps = lineProcessTestLine(c.type, c.points);
        ASSERT_EQ(stamps.size(), c.total);
        for (size_t i = 0; i < c.segmentStarts.size(); ++i)
            EXPECT_EQ(lineProcessTestAt(stamps[c.segmentStarts[i]]), c.segmentFirst[i]) << i;
    }
    // The second stamp of the closed triangle is one step down its closing side.
    const std::vector<LPPoint> closed = lineProcessTestLine(2, triangle);
    EXPECT_EQ(closed[1].position.x, 0.0f);
    EXPECT_NEAR(closed[1].position.y, 40 - 40.0 / 41, 1e-5);
}

TEST(LineProcessTest, CoincidentPointsStampOncePerSegment)
{
    const std::vector<QPointF> same(4, QPointF(5, 5));
    for (const auto& [type, segments] : {std::pair{2u, 4u}, {3u, 3u}, {1u, 2u}}) {
        const std::vector<LPPoint> stamps = lineProcessTestLine(type, same);
        ASSERT_EQ(stamps.size(), segments) << type;
        for (const LPPoint& s : stamps)
            EXPECT_EQ(lineProcessTestAt(s), QPointF(5, 5));
    }
}

TEST(LineProcessTest, CircleOfRadiusTenHasThirtyOneSidesOfThreeStamps)
{
    const QPointF centre(50, 60);
    const std::vector<QPointF> corners = inkpane::CreateEllipses(31, 50, 60, 10, 10, 0);
    ASSERT_EQ(corners.size(), 31u);
    EXPECT_NEAR(corners[0].x(), 60, 1e-5);
    EXPECT_NEAR(corners[0].y(), 60, 1e-5);
    for (const QPointF& c : corners)
        EXPECT_NEAR(std::hypot(c.x() - 50, c.y() - 60), 10, 1e-4);

    const std::vector<LPPoint> stamps = LineProcess::processEllipsesWithCenter(centre, 10, 10, 0, kLineProcessTestPen);
    lineProcessTestExpectPen(stamps);
    ASSERT_EQ(stamps.size(), 93u);
    // The closing side from the last corner comes first.
    EXPECT_EQ(lineProcessTestAt(stamps[0]), corners[30]);
    for (const LPPoint& s : stamps) {
        const double r = std::hypot(s.position.x - 50, s.position.y - 60);
        EXPECT_GE(r, 10 * std::cos(std::numbers::pi / 31) - 1e-4);
        EXPECT_LE(r, 10 + 1e-4);
    }
}

TEST(LineProcessTest, TurnedEllipseLiesAlongY)
{
    const std::vector<LPPoint> stamps =
        LineProcess::processEllipsesWithCenter({0, 0}, 20, 10, float(std::numbers::pi / 2), kLineProcessTestPen);
    ASSERT_FALSE(stamps.empty());
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const LPPoint& s : stamps) {
        minX = std::min(minX, s.position.x);
        maxX = std::max(maxX, s.position.x);
        minY = std::min(minY, s.position.y);
        maxY = std::max(maxY, s.position.y);
    }
    EXPECT_NEAR(maxY - minY, 40, 0.1);
    EXPECT_NEAR(maxX - minX, 20, 0.1);
}

TEST(LineProcessTest, NothingToDrawGivesNoStamps)
{
    const QPointF one(3, 4);
    EXPECT_TRUE(LineProcess::processLineWithType(2, nullptr, 1, 0).empty());
    EXPECT_TRUE(LineProcess::processLineWithType(2, &one, 1, 1).empty());
    const struct
    {
        float a, b, pen;
    } ellipses[] = {{0, 10, 1}, {10, 0, 1}, {-5, 10, 1}, {10, -5, 1}, {10, 10, 0}, {10, 10, -1}};
    for (const auto& e : ellipses) {
        SCOPED_TRACE(testing::Message() << e.a << " " << e.b << " " << e.pen);
        EXPECT_TRUE(LineProcess::processEllipsesWithCenter({0, 0}, e.a, e.b, 0.3f, e.pen).empty());
        EXPECT_TRUE(LineProcess::processArcWithCenter({0, 0}, e.a, e.b, 0.3f, 0, 1, e.pen).empty());
    }
    EXPECT_TRUE(LineProcess::processArcWithCenter({0, 0}, 10, 10, 0, 1.5f, 1.5f, 1).empty());
    // a + b below 4 / pi leaves the full ellipse fewer than two corners.
    EXPECT_TRUE(LineProcess::processEllipsesWithCenter({0, 0}, 0.6f, 0.6f, 0, 1).empty());
    EXPECT_TRUE(inkpane::CreateArc(0, 0, 0, 10, 10, 0, 0, 1).empty());
}

TEST(LineProcessTest, ArcWithEndBelowStartGoesPastAFullTurn)
{
    // From 3 up to 1 + 2 pi on a circle of radius 10: 2 pi - 2 radians.
    const int n = 46;
    const std::vector<QPointF> corners = inkpane::CreateArc(n, 0, 0, 10, 10, 0, 3, 1);
    ASSERT_EQ(corners.size(), size_t(n));
    const double step = (2 * std::numbers::pi - 2) / n;
    for (int i = 0; i < n; ++i) {
        const double t = 3 + i * step;
        EXPECT_NEAR(corners[i].x(), 10 * std::cos(t), 1e-3) << i;
        EXPECT_NEAR(corners[i].y(), 10 * std::sin(t), 1e-3) << i;
    }

    const std::vector<LPPoint> stamps = LineProcess::processArcWithCenter({0, 0}, 10, 10, 0, 3, 1, kLineProcessTestPen);
    lineProcessTestExpectPen(stamps);
    ASSERT_FALSE(stamps.empty());
    EXPECT_EQ(lineProcessTestAt(stamps[0]), corners[0]);
    for (const LPPoint& s : stamps) {
        // Nothing in the gap between 1 and 3 radians.
        double angle = std::atan2(s.position.y, s.position.x);
        if (angle < 0)
            angle += 2 * std::numbers::pi;
        EXPECT_FALSE(angle > 1.001 && angle < 2.999) << angle;
    }
}

TEST(LineProcessTest, ShortArcsHaveAtMostSixtyFourTimesTheEllipsesCorners)
{
    // The full circle of radius 10 has 31 corners; an arc of 0.0001 radians
    // would ask for about two million. Each of its tiny sides holds one stamp.
    const std::vector<LPPoint> tiny =
        LineProcess::processArcWithCenter({0, 0}, 10, 10, 0, 1.0f, 1.0001f, kLineProcessTestPen);
    EXPECT_EQ(tiny.size(), size_t(64 * 31 - 1));

    // Half a turn asks for twice the corners and gets them: 62 corners about
    // half a unit apart, one stamp on each of the 61 sides.
    EXPECT_EQ(LineProcess::processArcWithCenter({0, 0}, 10, 10, 0, 0, float(std::numbers::pi), kLineProcessTestPen)
                  .size(),
              61u);
}

} // namespace
