#include "view/LeafDrawView.h"

#include "support/QtApp.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The overlay over a white parent as large as a drawing view with a buffer
// of 1000 x 500 pixels, its completion recorded.
class LeafDrawViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::white);
        parent.setPalette(palette);
        parent.resize(1000, 500);
        leaf = new inkpane::LeafDrawView(QRectF(0, 0, 1000, 500), &parent);
        leaf->setRenderColor(QColor(0, 0, 255));
        leaf->setComplention([this](const QImage& picture, QSizeF size) {
            delivered = picture;
            deliveredSize = size;
            ++deliveries;
        });
    }

    // A square outline around (x, y) of half side `half`, in buffer pixels.
    void traceSquare(QPointF centre, double half)
    {
        leaf->drawWithBegin(centre + QPointF(-half, -half));
        leaf->drawWithMove(centre + QPointF(half, -half));
        leaf->drawWithMove(centre + QPointF(half, half));
        leaf->drawWithMove(centre + QPointF(-half, half));
        leaf->drawWithMove(centre + QPointF(-half, -half));
    }

    QColor shown(QPoint point) { return parent.grab().toImage().pixelColor(point); }

    QWidget parent;
    inkpane::LeafDrawView* leaf = nullptr;
    std::optional<QImage> delivered;
    QSizeF deliveredSize;
    int deliveries = 0;
};

TEST_F(LeafDrawViewTest, FilledOutlineShowsWhileTracedAndArrivesBlurredAfterTheEnd)
{
    EXPECT_EQ(leaf->graphSize(), QSizeF(600, 300));
    EXPECT_EQ(shown({500, 250}), QColor(Qt::white));

    leaf->setGaussianRadius(5);
    traceSquare({500, 250}, 100);
    EXPECT_EQ(shown({500, 250}), QColor(0, 0, 255));
    EXPECT_EQ(shown({300, 250}), QColor(Qt::white));

    leaf->drawWithEnd({400, 150});
    EXPECT_EQ(deliveries, 0) << "the picture comes on a later turn of the event loop";
    ASSERT_TRUE(vdtest::waitUntil([&] { return deliveries == 1; }));
    EXPECT_EQ(shown({500, 250}), QColor(Qt::white)) << "the shape hides once the stroke ends";

    // Buffer point (500, 250) is bitmap point (300, 150), inside the square
    // of 120 bitmap pixels; the blur softens only its edge.
    ASSERT_TRUE(delivered.has_value());
    EXPECT_EQ(deliveredSize, QSizeF(600, 300));
    ASSERT_EQ(delivered->size(), QSize(600, 300));
    EXPECT_EQ(delivered->pixelColor(300, 150), QColor(0, 0, 255));
    EXPECT_EQ(delivered->pixelColor(100, 150).alpha(), 0);
    const int edge = delivered->pixelColor(240, 150).alpha();
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
}

TEST_F(LeafDrawViewTest, StrokeWithoutMovesShowsNothingAndDeliversATransparentPicture)
{
    leaf->drawWithBegin({100, 100});
    EXPECT_EQ(shown({100, 100}), QColor(Qt::white));
    leaf->drawWithEnd({900, 400});
    ASSERT_TRUE(vdtest::waitUntil([&] { return deliveries == 1; }));
    ASSERT_EQ(delivered->size(), QSize(600, 300));
    for (int y = 0; y < 300; y += 7)
        for (int x = 0; x < 600; x += 7)
            ASSERT_EQ(delivered->pixelColor(x, y).alpha(), 0) << x << "," << y;
}

TEST_F(LeafDrawViewTest, CancelHidesTheShapeAndDeliversNothing)
{
    traceSquare({500, 250}, 100);
    ASSERT_EQ(shown({500, 250}), QColor(0, 0, 255));
    leaf->drawWithCanceled({500, 250});
    EXPECT_EQ(shown({500, 250}), QColor(Qt::white));
    vdtest::spin(100);
    EXPECT_EQ(deliveries, 0);
}

TEST_F(LeafDrawViewTest, BlurUsesTheOutlineAsItStoodAtTheEndOfItsStroke)
{
    traceSquare({200, 250}, 50);
    leaf->drawWithEnd({150, 200});
    // The next stroke begins and moves before the deferred blur runs.
    traceSquare({800, 250}, 50);
    ASSERT_TRUE(vdtest::waitUntil([&] { return deliveries == 1; }));
    EXPECT_EQ(delivered->pixelColor(120, 150).alpha(), 255);
    EXPECT_EQ(delivered->pixelColor(480, 150).alpha(), 0);
    // The new stroke still shows.
    EXPECT_EQ(shown({800, 250}), QColor(0, 0, 255));
}

TEST_F(LeafDrawViewTest, ChangedAreaSpansTheThreePointsWithinTheBitmap)
{
    const struct
    {
        QPointF start, pre, current;
        QRectF expected;
    } cases[] = {
        {{-5, 10}, {20, 40}, {700, 5}, {0, 5, 600, 35}},
        {{10, 20}, {30, 5}, {20, 50}, {10, 5, 20, 45}},
        {{-10, -10}, {-20, -5}, {-1, -2}, {0, 0, 0, 0}},
        {{100, 350}, {620, 400}, {300, 310}, {100, 300, 500, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(leaf->updateRectForStartP(c.start, c.pre, c.current), c.expected) << c.expected.x();
}

TEST_F(LeafDrawViewTest, OverlayFollowsItsParentsSize)
{
    // A hidden widget hears of its size once shown.
    parent.resize(900, 400);
    parent.resize(800, 450);
    parent.show();
    ASSERT_TRUE(vdtest::waitUntil([&] { return leaf->size() == QSize(800, 450); }));
    // The bitmap keeps its size; the picture is stretched over the overlay.
    EXPECT_EQ(leaf->graphSize(), QSizeF(600, 300));
    traceSquare({500, 250}, 100);
    EXPECT_EQ(shown({400, 225}), QColor(0, 0, 255));
    EXPECT_EQ(shown({250, 225}), QColor(Qt::white));

    // Moved into another view, it follows that one only. (A child widget:
    // the window manager's own resizes of a window would blur the test.)
    QWidget other(&parent);
    other.setGeometry(0, 0, 300, 200);
    other.show();
    leaf->setParent(&other);
    leaf->resize(300, 200);
    other.resize(350, 260);
    EXPECT_TRUE(vdtest::waitUntil([&] { return leaf->size() == QSize(350, 260); }));
    parent.resize(520, 310);
    ASSERT_TRUE(vdtest::waitUntil([&] { return parent.size() == QSize(520, 310); }));
    vdtest::spin(50);
    EXPECT_EQ(leaf->size(), QSize(350, 260));
    leaf->setParent(&parent);
}

// A picture whose only opaque pixel is at (x, y).
QImage leafDrawViewDot(QSize size, QPoint dot)
{
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    image.setPixelColor(dot, QColor(255, 255, 255, 255));
    return image;
}

// The bounding box of the pixels with any alpha.
QRect leafDrawViewCovered(const QImage& image)
{
    QRect covered;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                covered |= QRect(x, y, 1, 1);
    return covered;
}

TEST(LeafDrawViewBlurTest, BoxBlurAveragesOverAnOddWindow)
{
    const struct
    {
        double blur;
        int side;
    } cases[] = {{4, 5}, {5, 5}, {4.9, 5}, {1, 1}, {0, 1}, {2, 3}, {-3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blur);
        const QImage blurred = inkpane::LeafDrawView::boxblurImage(leafDrawViewDot({15, 15}, {7, 7}), c.blur);
        ASSERT_EQ(blurred.size(), QSize(15, 15));
        const int r = c.side / 2;
        EXPECT_EQ(leafDrawViewCovered(blurred), QRect(7 - r, 7 - r, c.side, c.side));
        const int share = (255 + c.side * c.side / 2) / (c.side * c.side);
        EXPECT_EQ(blurred.pixelColor(7 - r, 7 + r), QColor(255, 255, 255, share));
    }
}

TEST(LeafDrawViewBlurTest, BoxBlurExtendsTheEdges)
{
    // A uniform picture stays uniform to its border; a dot in the corner
    // counts once for every window position that reaches past the edge.
    QImage flat(9, 6, QImage::Format_RGBA8888_Premultiplied);
    flat.fill(QColor(10, 20, 30, 200));
    EXPECT_EQ(inkpane::LeafDrawView::boxblurImage(flat, 5), flat);

    const QImage corner = inkpane::LeafDrawView::boxblurImage(leafDrawViewDot({9, 9}, {0, 0}), 3);
    EXPECT_EQ(corner.pixelColor(0, 0).alpha(), (4 * 255 + 4) / 9);
    EXPECT_EQ(corner.pixelColor(1, 1).alpha(), (255 + 4) / 9);
    EXPECT_EQ(corner.pixelColor(2, 2).alpha(), 0);
    EXPECT_TRUE(inkpane::LeafDrawView::boxblurImage({}, 3).isNull());
}

TEST(LeafDrawViewBlurTest, GaussianBlurSpreadsSymmetricallyAndGrowsThePicture)
{
    QImage square(5, 5, QImage::Format_RGBA8888_Premultiplied);
    square.fill(Qt::white);
    EXPECT_EQ(inkpane::LeafDrawView::coreBlurImage(square, 0), square);

    const QImage blurred = inkpane::LeafDrawView::coreBlurImage(square, 2);
    // Three standard deviations each side.
    ASSERT_EQ(blurred.size(), QSize(17, 17));
    const QPoint centre(8, 8);
    int total = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 17; ++x)
            total += blurred.pixelColor(x, y).alpha();
    EXPECT_NEAR(total, 25 * 255, 25 * 255 / 50) << "the blur moves opacity, it does not add any";
    const int middle = blurred.pixelColor(centre).alpha();
    EXPECT_LT(middle, 255);
    EXPECT_GT(middle, blurred.pixelColor(centre + QPoint(2, 0)).alpha());
    EXPECT_EQ(blurred.pixelColor(centre + QPoint(2, 0)), blurred.pixelColor(centre - QPoint(0, 2)));
    EXPECT_EQ(blurred.pixelColor(centre + QPoint(3, 1)), blurred.pixelColor(centre - QPoint(1, 3)));
    EXPECT_TRUE(inkpane::LeafDrawView::coreBlurImage({}, 2).isNull());
}

} // namespace
