// The view paints the canvas from a copy in memory that reads back only what
// changed since the last paint: every way of changing the canvas must show
// in the next paint.
#include "QVDrawViewTestSupport.h"

#include "view/CanvasMirror.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using inkpane::CanvasMirror;
using qvdrawviewtest::makeView;

// A canvas held top-down, read back as the context reads it: bottom row first.
struct CanvasMirrorSource
{
    QImage canvas;
    std::vector<QRect> reads;

    CanvasMirror::Reader reader()
    {
        return [this](uchar* pixels, const QRect& rect) {
            reads.push_back(rect);
            for (int row = 0; row < rect.height(); ++row)
                std::memcpy(pixels + 4 * qsizetype(rect.width()) * row,
                            canvas.constScanLine(rect.bottom() - row) + 4 * rect.left(), 4 * size_t(rect.width()));
        };
    }
};

TEST(CanvasMirrorTest, ReadsBackWhatChangedAndNothingElse)
{
    CanvasMirrorSource source{QImage(64, 48, QImage::Format_RGBA8888_Premultiplied), {}};
    source.canvas.fill(QColor(10, 20, 30));
    CanvasMirror mirror(source.canvas.size());
    EXPECT_EQ(mirror.image(source.reader()), source.canvas);
    EXPECT_EQ(source.reads, (std::vector<QRect>{QRect(0, 0, 64, 48)}));

    // All of a canvas many bands high: still one read.
    CanvasMirrorSource tall{QImage(20, 150, QImage::Format_RGBA8888_Premultiplied), {}};
    tall.canvas.fill(QColor(40, 50, 60));
    CanvasMirror tallMirror(tall.canvas.size());
    EXPECT_EQ(tallMirror.image(tall.reader()), tall.canvas);
    EXPECT_EQ(tall.reads, (std::vector<QRect>{QRect(0, 0, 20, 150)}));

    // Unchanged: nothing to read.
    source.reads.clear();
    EXPECT_EQ(mirror.image(source.reader()), source.canvas);
    EXPECT_TRUE(source.reads.empty());

    // A change at a fractional rectangle near the corner, marked.
    QPainter(&source.canvas).fillRect(QRectF(50.5, 2.25, 20, 6), QColor(200, 0, 0));
    mirror.markChanged(QRectF(50.5, 2.25, 20, 6));
    source.reads.clear();
    EXPECT_EQ(mirror.image(source.reader()), source.canvas);
    ASSERT_EQ(source.reads.size(), 1u);
    EXPECT_EQ(source.reads[0], QRect(49, 1, 15, 9));

    // Many scattered changes: a few reads, not one for each.
    source.reads.clear();
    for (int i = 0; i < 40; ++i) {
        const QRectF spot(1 + (i * 7) % 60, 1 + (i * 5) % 44, 2, 2);
        QPainter(&source.canvas).fillRect(spot, QColor(0, 4 * i, 0));
        mirror.markChanged(spot);
    }
    EXPECT_EQ(mirror.image(source.reader()), source.canvas);
    EXPECT_LE(source.reads.size(), 4u);
}

// A stroke around the canvas changes many small parts along its edges: those
// are read, and little of the middle.
TEST(CanvasMirrorTest, ChangesFarApartAreReadApart)
{
    CanvasMirrorSource source{QImage(400, 300, QImage::Format_RGBA8888_Premultiplied), {}};
    source.canvas.fill(QColor(10, 20, 30));
    CanvasMirror mirror(source.canvas.size());
    mirror.image(source.reader());
    std::vector<QRectF> ring;
    for (int x = 10; x < 390; x += 10)
        ring.insert(ring.end(), {QRectF(x, 10, 10, 10), QRectF(x, 280, 10, 10)});
    for (int y = 20; y < 280; y += 10)
        ring.insert(ring.end(), {QRectF(10, y, 10, 10), QRectF(380, y, 10, 10)});
    for (const QRectF& part : ring) {
        QPainter(&source.canvas).fillRect(part, QColor(200, 100, 0));
        mirror.markChanged(part);
    }
    source.reads.clear();
    EXPECT_EQ(mirror.image(source.reader()), source.canvas);
    qint64 read = 0;
    for (const QRect& rect : source.reads)
        read += qint64(rect.width()) * rect.height();
    EXPECT_LT(read, 382 * 282 / 2);
    EXPECT_LT(source.reads.size(), 30u);
}

class QVDrawViewPaintTest : public qvdrawviewtest::ViewTest
{
};

// A paint shows the canvas over the view's background, and the view's image
// is the canvas, both from the copy in memory: the canvas itself is read for
// the comparison.
void QVDrawViewPaintExpectShown(inkpane::QVDrawView& view)
{
    const QImage canvas = view.imageWithRect(QRectF(view.rect()));
    EXPECT_EQ(view.image(), canvas);
    const QImage shown = view.grab().toImage();
    QImage expected(shown.size(), shown.format());
    expected.fill(view.palette().color(view.backgroundRole()));
    QPainter(&expected).drawImage(0, 0, canvas);
    EXPECT_EQ(shown, expected);
}

void QVDrawViewPaintStroke(inkpane::QVDrawView& view, double y, const std::function<void()>& afterMove)
{
    view.drawingWithBeginPoint(QPointF(20, y));
    for (int i = 1; i < 40; ++i) {
        view.drawingWithMoveToPoint(QPointF(20 + 4 * i, y + 15 * std::sin(i * 0.2)));
        afterMove();
    }
    view.drawingWithEndPoint(QPointF(180, y));
}

TEST_F(QVDrawViewPaintTest, EveryChangeOfTheCanvasShowsInTheNextPaint)
{
    auto view = makeView(200, 120);
    ASSERT_TRUE(view);
    view->setAutoMark(true);
    view->setMarkTimeInterval(0);
    view->clearWithColor(QColor(230, 220, 40), true);
    view->setRenderColor(QColor(20, 40, 200));
    QVDrawViewPaintExpectShown(*view);

    QImage picture(30, 20, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(QColor(250, 0, 120));
    const struct
    {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a stroke, shown as it goes",
         [&] { QVDrawViewPaintStroke(*view, 40, [&] { QVDrawViewPaintExpectShown(*view); }); }},
        {"a stroke shown at its end", [&] { QVDrawViewPaintStroke(*view, 80, [] {}); }},
        {"undo", [&] { view->undo(); }},
        {"redo", [&] { view->redo(); }},
        {"a picture drawn", [&] { view->drawImage(picture, QRectF(10, 10, 60, 40)); }},
        {"a picture set, turned", [&] { view->setImage(picture, QSizeF(50, 30), QPointF(120, 60), 0.5f); }},
        {"a part of a stroke reset to the canvas before it",
         [&] {
             view->drawingWithBeginPoint(QPointF(20, 60));
             for (int x = 24; x < 180; x += 4)
                 view->drawingWithMoveToPoint(QPointF(x, 60));
             QVDrawViewPaintExpectShown(*view);
             view->resetWithRenderRect(QRectF(100, 40, 50, 40));
         }},
        {"a clear", [&] { view->clearWithColor(QColor(40, 180, 90), true); }},
        {"a smudge stroke",
         [&] {
             view->drawImage(picture, QRectF(60, 50, 60, 40));
             view->setBrushType(3);
             QVDrawViewPaintStroke(*view, 60, [&] { QVDrawViewPaintExpectShown(*view); });
             view->setBrushType(0);
         }},
        {"a stroke taken back for recognition",
         [&] {
             view->setEnableRecogition(true);
             QVDrawViewPaintStroke(*view, 60, [] {});
             view->setEnableRecogition(false);
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        const QImage before = view->image();
        change.change();
        EXPECT_NE(view->image(), before);
        QVDrawViewPaintExpectShown(*view);
    }
}

} // namespace
