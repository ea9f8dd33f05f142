// Moves of a line stroke are queued and drawn together when the canvas is
// next needed: the pictures must be those of drawing each move at once.
#include "QVDrawViewTestSupport.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using qvdrawviewtest::makeView;
using qvdrawviewtest::Rgba;
using qvdrawviewtest::rgbaAt;

class QVDrawViewBatchTest : public qvdrawviewtest::ViewTest
{
};

// A curve across a 200 x 120 view, with pressure that varies.
void QVDrawViewBatchMoves(inkpane::QVDrawView& view, int from, int to, const std::function<void()>& afterEach)
{
    for (int i = from; i < to; ++i) {
        const double t = i * 0.03;
        view.drawingWithMoveToPoint(QPointF(100 + 80 * std::cos(t + 3.1), 60 + 40 * std::sin(t * 1.3)),
                                    0.5f + 0.4f * float(std::sin(t)));
        afterEach();
    }
}

struct QVDrawViewBatchBrush
{
    const char* name;
    std::function<void(inkpane::QVDrawView&)> set;
};

// Showing the canvas after every move draws each move on its own; reading it
// once at the end draws the whole stroke in one batch. Both give the same
// pixels, in the middle of the stroke and after its end, whether the blend
// leaves the rest of the canvas alone (normal), replaces every pixel of the
// touched rectangles (replace), or the sub line masks the stroke.
TEST_F(QVDrawViewBatchTest, AStrokeDrawnInOneBatchLooksAsOneShownMoveByMove)
{
    const QVDrawViewBatchBrush brushes[] = {
        {"normal", [](inkpane::QVDrawView&) {}},
        {"replace over a colour",
         [](inkpane::QVDrawView& view) {
             view.clearWithColor(QColor(Qt::blue), true);
             view.setBlendType(2);
             view.setOpacity(0.7f);
         }},
        {"scattered, turned and with a sub line",
         [](inkpane::QVDrawView& view) {
             view.setIsDebug(true);
             view.setDistribution(1.5f);
             view.setDistributionCount(3);
             view.setRadianTingle(0.7f);
             view.setRoundness(0.5f);
             view.setRepeatedlyRenderEnabled(true);
             view.setSlDistribution(1.0f);
         }},
    };
    for (const QVDrawViewBatchBrush& brush : brushes) {
        SCOPED_TRACE(brush.name);
        QImage middle[2];
        QImage end[2];
        for (int shownEachMove = 0; shownEachMove < 2; ++shownEachMove) {
            auto view = makeView(200, 120);
            ASSERT_TRUE(view);
            brush.set(*view);
            const auto show = [&] {
                if (shownEachMove)
                    (void)view->grab();
            };
            view->drawingWithBeginPoint(QPointF(20, 60));
            QVDrawViewBatchMoves(*view, 1, 80, show);
            middle[shownEachMove] = view->image();
            QVDrawViewBatchMoves(*view, 80, 160, show);
            view->drawingWithEndPoint(QPointF(180, 30));
            end[shownEachMove] = view->image();
        }
        EXPECT_EQ(middle[0], middle[1]);
        EXPECT_EQ(end[0], end[1]);
        EXPECT_NE(end[0], middle[0]);
    }
}

// What was queued under a setting is drawn under it: the first half of a
// stroke keeps the opacity and colour variation it was drawn with when they
// change halfway, before anything has been shown.
TEST_F(QVDrawViewBatchTest, ChangingASettingMidStrokeKeepsItForTheMovesBefore)
{
    auto view = makeView(200, 120);
    ASSERT_TRUE(view);
    view->setRenderColor(QColor(Qt::red));
    view->drawingWithBeginPoint(QPointF(20, 40), -1, -1, false);
    for (int x = 24; x <= 100; x += 4)
        view->drawingWithMoveToPoint(QPointF(x, 40), -1, -1, false);
    view->setOpacity(0.25f);
    for (int x = 104; x <= 180; x += 4)
        view->drawingWithMoveToPoint(QPointF(x, 40), -1, -1, false);
    const QImage canvas = view->image();
    const Rgba firm = rgbaAt(canvas, 60, 40);
    const Rgba light = rgbaAt(canvas, 150, 40);
    EXPECT_GT(firm[3], 200);
    EXPECT_NEAR(light[3], firm[3] / 4, 4);
    view->drawingWithEndPoint(QPointF(180, 40));
    EXPECT_EQ(rgbaAt(view->image(), 60, 40), firm);
}

// The view prepares its programs by drawing them unseen whenever the brush
// changes: the canvas stays as it was, with or without moves still queued.
TEST_F(QVDrawViewBatchTest, ChangingTheBrushLeavesTheCanvasAsItWas)
{
    QImage square(12, 12, QImage::Format_RGBA8888_Premultiplied);
    square.fill(Qt::white);
    const QVDrawViewBatchBrush changes[] = {
        {"mask",
         [&](inkpane::QVDrawView& view) {
             view.setMaskImage(square);
             view.setNeedMaskTexture(true);
         }},
        {"blend", [](inkpane::QVDrawView& view) { view.setBlendType(8); }},
        {"tip", [&](inkpane::QVDrawView& view) { view.setTextureImages({square}); }},
        {"sub line",
         [&](inkpane::QVDrawView& view) {
             view.setSlTextureImage(square);
             view.setRepeatedlyRenderEnabled(true);
         }},
    };
    const auto halfStroke = [](inkpane::QVDrawView& view) {
        view.clearWithColor(QColor(0, 90, 200), true);
        view.drawingWithBeginPoint(QPointF(20, 60), -1, -1, false);
        QVDrawViewBatchMoves(view, 1, 60, [] {});
    };
    for (const QVDrawViewBatchBrush& change : changes) {
        SCOPED_TRACE(change.name);
        auto unchanged = makeView(200, 120);
        auto changed = makeView(200, 120);
        ASSERT_TRUE(unchanged && changed);
        halfStroke(*unchanged);
        halfStroke(*changed);
        change.set(*changed);
        const QImage queued = unchanged->image();
        EXPECT_EQ(changed->image(), queued);
        changed->drawingWithEndPoint(QPointF(180, 30));
        const QImage ended = changed->image();
        change.set(*changed);
        EXPECT_EQ(changed->image(), ended);
    }
}

// Every way of reading the canvas sees the moves made so far, shown or not.
TEST_F(QVDrawViewBatchTest, EveryReadSeesTheQueuedMoves)
{
    const std::function<Rgba(inkpane::QVDrawView&)> reads[] = {
        [](inkpane::QVDrawView& view) { return rgbaAt(view.image(), 100, 60); },
        [](inkpane::QVDrawView& view) { return rgbaAt(view.imageWithRect(QRectF(90, 50, 20, 20)), 10, 10); },
        [](inkpane::QVDrawView& view) {
            uchar pixel[4] = {};
            view.readDataInBufferRect(pixel, QRectF(100, 59, 1, 1));
            return Rgba{pixel[0], pixel[1], pixel[2], pixel[3]};
        },
        [](inkpane::QVDrawView& view) { return rgbaAt(view.grab().toImage(), 100, 60); },
        [](inkpane::QVDrawView& view) {
            view.setAutoMark(true);
            view.markAction();
            return rgbaAt(view.currentImage(), 100, 60);
        },
    };
    for (const auto& read : reads) {
        auto view = makeView(200, 120);
        ASSERT_TRUE(view);
        view->drawingWithBeginPoint(QPointF(60, 60), -1, -1, false);
        for (int x = 64; x <= 140; x += 4)
            view->drawingWithMoveToPoint(QPointF(x, 60), -1, -1, false);
        EXPECT_GT(read(*view)[3], 200) << "read " << (&read - reads);
    }
}

} // namespace
