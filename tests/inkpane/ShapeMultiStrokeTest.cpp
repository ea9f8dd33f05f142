#include "inkpane/ShapeMultiStroke.h"

#include "ShapeStrokeGenerators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using inkpane::RecognitionHistory;
using inkpane::ShapePoint;
using inkpane::ShapeResult;

double multiStrokeDistance(ShapePoint a, ShapePoint b)
{
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

ShapePoint multiStrokeToward(ShapePoint from, double degrees, double length)
{
    const double radians = degrees * std::numbers::pi / 180;
    return {float(from.x + length * std::cos(radians)), float(from.y + length * std::sin(radians))};
}

ShapeResult multiStrokeLine(ShapePoint start, ShapePoint end)
{
    ShapeResult line;
    line.type = inkpane::kShapeLine;
    line.Output.line = {start, end};
    return line;
}

class ShapeMultiStrokeTest : public ::testing::Test
{
protected:
    void SetUp() override { inkpane::recognitionHistory() = RecognitionHistory{}; }

    // Stores a stroke in `slot` as the entry would have finished it.
    static void store(int32_t slot, const std::vector<ShapePoint>& points, const ShapeResult& shape, int32_t code)
    {
        RecognitionHistory& history = inkpane::recognitionHistory();
        history.pointsSave[size_t(slot)] = points;
        history.shapeResult[size_t(slot)] = shape;
        history.result[size_t(slot)] = code;
    }

    // A straight shaft drawn in `slot`, read as a line (code 8).
    static void storeShaft(int32_t slot, ShapePoint start, ShapePoint end)
    {
        store(slot, shapestroke::polyline({start, end}, 5), multiStrokeLine(start, end), 8);
    }

    // Recognises `head` as the stroke of `slot` with its single-stroke result.
    static ShapeResult recognise(int32_t slot, const std::vector<ShapePoint>& head, const ShapeResult& single)
    {
        RecognitionHistory& history = inkpane::recognitionHistory();
        history.numberInput = slot;
        history.pointsSave[size_t(slot)] = head;
        return inkpane::RecogniseMulStrokes(head.data(), int32_t(head.size()), history.result, slot, single);
    }

    // A V of two 30-unit legs at a right angle, its vertex at `vertex`,
    // opening toward `opening` degrees. Points 6 apart: at 5, the corner
    // detector's whole-number dot products would turn the slanted legs by
    // 16 degrees at every point.
    static std::vector<ShapePoint> vHead(ShapePoint vertex, double opening)
    {
        return shapestroke::polyline(
            {multiStrokeToward(vertex, opening - 45, 30), vertex, multiStrokeToward(vertex, opening + 45, 30)}, 6);
    }

    // A straight barb of `length` from `start` toward `degrees`.
    static std::vector<ShapePoint> barb(ShapePoint start, double degrees, double length)
    {
        return shapestroke::polyline({start, multiStrokeToward(start, degrees, length)}, 5);
    }

    static ShapeResult lineOf(const std::vector<ShapePoint>& stroke)
    {
        return multiStrokeLine(stroke.front(), stroke.back());
    }
};

// Tip and tail on the shaft, wings 10 either side of the point 20 back.
void expectArrow(const ShapeResult& shape, ShapePoint tail, ShapePoint tip)
{
    ASSERT_EQ(shape.type, inkpane::kShapeArrow);
    const inkpane::ShapeArrow& arrow = shape.Output.arrow;
    EXPECT_EQ(arrow.tail, tail);
    EXPECT_EQ(arrow.tip, tip);
    const double length = multiStrokeDistance(tail, tip);
    const double dx = (tip.x - tail.x) / length;
    const double dy = (tip.y - tail.y) / length;
    const ShapePoint base{float(tip.x - 20 * dx), float(tip.y - 20 * dy)};
    for (ShapePoint wing : {arrow.wing1, arrow.wing2}) {
        EXPECT_NEAR(multiStrokeDistance(wing, base), 10, 1e-3);
        EXPECT_NEAR((wing.x - base.x) * dx + (wing.y - base.y) * dy, 0, 1e-3);
    }
    EXPECT_NEAR(multiStrokeDistance(arrow.wing1, arrow.wing2), 20, 1e-3);
}

TEST_F(ShapeMultiStrokeTest, VHeadAtAnEndOfTheShaftMakesAnArrow)
{
    const ShapePoint a{100, 100};
    const ShapePoint b{300, 100};
    const struct
    {
        const char* name;
        ShapePoint vertex;
        double opening;
        ShapePoint tail, tip;
    } cases[] = {
        {"at the last point", {303, 104}, 180, a, b},
        {"at the first point", {96, 97}, 0, b, a},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        storeShaft(0, a, b);
        expectArrow(recognise(1, vHead(c.vertex, c.opening), ShapeResult{}), c.tail, c.tip);
    }
}

TEST_F(ShapeMultiStrokeTest, VHeadAwayFromTheShaftKeepsTheStrokesOwnResult)
{
    storeShaft(0, {100, 100}, {300, 100});
    const std::vector<ShapePoint> head = vHead({324, 132}, 180); // 40 from the end
    const ShapeResult fold = recognise(1, head, ShapeResult{});
    ASSERT_EQ(fold.type, inkpane::kShapeCurve);
    EXPECT_EQ(fold.Output.curve.count(), 3);
    EXPECT_EQ(recognise(1, head, lineOf(head)).type, inkpane::kShapeLine);
}

TEST_F(ShapeMultiStrokeTest, HeadWithMoreThanFiveFoldPointsIsNoArrow)
{
    storeShaft(0, {100, 100}, {300, 100});
    // A small zigzag of seven points, a corner at every point, with a vertex
    // at the end of the shaft: short enough against the shaft to be a head
    // but for its count of fold points.
    const std::vector<ShapePoint> zigzag{{288, 52}, {298, 64}, {288, 76}, {298, 88},
                                         {288, 100}, {298, 112}, {288, 124}};
    const ShapeResult shape = recognise(1, zigzag, ShapeResult{});
    ASSERT_EQ(shape.type, inkpane::kShapeCurve);
    EXPECT_GT(shape.Output.curve.count(), 5);
}

TEST_F(ShapeMultiStrokeTest, BarbAtAnEndOfTheShaft)
{
    const ShapePoint a{100, 100};
    const ShapePoint b{300, 100};
    const struct
    {
        const char* name;
        ShapePoint shaftStart, shaftEnd;
        ShapePoint start;
        double degrees, length;
        bool arrow;
    } cases[] = {
        {"45 degrees at the last point", a, b, {297, 104}, 135, 30, true},
        {"45 degrees drawn into the last point", a, b, {276, 125}, -45, 30, true},
        {"45 degrees at the first point", a, b, {104, 97}, -45, 30, true},
        {"10 degrees", a, b, {297, 104}, 170, 30, false},
        {"85 degrees: a straight barb stays below 80", a, b, {297, 104}, 95, 30, false},
        {"75 degrees", a, b, {297, 104}, 105, 30, true},
        {"barb of 180", a, b, {297, 104}, 135, 180, false},
        {"barb of 12: the shaft is 16 times as long", a, b, {297, 104}, 135, 12, false},
        {"barb of 14", a, b, {297, 104}, 135, 14, true},
        {"start 40 from the shaft", a, b, {332, 124}, 135, 30, false},
        // Below a shaft of 100 a barb may be up to the shaft divided by 1.2,
        // from 100 on only up to a third of it.
        {"shaft 90, barb 40", {100, 100}, {190, 100}, {188, 104}, 160, 40, true},
        {"shaft 120, barb 53", {100, 100}, {220, 100}, {218, 104}, 160, 53, false},
        {"shaft 120, barb 39", {100, 100}, {220, 100}, {218, 104}, 160, 39, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        storeShaft(0, c.shaftStart, c.shaftEnd);
        const std::vector<ShapePoint> stroke = barb(c.start, c.degrees, c.length);
        const ShapeResult shape = recognise(1, stroke, lineOf(stroke));
        if (!c.arrow) {
            EXPECT_EQ(shape.type, inkpane::kShapeLine);
            continue;
        }
        const bool atEnd = multiStrokeDistance(c.start, c.shaftEnd) < 35
                        || multiStrokeDistance(stroke.back(), c.shaftEnd) < 35;
        if (atEnd)
            expectArrow(shape, c.shaftStart, c.shaftEnd);
        else
            expectArrow(shape, c.shaftEnd, c.shaftStart);
    }
}

TEST_F(ShapeMultiStrokeTest, OnlyALineInTheSlotBeforeIsAShaft)
{
    const ShapePoint a{100, 100};
    const ShapePoint b{300, 100};
    const std::vector<ShapePoint> shaftPoints = shapestroke::polyline({a, b}, 5);
    const std::vector<ShapePoint> head = vHead({303, 104}, 180);

    // The first stroke of a cycle has no predecessor, whatever slot 9 holds.
    store(9, shaftPoints, multiStrokeLine(a, b), 8);
    EXPECT_EQ(recognise(0, head, ShapeResult{}).type, inkpane::kShapeCurve);

    // Codes of a triangle, a rectangle, an arrow and of nothing.
    for (int32_t code : {1, 2, 9, -1}) {
        SetUp();
        store(0, shaftPoints, multiStrokeLine(a, b), code);
        EXPECT_EQ(recognise(1, head, ShapeResult{}).type, inkpane::kShapeCurve) << code;
    }
}

TEST(ShapeMultiStrokeArrowTest, WingsStandAtRightAnglesToTheShaft)
{
    const struct
    {
        ShapePoint tail, tip;
    } cases[] = {
        {{0, 0}, {200, 0}},
        {{200, 50}, {0, 50}},
        {{10, 10}, {130, 170}},
        {{40, 0}, {40, 200}},
        {{40, 200}, {40, 0}},
    };
    for (const auto& c : cases) {
        const double length = multiStrokeDistance(c.tail, c.tip);
        ShapeResult shape;
        shape.type = inkpane::kShapeArrow;
        shape.Output.arrow = inkpane::OutputArrow_1(length, c.tail, c.tip);
        SCOPED_TRACE(testing::Message() << c.tail.x << "," << c.tail.y << " -> " << c.tip.x << "," << c.tip.y);
        expectArrow(shape, c.tail, c.tip);
    }
    // A vertical shaft's wings lie level with the point 20 back.
    const inkpane::ShapeArrow up = inkpane::OutputArrow_1(200, {40, 200}, {40, 0});
    EXPECT_NEAR(up.wing1.y, 20, 1e-4);
    EXPECT_NEAR(up.wing2.y, 20, 1e-4);
    EXPECT_NEAR(up.wing1.x, 30, 1e-4);
    EXPECT_NEAR(up.wing2.x, 50, 1e-4);
}

TEST(ShapeMultiStrokeArrowTest, HeadOfAFractionOfTheShaft)
{
    // The last third of a horizontal shaft of 300: wings len / (3 * sqrt(3)) / 2
    // either side of the head's base.
    const inkpane::ShapeArrow flat = inkpane::OutputArrow(3, 300, {0, 0}, {300, 0});
    const float half = float(300 / (3 * std::sqrt(3.0)) / 2);
    EXPECT_NEAR(flat.wing1.x, 200, 1e-4);
    EXPECT_NEAR(flat.wing1.y, -half, 1e-4);
    EXPECT_NEAR(flat.wing2.x, 200, 1e-4);
    EXPECT_NEAR(flat.wing2.y, half, 1e-4);

    const inkpane::ShapeArrow down = inkpane::OutputArrow(4, 200, {0, 0}, {0, 200});
    EXPECT_NEAR(down.wing1.x, -12.5, 1e-4);
    EXPECT_NEAR(down.wing2.x, 12.5, 1e-4);
    EXPECT_NEAR(down.wing1.y, (150 + 200 - 50) / 2.0, 1e-4);
}

TEST(ShapeMultiStrokeArrowTest, NearestTurningPointOfAFoldLine)
{
    ShapeResult fold;
    fold.type = inkpane::kShapeCurve;
    fold.Output.curve.points = {{0, 0}, {10, 0}, {50, 0}, {90, 0}, {100, 0}};
    const struct
    {
        ShapePoint a, b;
        int32_t index, flag;
    } cases[] = {
        {{0, 0}, {100, 0}, 3, 1},  // equally near: the second point wins
        {{8, 0}, {100, 5}, 1, 0},  // the ends of the curve take no part
        {{60, 0}, {45, 0}, 2, 1},
        {{49, 0}, {55, 0}, 2, 0},
    };
    for (const auto& c : cases) {
        const inkpane::ShapeNearestInflexion nearest = inkpane::NearestInflexion(c.a, c.b, fold);
        EXPECT_EQ(nearest.index, c.index) << c.a.x;
        EXPECT_EQ(nearest.flag, c.flag) << c.a.x;
    }
    fold.Output.curve.points.resize(2);
    const inkpane::ShapeNearestInflexion none = inkpane::NearestInflexion({0, 0}, {1, 1}, fold);
    EXPECT_EQ(none.index, 0);
    EXPECT_EQ(none.flag, 1);
}

TEST_F(ShapeMultiStrokeTest, AngleBetweenAStrokeAndTheStrokeBefore)
{
    const struct
    {
        ShapePoint shaftEnd, lineEnd;
        float expected;
    } cases[] = {
        {{100, 0}, {50, 50}, 45},
        {{100, 0}, {0, 40}, 90},
        {{50, 86.6025f}, {50, -86.6025f}, 60}, // 120 apart: the acute angle
        {{50, 86.6025f}, {-100, 0}, 60},
    };
    for (const auto& c : cases) {
        SetUp();
        storeShaft(0, {0, 0}, c.shaftEnd);
        EXPECT_NEAR(inkpane::CountAngle(1, multiStrokeLine({0, 0}, c.lineEnd)), c.expected, 1e-3) << c.expected;
    }
    EXPECT_TRUE(std::isnan(inkpane::CountAngle(0, multiStrokeLine({0, 0}, {1, 1}))));
    EXPECT_TRUE(std::isnan(inkpane::CountAngle(2, multiStrokeLine({0, 0}, {1, 1}))));
}

} // namespace
