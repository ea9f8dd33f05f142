#include "QVDrawViewTestSupport.h"

#include "support/Widgets.h"

#include <QPaintEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qvdrawviewtest::largestDifference;
using qvdrawviewtest::Rgba;

class QVDrawViewLayersTest : public qvdrawviewtest::ViewTest
{
};

// A view that notes the areas it is asked to paint.
class QVDrawViewLayersPaintedView : public inkpane::QVDrawView
{
public:
    explicit QVDrawViewLayersPaintedView(QWidget* parent) : QVDrawView(parent) {}

    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        painted += event->region();
        QVDrawView::paintEvent(event);
    }
};

struct QVDrawViewLayersClear
{
    const char* name;
    QColor color;
    Rgba canvas;
};

// Colours are taken as premultiplied RGBA.
TEST_F(QVDrawViewLayersTest, ClearingWithAColourFillsTheCanvas)
{
    auto view = qvdrawviewtest::makeView(40, 30);
    ASSERT_TRUE(view);
    const QVDrawViewLayersClear cases[] = {
        {"opaque grey", QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f), {128, 128, 128, 255}},
        {"half-transparent colour", QColor::fromRgbF(0.25f, 0.5f, 0.0f, 0.5f), {64, 128, 0, 128}},
        {"no colour", QColor(), {0, 0, 0, 0}},
    };
    for (const QVDrawViewLayersClear& c : cases) {
        SCOPED_TRACE(c.name);
        view->clearWithColor(c.color, true);
        EXPECT_LE(largestDifference(view->image(), c.canvas), 1);
    }
    view->clearWithColor(QColor(Qt::white), true);
    view->clear();
    EXPECT_EQ(largestDifference(view->image(), Rgba{0, 0, 0, 0}), 0);
}

// A clear that does not flush still asks for the whole view to be shown
// again.
TEST_F(QVDrawViewLayersTest, ClearingOfflineStillRedisplaysTheWholeView)
{
    vdtest::HostWindow host(QPoint(80, 80), QSize(120, 90));
    std::unique_ptr<QVDrawViewLayersPaintedView> view(
        inkpane::QVDrawView::create<QVDrawViewLayersPaintedView>(QRect(0, 0, 120, 90), &host));
    ASSERT_TRUE(view);
    ASSERT_TRUE(vdtest::showPassive(&host));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !view->painted.isEmpty(); }));

    view->painted = QRegion();
    view->clearWithColor(QColor(0, 0, 255), false);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !view->painted.isEmpty(); }));
    EXPECT_EQ(view->painted, QRegion(view->rect()));
    EXPECT_LE(largestDifference(view->grab().toImage(), Rgba{0, 0, 255, 255}), 1);
}

// Each recomposed segment is shown again where it lies in view points: at
// half scale, in half the buffer rectangle. Offline segments are not shown.
TEST_F(QVDrawViewLayersTest, ComposingRedisplaysTheTouchedAreaInViewPoints)
{
    vdtest::HostWindow host(QPoint(80, 80), QSize(200, 150));
    std::unique_ptr<QVDrawViewLayersPaintedView> view(
        inkpane::QVDrawView::create<QVDrawViewLayersPaintedView>(QRect(0, 0, 400, 300), &host));
    ASSERT_TRUE(view);
    view->setFrame(QRect(0, 0, 200, 150));
    view->setRadius(10.0f);
    ASSERT_TRUE(vdtest::showPassive(&host));
    ASSERT_TRUE(vdtest::waitUntil([&] { return !view->painted.isEmpty(); }));

    view->drawingWithBeginPoint(QPointF(20, 20), 1.0f);
    view->drawingWithMoveToPoint(QPointF(50, 20), 1.0f, -1.0f, false);
    vdtest::spin(100);
    view->painted = QRegion();
    view->drawingWithMoveToPoint(QPointF(80, 20), 1.0f, -1.0f, false);
    vdtest::spin(100);
    EXPECT_TRUE(view->painted.isEmpty());

    view->drawingWithMoveToPoint(QPointF(110, 20), 1.0f);
    ASSERT_TRUE(vdtest::waitUntil([&] { return !view->painted.isEmpty(); }));
    // The segment's stamps, 10 buffer pixels wide along buffer y = 40, lie
    // within 5 view points of y = 20 and between the segment's ends.
    const QRect shown = view->painted.boundingRect();
    EXPECT_TRUE(QRect(35, 14, 80, 12).contains(shown))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    view->drawingWithEndPoint(QPointF(110, 20), 1.0f);
}

struct QVDrawViewLayersSnapshot
{
    const char* name;
    bool recognition;
    bool autoMark;
    bool snapshot;
};

// After a clear the view holds the canvas as its current snapshot when it
// marks steps itself or recognises shapes, and none otherwise.
TEST_F(QVDrawViewLayersTest, AClearKeepsASnapshotOnlyWhereOneIsNeeded)
{
    const QVDrawViewLayersSnapshot cases[] = {
        {"plain", false, false, false},
        {"recognition", true, false, true},
        {"automatic marks", false, true, true},
    };
    for (const QVDrawViewLayersSnapshot& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = qvdrawviewtest::makeView(32, 16);
        ASSERT_TRUE(view);
        view->setEnableRecogition(c.recognition);
        view->setAutoMark(c.autoMark);
        view->clearWithColor(QColor(0, 255, 0), true);
        EXPECT_EQ(!view->curImageData().isEmpty(), c.snapshot);
        if (c.snapshot) {
            EXPECT_EQ(view->curImageData().left(4), QByteArray("\x00\xff\x00\xff", 4));
        }
    }
}

// With automatic marks every clear records an undo step: a clear is an edit.
TEST_F(QVDrawViewLayersTest, AClearIsAnUndoStepWhenTheViewMarksItself)
{
    auto view = qvdrawviewtest::makeView(32, 32);
    ASSERT_TRUE(view);
    view->setAutoMark(true);
    view->drawingWithBeginPoint(QPointF(4, 4), 1.0f);
    view->drawingWithMoveToPoint(QPointF(16, 16), 1.0f);
    view->drawingWithEndPoint(QPointF(28, 28), 1.0f);
    ASSERT_TRUE(view->canUndo());
    view->undo();
    ASSERT_FALSE(view->canUndo());

    view->clear();
    EXPECT_TRUE(view->canUndo());
    EXPECT_FALSE(view->canRedo());
}

// A stroke's layers are cleared after it. Taken back, a stroke that curls
// around the canvas must not come back where a later stroke crossing its
// path is composed: the later stroke looks as it does on a canvas that never
// had the first, with the plain line or a sub line.
TEST_F(QVDrawViewLayersTest, AStrokeTakenBackLeavesNothingUnderTheNextStroke)
{
    const auto drawCurl = [](inkpane::QVDrawView& view) {
        view.drawingWithBeginPoint(QPointF(150, 60), 1.0f);
        for (int i = 1; i < 60; ++i) {
            const double t = i * 0.09;
            view.drawingWithMoveToPoint(QPointF(90 + 60 * std::cos(t), 60 + 45 * std::sin(t)), 1.0f);
        }
        view.drawingWithEndPoint(QPointF(92, 105), 1.0f);
    };
    const auto drawCrossing = [](inkpane::QVDrawView& view) {
        view.drawingWithBeginPoint(QPointF(20, 10), 1.0f);
        for (int y = 14; y < 110; y += 4)
            view.drawingWithMoveToPoint(QPointF(20 + y / 4.0, y), 1.0f);
        view.drawingWithEndPoint(QPointF(48, 112), 1.0f);
    };
    for (const bool subLine : {false, true}) {
        SCOPED_TRACE(subLine ? "with a sub line" : "plain line");
        QImage pictures[2];
        for (const bool curledFirst : {false, true}) {
            auto view = qvdrawviewtest::makeView(180, 120);
            ASSERT_TRUE(view);
            view->setAutoMark(true);
            view->setIsDebug(true);
            view->setRadius(10.0f);
            view->setRepeatedlyRenderEnabled(subLine);
            if (curledFirst) {
                drawCurl(*view);
                ASSERT_GT(largestDifference(view->image(), Rgba{0, 0, 0, 0}), 100);
                view->undo();
                ASSERT_EQ(largestDifference(view->image(), Rgba{0, 0, 0, 0}), 0);
            }
            drawCrossing(*view);
            pictures[curledFirst] = view->image();
        }
        EXPECT_EQ(pictures[1], pictures[0]);
    }
}

// Resetting a rectangle shows the canvas as it was before the stroke there,
// and leaves the blend type alone.
TEST_F(QVDrawViewLayersTest, ResettingARectangleTakesTheStrokeInProgressOut)
{
    auto view = qvdrawviewtest::makeView(64, 64);
    ASSERT_TRUE(view);
    view->setBlendType(8);
    view->setRenderColor(QColor(Qt::black));
    view->setRadius(12.0f);
    view->clearWithColor(QColor(Qt::white), true);
    view->drawingWithBeginPoint(QPointF(8, 32), 1.0f);
    for (int x = 12; x <= 56; x += 4)
        view->drawingWithMoveToPoint(QPointF(x, 32), 1.0f);
    ASSERT_GT(largestDifference(view->image(), Rgba{255, 255, 255, 255}), 100);

    view->resetWithRenderRect(QRectF(0, 0, 64, 64));
    EXPECT_LE(largestDifference(view->image(), Rgba{255, 255, 255, 255}), 1);
    EXPECT_EQ(view->blendType(), 8);
}

} // namespace
