#include "QVDrawViewInputFixture.h"

#include "inkpane/Unitily.h"

#include "ShapeStrokeGenerators.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using drawviewtest::inkedPixels;
using drawviewtest::Window;
using inkpane::QVDrawView;
using inkpane::ShapePoint;
using inkpane::ShapeResult;

namespace {

// Whether any pixel within `half` of `point` (buffer pixels) is inked.
bool QVDrawViewRecognitionInkNear(const QImage& canvas, QPointF point, int half = 2)
{
    const QPoint p = point.toPoint();
    return inkedPixels(canvas, QRect(p - QPoint(half, half), p + QPoint(half, half))) > 0;
}

QPointF QVDrawViewRecognitionOnCircle(QPointF center, double radius, double degrees)
{
    const double t = degrees * std::numbers::pi / 180;
    return center + QPointF(radius * std::cos(t), radius * std::sin(t));
}

class QVDrawViewRecognitionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DRAWVIEW_REQUIRE(m_window);
        view().setRenderColor(QColor(0, 0, 200));
        view().setRadius(3);
        inkpane::recognitionHistory() = inkpane::RecognitionHistory{};
    }
    void TearDown() override { inkpane::recognitionHistory() = inkpane::RecognitionHistory{}; }

    QVDrawView& view() { return m_window.view(); }
    int ink() { return inkedPixels(view().image(), QRect(0, 0, 240, 240)); }

    Window m_window{QPoint(60, 60), QSize(240, 240), QSize(240, 240)};
};

TEST_F(QVDrawViewRecognitionTest, ACircleIsARingOfStampsScaledByTheRecognitionScale)
{
    ShapeResult circle;
    circle.type = inkpane::kShapeCircle;
    circle.Output.circle = {{60, 60}, 40};
    view().setRecogPointScale(1.5f);

    ASSERT_TRUE(view().drawShape(circle));
    const QImage canvas = view().image();
    const QPointF center(90, 90);
    for (double degrees = 0; degrees < 360; degrees += 22.5) {
        SCOPED_TRACE(degrees);
        EXPECT_TRUE(QVDrawViewRecognitionInkNear(canvas, QVDrawViewRecognitionOnCircle(center, 60, degrees)));
        // The unscaled radius and the inside stay clean.
        EXPECT_FALSE(QVDrawViewRecognitionInkNear(canvas, QVDrawViewRecognitionOnCircle(center, 40, degrees)));
        EXPECT_FALSE(QVDrawViewRecognitionInkNear(canvas, QVDrawViewRecognitionOnCircle(center, 70, degrees)));
    }
    EXPECT_FALSE(QVDrawViewRecognitionInkNear(canvas, center, 20));
}

TEST_F(QVDrawViewRecognitionTest, OnlyKindsSwitchedOnInShapesMarkAreDrawn)
{
    struct Case
    {
        const char* name;
        int32_t type;
        int mark;
        bool drawn;
    };
    const Case cases[] = {
        {"quadrangle by default", inkpane::kShapeQuadrangle, 799, false},
        {"curve by default", inkpane::kShapeCurve, 799, false},
        {"quadrangle switched on", inkpane::kShapeQuadrangle, 0x40, true},
        {"curve switched on", inkpane::kShapeCurve, 0x20, true},
        {"circle switched off", inkpane::kShapeCircle, 799 & ~0x4, false},
        {"circle alone", inkpane::kShapeCircle, 0x4, true},
        {"parallelogram", inkpane::kShapeParallelogram, 0x200, true},
        {"parallelogram switched off", inkpane::kShapeParallelogram, 799 & ~0x200, false},
        {"conic, never drawn", inkpane::kShapeConic, 0xFFFF, false},
        {"nothing recognised", inkpane::kShapeNone, 0xFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view().clear();
        ShapeResult shape;
        shape.type = c.type;
        shape.Output.polygon.points = {ShapePoint{40, 40}, {200, 40}, {200, 200}, {40, 200}};
        shape.Output.curve.points = {{40, 40}, {120, 200}, {200, 40}};
        shape.Output.circle = {{120, 120}, 50};
        view().setShapesMark(c.mark);

        EXPECT_EQ(view().drawShape(shape), c.drawn);
        EXPECT_EQ(ink() > 0, c.drawn);
    }
}

TEST_F(QVDrawViewRecognitionTest, AnArrowIsItsShaftAndBothWings)
{
    ShapeResult arrow;
    arrow.type = inkpane::kShapeArrow;
    arrow.Output.arrow = {{20, 120}, {200, 120}, {180, 100}, {180, 140}};
    ASSERT_TRUE(view().drawShape(arrow));
    const QImage canvas = view().image();
    for (const QPointF p : {QPointF(60, 120), QPointF(150, 120), QPointF(190, 110), QPointF(190, 130)})
        EXPECT_TRUE(QVDrawViewRecognitionInkNear(canvas, p)) << p.x() << ", " << p.y();
    // The segments are separate: nothing closes the last wing back to the tail.
    EXPECT_FALSE(QVDrawViewRecognitionInkNear(canvas, QPointF(100, 130)));
}

TEST_F(QVDrawViewRecognitionTest, FreeingAShapeLetsOnlyACurvesPointsGo)
{
    ShapeResult shape;
    shape.Output.curve.points = {{1, 2}, {3, 4}};
    shape.type = inkpane::kShapeLine;
    view().freeShapeMemory(shape);
    EXPECT_EQ(shape.Output.curve.count(), 2);
    shape.type = inkpane::kShapeCurve;
    view().freeShapeMemory(shape);
    EXPECT_EQ(shape.Output.curve.count(), 0);
}

// A rough circle drawn in recognition mode is replaced by a clean one, and
// the replacement is an undo step of its own.
TEST_F(QVDrawViewRecognitionTest, ARecognisedStrokeIsReplacedByItsShapeAndMarked)
{
    view().setAutoMark(true);
    view().markAction();
    view().resetUndoManager();
    view().setEnableRecogition(true);

    std::vector<ShapePoint> rough = shapestroke::circle({120, 120}, 70, 60);
    shapestroke::shake(rough, 1.5f);
    view().drawingWithBeginPoint(QPointF(rough[0].x, rough[0].y));
    for (size_t i = 1; i + 1 < rough.size(); ++i)
        view().drawingWithMoveToPoint(QPointF(rough[i].x, rough[i].y));
    view().drawingWithEndPoint(QPointF(rough.back().x, rough.back().y));

    EXPECT_EQ(inkpane::recognitionHistory().shapeResult[0].type, inkpane::kShapeCircle);
    const QImage canvas = view().image();
    EXPECT_GT(inkedPixels(canvas, QRect(0, 0, 240, 240)), 0);
    EXPECT_FALSE(QVDrawViewRecognitionInkNear(canvas, QPointF(120, 120), 40));
    EXPECT_EQ(m_window.recorder.count("didEnd"), 1);
    ASSERT_TRUE(view().canUndo());
    view().undo();
    EXPECT_EQ(ink(), 0);
}

} // namespace
