#include "inkpane/ShapeFoldLine.h"

#include "ShapeStrokeGenerators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using inkpane::ShapePoint;
using inkpane::ShapeResult;

std::vector<ShapePoint> foldLineStroke(const std::vector<ShapePoint>& corners)
{
    return shapestroke::polyline(corners, 5);
}

ShapeResult foldLineOf(const std::vector<ShapePoint>& points)
{
    return inkpane::RecogniseCurveFoldLine(points.data(), int32_t(points.size()));
}

TEST(ShapeFoldLineTest, DirectionIsThatOfTheLocalRun)
{
    // No direction costs less than 0, so a horizontal run has direction 0;
    // so do points that never move, where every direction costs 0 and the
    // first one stays.
    const std::vector<ShapePoint> horizontal = foldLineStroke({{10, 40}, {60, 40}});
    for (int32_t i = 0; i < int32_t(horizontal.size()); ++i)
        EXPECT_EQ(inkpane::LineAngle(horizontal.data(), i, int32_t(horizontal.size())), 0) << i;
    const std::vector<ShapePoint> still(4, ShapePoint{7, 7});
    EXPECT_EQ(inkpane::LineAngle(still.data(), 1, 4), 0);

    // The coarse steps of the single-precision 7.2 pass 90 at 93.59999752;
    // the fine pass starts 3.5999999 below that and reads a vertical run
    // just short of 90.
    const std::vector<ShapePoint> vertical = foldLineStroke({{10, 10}, {10, 60}});
    EXPECT_NEAR(inkpane::LineAngle(vertical.data(), 5, int32_t(vertical.size())), 89.9999976158, 1e-9);

    const struct
    {
        std::vector<ShapePoint> corners;
        double expected;
    } cases[] = {
        {{{10, 10}, {10, 60}}, 90},
        {{{10, 60}, {10, 10}}, 90},
        {{{0, 0}, {40, 40}}, 45},
        {{{0, 40}, {40, 0}}, 135},
    };
    for (const auto& c : cases) {
        const std::vector<ShapePoint> run = foldLineStroke(c.corners);
        const int32_t n = int32_t(run.size());
        for (int32_t i : {0, 1, n / 2, n - 2, n - 1})
            EXPECT_NEAR(inkpane::LineAngle(run.data(), i, n), c.expected, 0.1) << c.expected << " at " << i;
    }
}

TEST(ShapeFoldLineTest, TurningPointsMakeNothingALineOrACurve)
{
    const ShapePoint start{20, 30};
    const struct
    {
        const char* name;
        std::vector<ShapePoint> corners;
        int32_t type;
        std::vector<ShapePoint> expected; // the curve's points, or a line's ends
    } cases[] = {
        {"straight", {start, {170, 30}}, inkpane::kShapeLine, {start, {170, 30}}},
        {"L", {start, {170, 30}, {170, 180}}, inkpane::kShapeCurve, {start, {170, 30}, {170, 180}}},
        {"square ending 20 short",
         {start, {170, 30}, {170, 180}, {20, 180}, {20, 50}},
         inkpane::kShapeCurve,
         {start, {170, 30}, {170, 180}, {20, 180}, start}},
        {"square ending 40 short",
         {start, {170, 30}, {170, 180}, {20, 180}, {20, 70}},
         inkpane::kShapeCurve,
         {start, {170, 30}, {170, 180}, {20, 180}, {20, 70}}},
        {"narrow V ending 30 from its start: three turning points stay open",
         {start, {120, 45}, {20, 60}},
         inkpane::kShapeCurve,
         {start, {120, 45}, {20, 60}}},
        {"small square of 16 points ending 5 short", {start, {45, 30}, {45, 55}, {20, 55}, {20, 35}},
         inkpane::kShapeCurve,
         {start, {45, 30}, {45, 55}, {20, 55}, {20, 35}}},
        {"two points", {start, {25, 30}}, inkpane::kShapeLine, {start, {25, 30}}},
        {"one point", {start}, ShapeResult::kNone, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ShapeResult fold = foldLineOf(foldLineStroke(c.corners));
        ASSERT_EQ(fold.type, c.type);
        if (c.type == inkpane::kShapeLine) {
            EXPECT_EQ(fold.Output.line.start, c.expected.front());
            EXPECT_EQ(fold.Output.line.end, c.expected.back());
        }
        if (c.type != inkpane::kShapeCurve)
            continue;
        // The ends are exact; a corner may be found on the point before it,
        // since the thinning keeps the first of a dense run of candidates.
        const std::vector<ShapePoint>& curve = fold.Output.curve.points;
        ASSERT_EQ(curve.size(), c.expected.size());
        EXPECT_EQ(curve.front(), c.expected.front());
        EXPECT_EQ(curve.back(), c.expected.back());
        for (size_t i = 1; i + 1 < curve.size(); ++i)
            EXPECT_LE(std::hypot(curve[i].x - c.expected[i].x, curve[i].y - c.expected[i].y), 5) << i;
    }

    // A stroke that never moves has a single turning point.
    EXPECT_EQ(foldLineOf(std::vector<ShapePoint>(12, start)).type, ShapeResult::kNone);
}

TEST(ShapeFoldLineTest, ShakenCornerStaysNearTheCorner)
{
    std::vector<ShapePoint> stroke = foldLineStroke({{0, 0}, {150, 0}, {150, 150}});
    shapestroke::shake(stroke, 1, 7);
    const ShapeResult fold = foldLineOf(stroke);
    ASSERT_EQ(fold.type, inkpane::kShapeCurve);
    ASSERT_EQ(fold.Output.curve.count(), 3);
    EXPECT_EQ(fold.Output.curve.points.front(), stroke.front());
    EXPECT_EQ(fold.Output.curve.points.back(), stroke.back());
    const ShapePoint corner = fold.Output.curve.points[1];
    EXPECT_LT(std::hypot(corner.x - 150, corner.y), 30);
}

TEST(ShapeFoldLineTest, CurvatureAndSpeedOfPoints)
{
    // A straight run: no direction changes, so both means are 0.
    const std::vector<ShapePoint> straight = foldLineStroke({{0, 0}, {50, 0}});
    const inkpane::ShapeCurvature flat = inkpane::PtCurvature(straight.data(), int32_t(straight.size()));
    ASSERT_EQ(flat.curvature.size(), straight.size());
    for (double c : flat.curvature)
        EXPECT_EQ(c, 0);
    EXPECT_EQ(flat.positiveMean, 0);
    EXPECT_EQ(flat.negativeMean, 0);

    // Five points leave no point between 2 and n - 4 for the means.
    const inkpane::ShapeCurvature tooShort = inkpane::PtCurvature(straight.data(), 5);
    EXPECT_TRUE(std::isnan(tooShort.positiveMean));
    EXPECT_TRUE(std::isnan(tooShort.negativeMean));

    // A repeated point has speed and curvature 0; the ends have speed 1000
    // unless the last repeats its predecessor.
    const std::vector<ShapePoint> repeated{{0, 0}, {3, 4}, {3, 4}, {9, 12}, {9, 12}};
    const inkpane::ShapeSpeed speed = inkpane::Velocity(repeated.data(), 5);
    EXPECT_EQ(speed.speed, (std::vector<double>{1000, 5, 0, 10, 0}));
    EXPECT_DOUBLE_EQ(speed.mean, 15.0 / 5);
    EXPECT_EQ(inkpane::PtCurvature(repeated.data(), 5).curvature[2], 0);
}

TEST(ShapeFoldLineTest, CandidateDetectors)
{
    // Eight points leave no room for curvature candidates (4 ... n - 5); the
    // corner is still found by the segment angle.
    const std::vector<ShapePoint> small = foldLineStroke({{0, 0}, {20, 0}, {20, 15}});
    ASSERT_EQ(small.size(), 8u);
    EXPECT_EQ(inkpane::FindInflexionPoint(1, 0, small.data(), 8), (std::vector<int32_t>{0, 7}));
    EXPECT_EQ(inkpane::FindInflexionByDif(small.data(), 8), (std::vector<int32_t>{4}));

    // A run with a mean speed of 0 has no curvature candidates.
    const std::vector<ShapePoint> still(12, ShapePoint{5, 5});
    EXPECT_EQ(inkpane::FindInflexionPoint(1, 0, still.data(), 12), (std::vector<int32_t>{0, 11}));

    // Segments meeting at more than 15 degrees make a corner: here 20, then
    // about 11 twice.
    const std::vector<ShapePoint> bends{{0, 0}, {10, 0}, {20, 3.64f}, {30, 9.5f}, {40, 17}};
    EXPECT_EQ(inkpane::FindInflexionByDif(bends.data(), 5), (std::vector<int32_t>{1}));
    EXPECT_TRUE(inkpane::FindInflexionByDif(bends.data() + 2, 3).empty());
    EXPECT_TRUE(inkpane::FindInflexionByDif(bends.data(), 2).empty());
}

TEST(ShapeFoldLineTest, UnionMergesAscendingLists)
{
    const struct
    {
        std::vector<int32_t> a, b, expected;
    } cases[] = {
        {{0, 3, 5, 20}, {1, 3, 9}, {0, 1, 3, 5, 9, 20}},
        {{}, {2, 4}, {2, 4}},
        {{0, 7}, {}, {0, 7}},
        {{0, 4, 7}, {0, 4, 7}, {0, 4, 7}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inkpane::ComInflexion(c.a, c.b), c.expected);
        EXPECT_EQ(inkpane::ComInflexion(c.b, c.a), c.expected);
    }
}

TEST(ShapeFoldLineTest, ThinningByDistanceComparesWithTheListedPredecessor)
{
    // 2 lies 10 beyond 1, and 3 lies 12 beyond 2: both go, although 3 is
    // more than 20 from 1 and turns the outline. The corner at 1 stays.
    const std::vector<ShapePoint> points{{0, 0}, {50, 0}, {50, 10}, {58, 19}, {50, 100}};
    EXPECT_EQ(inkpane::OptimizedInflexion(points.data(), {0, 1, 2, 3, 4}, 15, 15),
              (std::vector<int32_t>{0, 1, 4}));
    // A straight-through element goes by the angle step.
    const std::vector<ShapePoint> straight{{0, 0}, {50, 0}, {100, 0}};
    EXPECT_EQ(inkpane::OptimizedInflexion(straight.data(), {0, 1, 2}, 15, 15), (std::vector<int32_t>{0, 2}));
    // The last element is left off when it lands on the point before it.
    const std::vector<ShapePoint> back{{0, 0}, {50, 0}, {50, 0}};
    EXPECT_EQ(inkpane::OptimizedInflexion(back.data(), {0, 1, 2}, 15, 15), (std::vector<int32_t>{0}));
    EXPECT_TRUE(inkpane::OptimizedInflexion(points.data(), {}, 15, 15).empty());
}

TEST(ShapeFoldLineTest, LineTools)
{
    // Points on y = 2x + 1 fit that line; points on one vertical fit nothing.
    const std::vector<ShapePoint> sloped{{0, 1}, {1, 3}, {2, 5}, {3, 7}};
    const inkpane::ShapeLineFit fit = inkpane::FittingLine(sloped.data(), 0, 3);
    EXPECT_NEAR(fit.k, 2, 1e-5);
    EXPECT_NEAR(fit.b, 1, 1e-5);
    const std::vector<ShapePoint> upright{{4, 0}, {4, 5}, {4, 9}};
    const inkpane::ShapeLineFit none = inkpane::FittingLine(upright.data(), 0, 2);
    EXPECT_EQ(none.k, 0);
    EXPECT_EQ(none.b, 0);

    const ShapePoint crossing = inkpane::TwoEquationIntersection({0, 1}, {2, -1});
    EXPECT_FLOAT_EQ(crossing.x, 1);
    EXPECT_FLOAT_EQ(crossing.y, 1);

    EXPECT_EQ(inkpane::CombinePoint({1, 2, 3, 7, 9, 10, 12}), (std::vector<int32_t>{3, 7, 10, 12}));

    // Corners by the turn of the direction between listed points.
    const std::vector<ShapePoint> l = foldLineStroke({{0, 0}, {50, 0}, {50, 50}});
    EXPECT_EQ(inkpane::OptimizedInflexion_1(l.data(), {0, 5, 10, 15, 20}), (std::vector<int32_t>{0, 10, 20}));
    EXPECT_EQ(inkpane::OptimizedInflexion_2(l.data(), {0, 5, 6, 10, 15, 20}, 15, 10),
              (std::vector<int32_t>{0, 10, 20}));
}

} // namespace
