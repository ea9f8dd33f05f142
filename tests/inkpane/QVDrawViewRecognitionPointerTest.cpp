#include "QVDrawViewInputFixture.h"

#include "ShapeStrokeGenerators.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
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
    // recogniser made of it.
    ShapeResult stroke(const std::vector<QPointF>& points)
    {
        const int32_t slot = inkpane::recognitionHistory().numberInput;
        const int ends = m_window->recorder.count("didEnd");
        press(points.front());
        for (size_t i = 1; i < points.size(); ++i)
            moveTo(points[i]);
        vdtest::SyntheticInput::release();
        EXPECT_TRUE(vdtest::waitUntil([&] { return m_window->recorder.count("didEnd") > ends; }));
        vdtest::spin(100);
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
                if (shown.valid(x, y) && shown.pixelColor(x, y).blue() > shown.pixelColor(x, y).red() + 120)
                    return true;
        return false;
    }

    static ShapePoint between(ShapePoint a, ShapePoint b, float t)
    {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
};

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
    // Radius 50 around (100, 75), bulging in and out by 6 five times around.
    std::vector<QPointF> path;
    std::vector<ShapePoint> offOutline; // buffer points of the bulges' tops
    for (int i = 0; i <= 60; ++i) {
        const double t = 2 * std::numbers::pi * i / 60;
        const double r = 50 + 6 * std::sin(5 * t);
        path.push_back(QPointF(100 + r * std::cos(t), 75 + r * std::sin(t)));
        if (i % 12 == 3 && i < 60)
            offOutline.push_back({float(2 * path.back().x()), float(2 * path.back().y())});
    }
    const ShapeResult circle = stroke(path);
    ASSERT_EQ(circle.type, inkpane::kShapeCircle);
    const ShapePoint c = circle.Output.circle.center;
    const float radius = float(circle.Output.circle.radius);
    EXPECT_NEAR(c.x, 200, 8);
    EXPECT_NEAR(c.y, 150, 8);
    EXPECT_NEAR(radius, 100, 8);

    const QImage screen = shown();
    for (int degrees = 0; degrees < 360; degrees += 30) {
        const double t = degrees * std::numbers::pi / 180;
        const ShapePoint onCircle{float(c.x + radius * std::cos(t)), float(c.y + radius * std::sin(t))};
        EXPECT_TRUE(inkShownAt(screen, onCircle)) << degrees << " degrees";
    }
    for (const ShapePoint& p : offOutline)
        EXPECT_FALSE(inkShownAt(screen, p, 1)) << p.x << ", " << p.y;
    EXPECT_FALSE(inkShownAt(screen, c, 20));
}

TEST_F(QVDrawViewRecognitionPointerTest, ARoughRectangleBecomesAStraightOne)
{
    DRAWVIEW_REQUIRE(*m_window);
    // Its top bows up by 6 in the middle, its right side out by 6.
    const std::vector<ShapePoint> corners = {
        {40, 30}, {100, 24}, {160, 30}, {166, 75}, {160, 120}, {40, 120}, {40, 30}};
    const ShapeResult rectangle = stroke(QVDrawViewRecognitionPointerPath(shapestroke::polyline(corners, 6)));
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
    EXPECT_FALSE(inkShownAt(screen, {200, 48}, 1)) << "the top's bow";
    EXPECT_FALSE(inkShownAt(screen, {332, 150}, 1)) << "the right side's bow";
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
    const std::vector<ShapePoint> corners = {{40, 30}, {170, 45}, {140, 125}, {30, 100}, {40, 30}};
    const ShapeResult quadrangle = stroke(QVDrawViewRecognitionPointerPath(shapestroke::polyline(corners, 6)));
    EXPECT_EQ(quadrangle.type, inkpane::kShapeQuadrangle);

    EXPECT_EQ(inkedPixels(view().image(), QRect(0, 0, 400, 300)), 0);
    const QImage screen = shown();
    for (const ShapePoint& corner : corners)
        EXPECT_FALSE(inkShownAt(screen, {corner.x * 2, corner.y * 2}));
    EXPECT_FALSE(inkShownAt(screen, {210, 75}));
}

} // namespace
