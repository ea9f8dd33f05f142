#include "inkpane/ShapeNotification.h"
#include "inkpane/Unitily.h"

#include "ShapeStrokeGenerators.h"

#include <QList>
#include <QPointF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using inkpane::RecognitionHistory;
using inkpane::ShapePoint;
using inkpane::ShapeResult;
using inkpane::Unitily;

namespace {

// `n` points along the x axis from (10, 10), `spacing` apart.
std::vector<ShapePoint> UnitilyTestRow(int n, float spacing)
{
    std::vector<ShapePoint> points;
    for (int i = 0; i < n; ++i)
        points.push_back({10 + i * spacing, 10});
    return points;
}

QList<QPointF> UnitilyTestList(const std::vector<ShapePoint>& points)
{
    QList<QPointF> list;
    for (const ShapePoint& p : points)
        list.append(QPointF(p.x, p.y));
    return list;
}

// Each test starts a fresh cycle of ten and leaves one behind.
class UnitilyHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override { inkpane::recognitionHistory() = RecognitionHistory{}; }
    void TearDown() override { inkpane::recognitionHistory() = RecognitionHistory{}; }

    static RecognitionHistory& history() { return inkpane::recognitionHistory(); }
};

TEST(UnitilyPreparationTest, SegmentsOfSixteenOrMoreGetAPointPerFifteenUnits)
{
    struct Case
    {
        float length;
        size_t added;
    };
    for (const Case c : {Case{15.9f, 0}, Case{16, 1}, Case{29.9f, 1}, Case{30, 2}, Case{45, 3}}) {
        SCOPED_TRACE(c.length);
        const ShapePoint segment[] = {{0, 5}, {c.length, 5}};
        const std::vector<ShapePoint> out = inkpane::SubjoinPoints(segment, 2);
        ASSERT_EQ(out.size(), 2 + c.added);
        EXPECT_EQ(out.front(), segment[0]);
        EXPECT_EQ(out.back(), segment[1]);
        for (size_t j = 1; j <= c.added; ++j) {
            EXPECT_FLOAT_EQ(out[j].x, c.length * float(j) / float(c.added + 1));
            EXPECT_FLOAT_EQ(out[j].y, 5);
        }
    }
    const ShapePoint single[] = {{3, 4}};
    EXPECT_EQ(inkpane::SubjoinPoints(single, 1), std::vector<ShapePoint>({{3, 4}}));
}

// Preparation used to be capped at 40 points per input point, which cut a
// stroke with long segments short; the whole stroke must come through.
TEST(UnitilyPreparationTest, LongSegmentsAreFilledInWithoutBeingCutOff)
{
    const ShapePoint stroke[] = {{0, 0}, {10000, 0}, {10000, 3000}};
    const std::vector<ShapePoint> out = inkpane::PreprocessPoints(stroke, 3);
    ASSERT_EQ(out.size(), size_t(1 + 666 + 1 + 200 + 1));
    EXPECT_EQ(out.back(), stroke[2]);
    for (size_t i = 1; i < out.size(); ++i)
        EXPECT_LE(std::hypot(out[i].x - out[i - 1].x, out[i].y - out[i - 1].y), 15.01f) << i;
}

// Points on a row `spacing` apart: the closed perimeter is 2 (n - 1) spacing,
// so the three conditions of the thinning rule can be met one at a time.
TEST(UnitilyPreparationTest, OnlyLongDenseStrokesAreThinned)
{
    struct Case
    {
        int n;
        float spacing;
        bool thinned;
    };
    const Case cases[] = {
        {75, 5, true},     // L = 740, s = 9
        {74, 5, false},    // too few points
        {75, 2, false},    // L = 296: too short
        {75, 9, true},     // L = 1332, s = 17
        {75, 9.5f, false}, // L = 1406, s = 18: already sparse
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " points " << c.spacing << " apart");
        const std::vector<ShapePoint> row = UnitilyTestRow(c.n, c.spacing);
        const std::vector<ShapePoint> out = inkpane::PreprocessPoints(row.data(), c.n);
        if (c.thinned) {
            EXPECT_LT(out.size(), row.size());
            EXPECT_EQ(out.front(), row.front());
        } else {
            EXPECT_EQ(out, row);
        }
    }
    // s = 9 keeps every 9th point (0, 9, ..., 72), then the last; the
    // 45-unit gaps get three points each, the last 10-unit gap none.
    const std::vector<ShapePoint> row = UnitilyTestRow(75, 5);
    const std::vector<ShapePoint> out = inkpane::PreprocessPoints(row.data(), 75);
    EXPECT_EQ(out.size(), size_t(9 + 8 * 3 + 1));
    EXPECT_EQ(out.back(), row.back());
}

TEST(UnitilyPreparationTest, SamplingKeepsEveryKthPointAndTheLastUnlessNIsAMultiple)
{
    const std::vector<ShapePoint> row = UnitilyTestRow(40, 1);
    struct Case
    {
        int n;
        int spacing;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {18, 5, {0, 9}},            // k = 9 divides n: the last is lost
        {19, 5, {0, 9, 18, 18}},    // k divides n - 1: the last comes twice
        {20, 14, {0, 9, 18, 19}},   // s = 14 still gives k = 9
        {25, 15, {0, 10, 20, 24}},  // s = 15 gives k = 10
        {1, 5, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " s " << c.spacing);
        std::vector<ShapePoint> expected;
        for (int i : c.kept)
            expected.push_back(row[size_t(i)]);
        EXPECT_EQ(inkpane::UniformSampling(row.data(), c.n, c.spacing), expected);
    }
}

TEST(UnitilySaveResultTest, KindsMapToTheHistoryCodes)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {inkpane::kShapeLine, 8},        {inkpane::kShapeTriangle, 1},   {inkpane::kShapeRectangle, 2},
        {inkpane::kShapeCircle, 3},      {inkpane::kShapeEllipse, 4},    {inkpane::kShapeQuadrangle, 5},
        {inkpane::kShapeCurve, 6},       {inkpane::kShapeConic, 7},      {inkpane::kShapeArrow, 9},
        {inkpane::kShapeParallelogram, -1}, {inkpane::kShapeNone, -1}, {11, -1}, {-1, -1},
    };
    for (const auto& [kind, code] : cases) {
        ShapeResult shape;
        shape.type = kind;
        EXPECT_EQ(inkpane::SaveResult(shape), code) << "kind " << kind;
    }
}

TEST(UnitilyNotificationTest, PostShapeSendsThePointsToObserversOfItsName)
{
    auto& center = inkpane::ShapeNotificationCenter::defaultCenter();
    QVariantList received;
    int calls = 0;
    const int token = center.addObserver(inkpane::kNeedDrawShapeNotification, [&](const QVariantMap& info) {
        ++calls;
        received = info.value(inkpane::kShapePointsKey).toList();
    });
    const int other = center.addObserver("SomethingElse", [&](const QVariantMap&) { calls += 100; });

    const ShapePoint points[] = {{1.5f, 2}, {3, 4.25f}};
    inkpane::PostShape(points, 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(received, QVariantList({QPointF(1.5, 2), QPointF(3, 4.25)}));

    center.removeObserver(token);
    center.removeObserver(other);
    inkpane::PostShape(points, 2);
    EXPECT_EQ(calls, 1);
}

TEST_F(UnitilyHistoryTest, AnEmptyStrokeLeavesTheHistoryAlone)
{
    EXPECT_EQ(Unitily::recogniseWithPoints({}).type, ShapeResult::kNone);
    EXPECT_EQ(history().numberInput, 0);
    EXPECT_TRUE(history().pointsSave[0].empty());
}

// The last prepared point is dropped when it repeats the one before or lies
// on an axis; the history keeps the shorter list.
TEST_F(UnitilyHistoryTest, ARepeatedOrAxisLastPointIsDropped)
{
    // From (60, 10) back to (10, 10), 10 apart: nothing is filled in.
    std::vector<ShapePoint> row = UnitilyTestRow(6, 10);
    std::reverse(row.begin(), row.end());
    struct Case
    {
        const char* name;
        ShapePoint last;
        size_t kept;
    };
    const Case cases[] = {
        {"repeat", row.back(), 6},
        {"on the y axis", {0, 10}, 6},
        {"on the x axis", {10, 0}, 6},
        {"new", {0.5f, 10}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ShapePoint> stroke = row;
        stroke.push_back(c.last);
        // In the first slot, so that no line is snapped.
        history() = RecognitionHistory{};
        Unitily::recogniseWithPoints(UnitilyTestList(stroke));
        const std::vector<ShapePoint>& kept = history().pointsSave[0];
        EXPECT_EQ(kept, std::vector<ShapePoint>(stroke.begin(), stroke.begin() + long(c.kept)));
    }
}

// A line 2.9 degrees off level, drawn from left to right.
const std::vector<ShapePoint> kUnitilyTestSlantedLine = shapestroke::polyline({{20, 100}, {220, 110}}, 10);

ShapeResult UnitilyTestRecognise(const std::vector<ShapePoint>& stroke)
{
    return Unitily::recogniseWithPoints(UnitilyTestList(stroke));
}

TEST_F(UnitilyHistoryTest, OnlyALineAfterTheFirstOfACycleIsSnappedAndRespaced)
{
    const ShapeResult first = UnitilyTestRecognise(kUnitilyTestSlantedLine);
    ASSERT_EQ(first.type, inkpane::kShapeLine);
    EXPECT_EQ(first.Output.line.start, ShapePoint({20, 100}));
    EXPECT_EQ(first.Output.line.end, ShapePoint({220, 110}));
    EXPECT_EQ(history().result[0], 8);

    const ShapeResult second = UnitilyTestRecognise(kUnitilyTestSlantedLine);
    ASSERT_EQ(second.type, inkpane::kShapeLine);
    const inkpane::ShapeLine line = second.Output.line;
    EXPECT_EQ(line.start, ShapePoint({20, 100}));
    EXPECT_EQ(line.end.y, line.start.y);
    EXPECT_EQ(history().shapeResult[1].Output.line.end, line.end);

    // The kept stroke is the snapped line, evenly divided, ending exactly at
    // its end.
    const std::vector<ShapePoint>& kept = history().pointsSave[1];
    ASSERT_GE(kept.size(), size_t(4));
    const float step = (line.end.x - line.start.x) / float(kept.size() - 1);
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].y, line.start.y) << i;
        EXPECT_NEAR(kept[i].x, line.start.x + float(i) * step, 1e-3) << i;
    }
    EXPECT_EQ(kept.back(), line.end);
    // The first stroke's points stayed as drawn.
    EXPECT_EQ(history().pointsSave[0].back(), ShapePoint({220, 110}));
}

// A 200-unit shaft, then a 30-unit barb starting 5 from its end at 45
// degrees: an arrow when the shaft is the stroke before in the cycle.
TEST_F(UnitilyHistoryTest, AfterTenStrokesTheCycleStartsAgainWithoutAPredecessor)
{
    const std::vector<ShapePoint> shaft = shapestroke::polyline({{20, 100}, {220, 100}}, 10);
    const std::vector<ShapePoint> barb = shapestroke::polyline({{220, 105}, {198.79f, 126.21f}}, 10);

    EXPECT_EQ(UnitilyTestRecognise(shaft).type, inkpane::kShapeLine);
    const ShapeResult arrow = UnitilyTestRecognise(barb);
    ASSERT_EQ(arrow.type, inkpane::kShapeArrow);
    EXPECT_EQ(arrow.Output.arrow.tip, ShapePoint({220, 100}));
    EXPECT_EQ(history().result[1], 9);

    for (int i = 2; i < 9; ++i)
        UnitilyTestRecognise(kUnitilyTestSlantedLine);
    EXPECT_EQ(UnitilyTestRecognise(shaft).type, inkpane::kShapeLine);
    EXPECT_EQ(history().result[9], 8);
    EXPECT_EQ(history().numberInput, 0);
    for (const std::vector<ShapePoint>& slot : history().pointsSave)
        EXPECT_TRUE(slot.empty());

    // Slot 0 again: the shaft of slot 9 is not its predecessor.
    EXPECT_EQ(UnitilyTestRecognise(barb).type, inkpane::kShapeLine);
}

} // namespace
