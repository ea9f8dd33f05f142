#include "inkpane/LPStroke.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using inkpane::_LPParaObj;
using inkpane::LPPoint;
using inkpane::LPPosition;
using inkpane::LPTrace;

namespace {

std::vector<LPPosition> traceHorizontalLine(float from, float to, float step)
{
    std::vector<LPPosition> points;
    for (float x = from; x <= to + 0.0001f; x += step)
        points.push_back({x, 0.0f});
    return points;
}

float traceDistance(const LPPosition& a, const LPPosition& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The distance from a point to a quadratic Bezier curve, sampled finely.
float traceDistanceToCurve(const LPPosition& p, const LPPosition& p0, const LPPosition& p1,
                           const LPPosition& p2)
{
    float best = INFINITY;
    for (int i = 0; i <= 20000; ++i)
        best =
            std::min(best, traceDistance(p, inkpane::lpGetPositionInBezierGivenT(i / 20000.0f, p0, p1, p2)));
    return best;
}

// Each test draws with a record of its own defaults, selected for the test.
class TraceStrokeTest : public ::testing::Test
{
protected:
    void SetUp() override { previous_ = inkpane::lpSetParaObj(&record_); }
    void TearDown() override { inkpane::lpSetParaObj(previous_); }

    // Feeds a stroke (its last point ends it) and returns the stamps of each append.
    std::vector<std::vector<LPPoint>> stroke(const std::vector<LPPosition>& points, float pressure = 1.0f)
    {
        std::vector<std::vector<LPPoint>> appends;
        inkpane::lpStartLineWithParams(points.front(), pressure, 1.0f);
        for (size_t i = 1; i < points.size(); ++i) {
            inkpane::lpSetParaObj(&record_);
            const uint32_t made =
                inkpane::lpAppendingLineWithParams(points[i], i + 1 == points.size(), pressure, 0.0f);
            std::vector<LPPoint> stamps;
            EXPECT_EQ(inkpane::lpGetLastLineSegmentPoints1V(&stamps), made);
            EXPECT_EQ(stamps.size(), made);
            appends.push_back(stamps);
        }
        return appends;
    }

    static std::vector<LPPoint> all(const std::vector<std::vector<LPPoint>>& appends)
    {
        std::vector<LPPoint> stamps;
        for (const auto& append : appends)
            stamps.insert(stamps.end(), append.begin(), append.end());
        return stamps;
    }

    // A fixed stamp size: the radius itself, without taper.
    void fixSize(float radius)
    {
        record_.radius = radius;
        record_.minRadius = 1.0f;
        record_.maxRadius = 1.0f;
        record_.endRadius = 0.0f;
    }

    _LPParaObj record_;
    _LPParaObj* previous_ = nullptr;
};

TEST_F(TraceStrokeTest, TrackNumberHoldsBackInputPoints)
{
    for (const int32_t trackNum : {0, 1, 2, 3}) {
        SCOPED_TRACE(trackNum);
        record_.trackNum = trackNum;
        const auto appends = stroke(traceHorizontalLine(0, 150, 10));
        // Every (trackNum + 1)-th point forms a segment; the end point always does.
        for (size_t i = 0; i + 1 < appends.size(); ++i)
            EXPECT_EQ(!appends[i].empty(), (i + 1) % (trackNum + 1) == 0) << "append " << i;
        EXPECT_FALSE(appends.back().empty());
    }
}

TEST_F(TraceStrokeTest, StartAndEndPointGiveAStartStampAndAnEvenRow)
{
    record_.endRadius = 0.0f;
    const auto stamps = all(stroke({{10, 20}, {110, 20}}));
    ASSERT_GT(stamps.size(), 2u);
    EXPECT_FLOAT_EQ(stamps.front().position.x, 10.0f);
    // Each stamp follows the previous one by its size times the spacing.
    for (size_t i = 1; i < stamps.size(); ++i) {
        EXPECT_FLOAT_EQ(stamps[i].position.y, 20.0f);
        EXPECT_NEAR(stamps[i].position.x - stamps[i - 1].position.x, 0.15f * stamps[i - 1].size, 1e-3);
    }
    EXPECT_LE(stamps.back().position.x, 110.001f);
    EXPECT_GT(stamps.back().position.x, 110.0f - 0.15f * stamps.back().size);
}

TEST_F(TraceStrokeTest, SpacingFollowsTheSizeAndNeverFallsBelowTheFloor)
{
    struct Case
    {
        float radius;
        float pointsDistance;
        float minPointsDistance;
        float gap;
    };
    for (const Case& c : {Case{40, 0.25f, 0.5f, 10.0f}, Case{1, 0.15f, 0.5f, 0.5f},
                          Case{40, 0.01f, 3.0f, 3.0f}, Case{0.2f, 0.15f, 0.5f, 0.5f}}) {
        SCOPED_TRACE(c.radius);
        fixSize(c.radius);
        record_.pointsDistance = c.pointsDistance;
        record_.minPointsDistance = c.minPointsDistance;
        const auto stamps = all(stroke(traceHorizontalLine(0, 200, 7)));
        ASSERT_GT(stamps.size(), 10u);
        for (size_t i = 1; i < stamps.size(); ++i)
            EXPECT_NEAR(stamps[i].position.x - stamps[i - 1].position.x, c.gap, 2e-3) << "stamp " << i;
    }
}

TEST_F(TraceStrokeTest, ZeroSpacingStillReachesTheEndOfTheStroke)
{
    fixSize(10);
    record_.pointsDistance = 0.0f;
    record_.minPointsDistance = 0.0f;
    const auto appends = stroke(traceHorizontalLine(0, 100, 10));
    for (const auto& append : appends)
        EXPECT_LE(append.size(), 2u);
    EXPECT_FALSE(appends.back().empty());
}

TEST_F(TraceStrokeTest, StartTaperGrowsOverTheControlLength)
{
    fixSize(20);
    record_.startRadius = 0.3f;
    record_.strokeControlValue = 100.0f;
    const auto stamps = all(stroke(traceHorizontalLine(0, 300, 10)));
    ASSERT_GT(stamps.size(), 50u);
    EXPECT_FLOAT_EQ(stamps.front().size, 0.3f * 20.0f);
    for (const LPPoint& stamp : stamps) {
        const float along = stamp.position.x;
        const float expected = along <= 100.0f ? (0.3f + 0.7f * along / 100.0f) * 20.0f : 20.0f;
        EXPECT_NEAR(stamp.size, expected, 1e-3) << "at " << along;
    }
}

TEST_F(TraceStrokeTest, EndTaperShrinksTheLastSegmentTowardsTheEndSize)
{
    fixSize(20);
    record_.endRadius = 0.5f;
    const auto appends = stroke(traceHorizontalLine(0, 200, 10));
    for (size_t i = 0; i + 1 < appends.size(); ++i)
        for (const LPPoint& stamp : appends[i])
            EXPECT_FLOAT_EQ(stamp.size, 20.0f);
    // The end segment runs from the last midpoint (185) to the end point
    // (200), shrinking from the last stamp's size to half the radius.
    ASSERT_FALSE(appends.back().empty());
    for (const LPPoint& stamp : appends.back())
        EXPECT_NEAR(stamp.size, 20.0f - 10.0f * (stamp.position.x - 185.0f) / 15.0f, 1e-3);
}

TEST_F(TraceStrokeTest, PressureActsOnTheSizeUnlessUnknown)
{
    struct Case
    {
        float pressure;
        float size;
    };
    record_.endRadius = 0.0f;
    record_.radiusControl.pressure = 1.0f;
    // Size factors from 0.2 to 1, the middle 0.6; radius 20.
    for (const Case& c : {Case{-1.0f, 12.0f}, Case{1.0f, 20.0f}, Case{0.0f, 4.0f}}) {
        SCOPED_TRACE(c.pressure);
        const auto stamps = all(stroke(traceHorizontalLine(0, 100, 10), c.pressure));
        ASSERT_FALSE(stamps.empty());
        for (const LPPoint& stamp : stamps) {
            EXPECT_FLOAT_EQ(stamp.params.pressure, c.pressure);
            EXPECT_NEAR(stamp.size, c.size, 1e-4);
        }
    }
}

TEST_F(TraceStrokeTest, SizeJitterStaysBetweenTheSmallestSizeAndTheSize)
{
    record_.endRadius = 0.0f;
    record_.minRadius = 0.6f;
    record_.radiusTingle = 0.5f;
    // Size 0.8 x 20 = 16, jittered down to 8 at most, but never below 0.6 x 20.
    const auto stamps = all(stroke(traceHorizontalLine(0, 300, 10)));
    ASSERT_GT(stamps.size(), 50u);
    float smallest = INFINITY;
    for (const LPPoint& stamp : stamps) {
        EXPECT_GE(stamp.size, 12.0f);
        EXPECT_LE(stamp.size, 16.0f);
        smallest = std::min(smallest, stamp.size);
    }
    EXPECT_LT(smallest, 15.0f);
}

TEST_F(TraceStrokeTest, WithoutSpacingEachPointGetsOneStampOfItsOwn)
{
    record_.pointsDistanceEnabled = false;
    // The repeated point has no distance to the previous one.
    const std::vector<LPPosition> points{{0, 0}, {10, 0}, {10, 0}, {20, 5}, {30, 5}};
    const auto appends = stroke(points);
    for (size_t i = 0; i < appends.size(); ++i) {
        ASSERT_EQ(appends[i].size(), 1u) << "append " << i;
        const LPPoint& stamp = appends[i].front();
        EXPECT_EQ(stamp.position.x, points[i + 1].x);
        EXPECT_EQ(stamp.position.y, points[i + 1].y);
        EXPECT_TRUE(std::isfinite(stamp.size) && std::isfinite(stamp.params.pressure) &&
                    std::isfinite(stamp.params.altitude) && std::isfinite(stamp.params.speed));
    }
}

TEST_F(TraceStrokeTest, CurvesBendTowardsThePreviousPointOnlyWhenItIsFarEnough)
{
    struct Case
    {
        float leg;        // length of both legs of a right-angle turn
        float controlX;   // where the curve's control point should be
        float elsewhereX; // a control point the curve does not have
    };
    // A control point 30 pixels or more from the curve's start is the input
    // point itself; at 7.5 pixels it moves halfway towards the start.
    for (const Case& c : {Case{100, 100, 75}, Case{15, 11.25f, 15}}) {
        SCOPED_TRACE(c.leg);
        record_.endRadius = 0.0f;
        record_.radius = 4.0f;
        inkpane::lpStartLine({0, 0});
        inkpane::lpAppendingLine({c.leg, 0}, false);
        ASSERT_GT(inkpane::lpAppendingLine({c.leg, c.leg}, false), 3u);
        std::vector<LPPoint> stamps;
        inkpane::lpGetLastLineSegmentPoints1V(&stamps);
        const LPPosition start{c.leg / 2, 0};
        const LPPosition end{c.leg, c.leg / 2};
        float offOther = 0.0f;
        for (const LPPoint& stamp : stamps) {
            EXPECT_LT(traceDistanceToCurve(stamp.position, start, {c.controlX, 0}, end), 0.02f);
            offOther =
                std::max(offOther, traceDistanceToCurve(stamp.position, start, {c.elsewhereX, 0}, end));
        }
        // The curve through a control point elsewhere is another curve.
        EXPECT_GT(offOther, 0.1f);
    }
}

TEST(TraceGeometryTest, BezierLengthAndParameterSearchMatchTheCurve)
{
    struct Case
    {
        LPPosition p0, p1, p2;
    };
    for (const Case& c : {Case{{0, 0}, {50, 100}, {100, 0}}, Case{{0, 0}, {100, 0}, {100, 100}},
                          Case{{10, 10}, {40, 15}, {80, 60}}, Case{{0, 0}, {3, 1}, {5, 0}}}) {
        SCOPED_TRACE(c.p2.x);
        double reference = 0;
        for (int i = 1; i <= 100000; ++i) {
            const LPPosition a = inkpane::lpGetPositionInBezierGivenT((i - 1) / 100000.0f, c.p0, c.p1, c.p2);
            const LPPosition b = inkpane::lpGetPositionInBezierGivenT(i / 100000.0f, c.p0, c.p1, c.p2);
            reference += traceDistance(a, b);
        }
        float k2 = 0, k1 = 0, k0 = 0;
        inkpane::lpGetParaOfBezierLength(c.p0, c.p1, c.p2, k2, k1, k0);
        const float length = inkpane::lpLengthOfQuadraticBezierGivenParam(k2, k1, k0, 1.0f);
        EXPECT_NEAR(length, reference, 0.002 * reference);

        // The search narrows to a thousandth of the parameter, or stops within a hundredth of a pixel.
        const float fastest = std::max(std::sqrt(k0), std::sqrt(k2 + k1 + k0));
        float t = 0.0f;
        for (const float part : {0.25f, 0.5f, 0.75f}) {
            t = inkpane::lpGetTInBezierGivenLengthAndParam(k2, k1, k0, part * length, t);
            EXPECT_NEAR(inkpane::lpLengthOfQuadraticBezierGivenParam(k2, k1, k0, t), part * length,
                        0.01f + 0.0011f * fastest);
        }
    }
}

TEST(TraceGeometryTest, ThreePointsInLineOnlyWhenTheMiddleOneLiesBetween)
{
    struct Case
    {
        LPPosition p0, p1, p2;
        bool inLine;
    };
    for (const Case& c : {Case{{0, 0}, {5, 0}, {10, 0}, true}, Case{{0, 0}, {5, 0.005f}, {10, 0}, true},
                          Case{{0, 0}, {12, 0}, {10, 0}, false}, Case{{0, 0}, {-1, 0}, {10, 0}, false},
                          Case{{0, 0}, {5, 1}, {10, 0}, false}}) {
        SCOPED_TRACE(c.p1.x);
        EXPECT_EQ(inkpane::lp3PositionInLineWithOrder(c.p0, c.p1, c.p2), c.inLine);
    }
}

TEST_F(TraceStrokeTest, PropertiesAddressTheirFieldsAndConvertToTheirTypes)
{
    struct Case
    {
        int id;
        void* field;
    };
    const std::vector<Case> fields{{1, &record_.radius},
                                   {2, &record_.pointsDistanceEnabled},
                                   {3, &record_.pointsDistance},
                                   {5, &record_.radiusTingle},
                                   {6, &record_.radiusControl.speed},
                                   {7, &record_.radiusControl.pressure},
                                   {8, &record_.radiusControl.altitude},
                                   {9, &record_.minRadius},
                                   {10, &record_.maxRadius},
                                   {11, &record_.smoothEnabled},
                                   {13, &record_.speedSencitive},
                                   {14, &record_.sensitivity},
                                   {15, &record_.startRadius},
                                   {16, &record_.endRadius},
                                   {17, &record_.trackNum},
                                   {18, &record_.strokeControlValue},
                                   {20, &record_.minPointsDistance}};
    for (const Case& c : fields)
        EXPECT_EQ(inkpane::lpGetPropertyPointer(c.id), c.field) << "id " << c.id;

    // IDs without a field read as 0 and leave the record alone.
    const auto values = [&] {
        std::vector<double> read;
        for (const Case& c : fields)
            read.push_back(inkpane::lpGetPropertyd(c.id));
        return read;
    };
    const std::vector<double> before = values();
    for (const int id : {-1, 0, 4, 12, 19, 21}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(inkpane::lpGetPropertyPointer(id), nullptr);
        inkpane::lpSetPropertyf(id, 7.0f);
        inkpane::lpSetPropertyi(id, 7);
        inkpane::lpSetPropertyb(id, true);
        inkpane::lpSetPropertyd(id, 7.0);
        EXPECT_EQ(inkpane::lpGetPropertyf(id), 0.0f);
        EXPECT_EQ(inkpane::lpGetPropertyi(id), 0);
        EXPECT_FALSE(inkpane::lpGetPropertyb(id));
        EXPECT_EQ(inkpane::lpGetPropertyd(id), 0.0);
    }
    EXPECT_EQ(values(), before);

    // Values convert to the field's type.
    inkpane::lpSetPropertyf(17, 3.7f);
    EXPECT_EQ(record_.trackNum, 3);
    inkpane::lpSetPropertyi(1, 7);
    EXPECT_EQ(record_.radius, 7.0f);
    inkpane::lpSetPropertyd(3, 0.25);
    EXPECT_EQ(inkpane::lpGetPropertyd(3), 0.25);
    inkpane::lpSetPropertyb(11, false);
    EXPECT_FALSE(record_.smoothEnabled);
    EXPECT_EQ(inkpane::lpGetPropertyi(2), 1);
    EXPECT_EQ(inkpane::lpGetPropertyf(17), 3.0f);
}

TEST_F(TraceStrokeTest, SelectingNoRecordSelectsTheDefaults)
{
    EXPECT_EQ(inkpane::lpSetParaObj(nullptr), &record_);
    EXPECT_EQ(inkpane::_lpParaObj, &inkpane::_lpDefaultParaObj);
    EXPECT_EQ(inkpane::lpGetPropertyf(1), 20.0f);
    EXPECT_EQ(inkpane::lpSetParaObj(&record_), &inkpane::_lpDefaultParaObj);
}

TEST(TraceBufferTest, GrowsByTheRuleAndKeepsItsStamps)
{
    struct Case
    {
        uint32_t stamps;
        uint32_t capacity;
    };
    for (const Case& c : {Case{10, 10}, Case{11, 26}, Case{26, 26}, Case{27, 56}, Case{57, 86}}) {
        SCOPED_TRACE(c.stamps);
        LPTrace trace;
        inkpane::lpInitTrace(&trace);
        for (uint32_t i = 0; i < c.stamps; ++i) {
            const LPPoint stamp{{static_cast<float>(i), 0}, 1.0f, {}};
            ASSERT_TRUE(inkpane::lpAddPointInTrace(&trace, &stamp));
        }
        EXPECT_EQ(trace.count, c.stamps);
        EXPECT_EQ(trace.capacity, c.capacity);
        for (uint32_t i = 0; i < c.stamps; ++i)
            EXPECT_EQ(trace.points[i].position.x, static_cast<float>(i));
        inkpane::lpClrTrace(&trace);
        EXPECT_EQ(trace.count, 0u);
        EXPECT_EQ(trace.capacity, c.capacity);
        inkpane::lpInitTrace(&trace);
        EXPECT_EQ(trace.capacity, 10u);
        inkpane::lpFreeTrace(&trace);
        EXPECT_EQ(trace.points, nullptr);
        EXPECT_EQ(trace.capacity, 0u);
    }
}

TEST(TraceRandomTest, DrawsFallInTheirRangesWithTheirMoments)
{
    constexpr int draws = 20000;
    double uniformSum = 0;
    double gaussSum = 0;
    double gaussSquares = 0;
    for (int i = 0; i < draws; ++i) {
        const float r = inkpane::lpRandom();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        const float u = inkpane::lpUniformRandom(-3.0f, 5.0f);
        ASSERT_GE(u, -3.0f);
        ASSERT_LT(u, 5.0f);
        uniformSum += u;
        const float g = inkpane::lpGaussianRandom(5.0f, 2.0f);
        gaussSum += g;
        gaussSquares += (g - 5.0) * (g - 5.0);
    }
    EXPECT_NEAR(uniformSum / draws, 1.0, 0.1);
    EXPECT_NEAR(gaussSum / draws, 5.0, 0.1);
    EXPECT_NEAR(std::sqrt(gaussSquares / draws), 2.0, 0.1);
}

} // namespace
