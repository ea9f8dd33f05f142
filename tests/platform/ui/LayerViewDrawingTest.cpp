#include "platform/ui/LayerView.h"
#include "platform/ui/LayerViewHost.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace platform {

namespace {

// Fills a rectangle of its bounds coordinates, and one that lies outside them.
class LayerDrawingPatch : public LayerView
{
public:
    using LayerView::LayerView;
    QRectF patch;
    QColor colour = Qt::green;
    int draws = 0;

    void drawRect(QPainter& painter, const QRectF&) override
    {
        ++draws;
        painter.fillRect(patch, colour);
        painter.fillRect(QRectF(-50, -50, 40, 40), Qt::magenta);
    }
};

// The colour at a point given in y-up coordinates of a picture.
QColor layerDrawingPixel(const QImage& image, int x, int yUp)
{
    return image.pixelColor(x, image.height() - 1 - yUp);
}

} // namespace

TEST(LayerViewDrawing, SnapshotPlacesSubviewsInBottomLeftCoordinates)
{
    LayerView root(QRectF(0, 0, 100, 100));
    LayerView square(QRectF(10, 10, 20, 20));
    LayerView turned(QRectF(50, 50, 40, 10));
    square.setBackgroundColor(Qt::red);
    turned.setBackgroundColor(Qt::blue);
    turned.setFrameRotation(90); // covers x 40..50, y 50..90
    root.addSubview(&square);
    root.addSubview(&turned);

    const QImage image = root.snapshot();
    ASSERT_EQ(image.size(), QSize(100, 100));
    EXPECT_EQ(layerDrawingPixel(image, 15, 15), QColor(Qt::red));
    EXPECT_EQ(layerDrawingPixel(image, 15, 85).alpha(), 0);
    EXPECT_EQ(layerDrawingPixel(image, 45, 70), QColor(Qt::blue));
    EXPECT_EQ(layerDrawingPixel(image, 70, 55).alpha(), 0);
}

TEST(LayerViewDrawing, DrawRectPaintsInTheViewsCoordinatesClippedToItsBounds)
{
    LayerView root(QRectF(0, 0, 100, 100));
    LayerDrawingPatch view(QRectF(20, 30, 40, 40));
    view.patch = QRectF(0, 0, 10, 5);
    view.setBoundsOrigin({-5, 0});
    root.addSubview(&view);

    const QImage image = root.snapshot();
    // The patch starts at bounds x 0, which is 5 points into the view.
    EXPECT_EQ(layerDrawingPixel(image, 27, 32), QColor(Qt::green));
    EXPECT_EQ(layerDrawingPixel(image, 22, 32).alpha(), 0);
    EXPECT_EQ(layerDrawingPixel(image, 27, 37).alpha(), 0);
    // Nothing of the drawing outside the bounds shows.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_NE(image.pixelColor(x, y), QColor(Qt::magenta)) << x << ", " << y;
    EXPECT_FALSE(view.needsDisplay());
}

TEST(LayerViewDrawing, AlphaHiddenAndStackingDecideWhatShows)
{
    LayerView root(QRectF(0, 0, 60, 60));
    LayerView red(QRectF(0, 0, 40, 40));
    LayerView blue(QRectF(20, 20, 40, 40));
    LayerView faint(QRectF(0, 40, 20, 20));
    LayerView faintChild(QRectF(0, 0, 10, 10));
    red.setBackgroundColor(Qt::red);
    blue.setBackgroundColor(Qt::blue);
    faint.setBackgroundColor(Qt::white);
    faintChild.setBackgroundColor(Qt::white);
    root.addSubview(&red);
    root.addSubview(&blue);
    root.addSubview(&faint);
    faint.addSubview(&faintChild);
    faint.setAlphaValue(0.5);
    faintChild.setAlphaValue(0.5);

    QImage image = root.snapshot();
    EXPECT_EQ(layerDrawingPixel(image, 30, 30), QColor(Qt::blue));
    EXPECT_NEAR(layerDrawingPixel(image, 15, 55).alpha(), 128, 2);
    // Alpha multiplies down the tree (the child draws over its parent).
    EXPECT_NEAR(layerDrawingPixel(image, 5, 45).alpha(), 160, 3);

    root.addSubview(&red);
    image = root.snapshot();
    EXPECT_EQ(layerDrawingPixel(image, 30, 30), QColor(Qt::red));

    red.setHidden(true);
    faint.setAlphaValue(0);
    image = root.snapshot();
    EXPECT_EQ(layerDrawingPixel(image, 30, 30), QColor(Qt::blue));
    EXPECT_EQ(layerDrawingPixel(image, 10, 10).alpha(), 0);
    EXPECT_EQ(layerDrawingPixel(image, 5, 45).alpha(), 0);

    // A snapshot shows the view itself even when it is hidden or transparent.
    red.setAlphaValue(0.2);
    EXPECT_EQ(layerDrawingPixel(red.snapshot(), 10, 10), QColor(Qt::red));
}

TEST(LayerViewDrawing, MirroredContentAndBorderAboveSubviews)
{
    LayerView content(QRectF(0, 0, 100, 50));
    LayerView marker(QRectF(0, 0, 20, 50));
    marker.setBackgroundColor(Qt::red);
    content.addSubview(&marker);
    content.setBorderWidth(2);
    content.setBorderColor(Qt::black);
    content.setSublayerTransform(QTransform().translate(100, 0).scale(-1, 1));

    const QImage image = content.snapshot();
    EXPECT_EQ(layerDrawingPixel(image, 90, 25), QColor(Qt::red));
    EXPECT_EQ(layerDrawingPixel(image, 10, 25).alpha(), 0);
    EXPECT_EQ(layerDrawingPixel(image, 99, 25), QColor(Qt::black));
    EXPECT_EQ(layerDrawingPixel(image, 97, 25), QColor(Qt::red));
}

TEST(LayerViewDrawing, HostPaintsItsTreeOverWhatLiesBelow)
{
    QWidget picture;
    picture.resize(120, 80);
    picture.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::yellow);
    picture.setPalette(palette);
    LayerViewHost host(&picture);
    host.resize(120, 80);
    EXPECT_EQ(host.rootView()->frame(), QRectF(0, 0, 120, 80));

    LayerView overlay(QRectF(10, 10, 30, 20));
    overlay.setBackgroundColor(Qt::red);
    host.rootView()->addSubview(&overlay);
    EXPECT_EQ(overlay.host(), &host);

    const QImage image = picture.grab().toImage();
    ASSERT_EQ(image.size(), QSize(120, 80));
    EXPECT_EQ(image.pixelColor(20, 80 - 1 - 15), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(100, 10), QColor(Qt::yellow));
    EXPECT_EQ(image.pixelColor(20, 10), QColor(Qt::yellow));

    // Views that follow the root's size follow the widget's.
    LayerView cover(QRectF(0, 0, 120, 80));
    cover.setAutoresizingMask(LayerView::ViewWidthSizable | LayerView::ViewHeightSizable);
    host.rootView()->addSubview(&cover);
    host.resize(200, 100);
    EXPECT_EQ(host.rootView()->frame(), QRectF(0, 0, 200, 100));
    EXPECT_EQ(cover.frame(), QRectF(0, 0, 200, 100));
}

} // namespace platform
