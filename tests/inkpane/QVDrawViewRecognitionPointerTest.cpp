#include "QVDrawViewInputFixture.h"

#include "ShapeStrokeGenerators.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

using drawviewtest::inkedPixels;
using inkpane::ShapePoint;
using inkpane::ShapeResult;

namespace {

// Shapes drawn by hand through the X server in recognition mode. The view's
// buffer is twice its frame, and the recognition scale is 1, so a shape's
// record is in buffer pixels and shows at half its coordinates.
class QVDrawViewRecognitionPointerTest : public drawviewtest::PointerTest
{
protected:
    void SetUp() override
    {
        PointerTest::SetUp();
        if (IsSkipped())
            return;
        DRAWVIEW_REQUIRE(*m_window);
        view().setRenderColor(QColor(0, 0, 255));
        view().setRadius(3);
        view().setEnableRecogition(true);
        inkpane::recognitionHistory() = inkpane::RecognitionHistory{};
    }
    void TearDown() override { inkpane::recognitionHistory() = inkpane::RecognitionHistory{}; }

    inkpane::QVDrawView& view() { return m_window->view(); }

    // Draws a stroke through `points` (view points) and answers what the
    // recogniser made of it, which it has done before the stroke's end is
    // reported.
    ShapeResult stroke(const std::vector<QPointF>& points)
    {
        const int32_t slot = inkpane::recognitionHistory().numberInput;
        const int ends = m_window->recorder.count("didEnd");
        press(points.front());
        for (size_t i = 1; i < points.size(); ++i)
            moveTo(points[i]);
        vdtest::SyntheticInput::release();
        EXPECT_TRUE(vdtest::waitUntil([&] { return m_window->recorder.count("didEnd") > ends; }));
        return inkpane::recognitionHistory().shapeResult[size_t(slot)];
    }

    // What the view shows, one pixel per view point.
    QImage shown() { return view().grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // Blue ink shows within `half` view pixels of a buffer point.
    static bool inkShownAt(const QImage& shown, ShapePoint bufferPoint, int half = 2)
    {
        const QPoint p = QPointF(bufferPoint.x / 2, bufferPoint.y / 2).toPoint();
        for (int y = p.y() - half; y <= p.y() + half; ++y)
            for (int x = p.x() - half; x <= p.x() + half; ++x)
                if (shown.valid(x, y) && shown.pixelColor(x, y).blue() > shown.pixelColor(x, y).red() + 60)
                    return true;
        return false;
    }

    static ShapePoint between(ShapePoint a, ShapePoint b, float t)
    {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }

    // The points of the hand's stroke that lie more than 8 buffer pixels off
    // the clean outline (`distance` answers a buffer point's distance from
    // it) show no ink; answers how many there were.
    static int expectNoInkOffOutline(const QImage& shown, const std::vector<QPointF>& path,
                                     const std::function<float(ShapePoint)>& distance)
    {
        int off = 0;
        for (const QPointF& p : path) {
            const ShapePoint buffer{float(2 * p.x()), float(2 * p.y())};
            if (distance(buffer) <= 8)
                continue;
            ++off;
            EXPECT_FALSE(inkShownAt(shown, buffer, 1)) << "rough point " << p.x() << ", " << p.y();
        }
        return off;
    }
};

float QVDrawViewRecognitionPointerSegmentDistance(ShapePoint p, ShapePoint a, ShapePoint b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

std::vector<QPointF> QVDrawViewRecognitionPointerPath(const std::vector<ShapePoint>& points)
{
    std::vector<QPointF> path;
    for (const ShapePoint& p : points)
        path.push_back(QPointF(p.x, p.y));
    return path;
}

TEST_F(QVDrawViewRecognitionPointerTest, ARoughCircleBecomesARoundOne)
{
    DRAWVIEW_REQUIRE(*m_window);
    // Radius 50 around (100, 75), bulging out and in by 5 four times around,
    // in 48 steps: fewer than 75 points, so the recogniser does not thin them.
    std::vector<QPointF> path;
    for (int i = 0; i <= 48; ++i) {
        const double t = 2 * std::numbers::pi * i / 48;
        const double r = 50 + 5 * std::sin(4 * t);
        path.push_back(QPointF(100 + r * std::cos(t), 75 + r * std::sin(t)));
    }
    const ShapeResult circle = stroke(path);
    ASSERT_EQ(circle.type, inkpane::kShapeCircle);
    const ShapePoint c = circle.Output.circle.center;
    const float radius = float(circle.Output.circle.radius);
    EXPECT_NEAR(c.x, 200, 8);
    EXPECT_NEAR(c.y, 150, 8);
    EXPECT_NEAR(radius, 100, 10); // between the dips and the bulges

    const QImage screen = shown();
    for (int degrees = 0; degrees < 360; degrees += 30) {
        const double t = degrees * std::numbers::pi / 180;
        const ShapePoint onCircle{float(c.x + radius * std::cos(t)), float(c.y + radius * std::sin(t))};
        EXPECT_TRUE(inkShownAt(screen, onCircle)) << degrees << " degrees";
    }
    const int off = expectNoInkOffOutline(screen, path, [&](ShapePoint p) {
        return std::abs(std::hypot(p.x - c.x, p.y - c.y) - radius);
    });
    EXPECT_GE(off, 8);
    EXPECT_FALSE(inkShownAt(screen, c, 20));
}

TEST_F(QVDrawViewRecognitionPointerTest, ARoughRectangleBecomesAStraightOne)
{
    DRAWVIEW_REQUIRE(*m_window);
    // Its top bows up by 6 in the middle, its right side out by 6; fewer
    // than 75 points, so the recogniser does not thin them.
    const std::vector<ShapePoint> corners = {
        {40, 30}, {100, 24}, {160, 30}, {166, 75}, {160, 120}, {40, 120}, {40, 30}};
    const std::vector<QPointF> path = QVDrawViewRecognitionPointerPath(shapestroke::polyline(corners, 10));
    const ShapeResult rectangle = stroke(path);
    ASSERT_EQ(rectangle.type, inkpane::kShapeRectangle);

    const QImage screen = shown();
    const auto& clean = rectangle.Output.rectangle.points;
    for (size_t i = 0; i < 4; ++i) {
        const ShapePoint a = clean[i];
        const ShapePoint b = clean[(i + 1) % 4];
        EXPECT_TRUE(a.x == b.x || a.y == b.y) << "side " << i << " lies on an axis";
        for (const float t : {0.1f, 0.5f, 0.9f})
            EXPECT_TRUE(inkShownAt(screen, between(a, b, t))) << "side " << i << " at " << t;
    }
    // The bows set the clean outline; the hand's sides beside them lie inside it.
    const int off = expectNoInkOffOutline(screen, path, [&](ShapePoint p) {
        float nearest = std::numeric_limits<float>::max();
        for (size_t i = 0; i < 4; ++i)
            nearest = std::min(nearest, QVDrawViewRecognitionPointerSegmentDistance(p, clean[i], clean[(i + 1) % 4]));
        return nearest;
    });
    EXPECT_GE(off, 2);
    EXPECT_FALSE(inkShownAt(screen, {200, 150}, 30));
}

TEST_F(QVDrawViewRecognitionPointerTest, AShaftAndABarbBecomeAnArrow)
{
    DRAWVIEW_REQUIRE(*m_window);
    const ShapeResult shaft =
        stroke(QVDrawViewRecognitionPointerPath(shapestroke::polyline({{20, 75}, {170, 75}}, 6)));
    ASSERT_EQ(shaft.type, inkpane::kShapeLine);
    // A barb of 17 at 45 degrees, starting 3 below the shaft's end.
    const ShapeResult arrow =
        stroke(QVDrawViewRecognitionPointerPath(shapestroke::polyline({{170, 78}, {158, 90}}, 3)));
    ASSERT_EQ(arrow.type, inkpane::kShapeArrow);

    const inkpane::ShapeArrow& a = arrow.Output.arrow;
    EXPECT_NEAR(a.tip.x, 340, 2);
    EXPECT_NEAR(a.tip.y, 150, 2);
    const QImage screen = shown();
    EXPECT_TRUE(inkShownAt(screen, between(a.tail, a.tip, 0.5f)));
    // Both wings, also the one on the side the hand never drew.
    for (const ShapePoint wing : {a.wing1, a.wing2}) {
        EXPECT_TRUE(inkShownAt(screen, wing)) << wing.x << ", " << wing.y;
        EXPECT_TRUE(inkShownAt(screen, between(a.tip, wing, 0.5f))) << wing.x << ", " << wing.y;
    }
    EXPECT_FALSE(inkShownAt(screen, {316, 180}, 1)) << "the barb's end";
}

TEST_F(QVDrawViewRecognitionPointerTest, AQuadrangleIsNotDrawnByDefaultAndTheStrokeDisappears)
{
    DRAWVIEW_REQUIRE(*m_window);
    const std::vector<ShapePoint> corners = {{30, 30}, {170, 50}, {120, 125}, {50, 110}, {30, 30}};
    const ShapeResult quadrangle = stroke(QVDrawViewRecognitionPointerPath(shapestroke::polyline(corners, 10)));
    EXPECT_EQ(quadrangle.type, inkpane::kShapeQuadrangle);

    EXPECT_EQ(inkedPixels(view().image(), QRect(0, 0, 400, 300)), 0);
    const QImage screen = shown();
    for (const ShapePoint& corner : corners)
        EXPECT_FALSE(inkShownAt(screen, {corner.x * 2, corner.y * 2}));
    EXPECT_FALSE(inkShownAt(screen, {200, 80}));
}

} // namespace
