#include "engine/annotation/QVMaskView.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <typeinfo>

using engine::QVMaskView;

namespace {

// Alpha of the picture's pixel, with rows counted from the top.
int maskAlpha(const QImage& image, int x, int row)
{
    return qAlpha(image.pixel(x, row));
}

bool maskOpaqueBlack(const QImage& image, int x, int row)
{
    const QRgb pixel = image.pixel(x, row);
    return qAlpha(pixel) == 255 && qRed(pixel) == 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
}

// Every pixel of `black` is opaque black and every pixel of `clear` fully transparent.
void expectMaskPixels(const QImage& image, std::initializer_list<QPoint> black,
                      std::initializer_list<QPoint> clear)
{
    for (const QPoint pixel : black)
        EXPECT_TRUE(maskOpaqueBlack(image, pixel.x(), pixel.y()))
            << "black at " << pixel.x() << "," << pixel.y();
    for (const QPoint pixel : clear)
        EXPECT_EQ(maskAlpha(image, pixel.x(), pixel.y()), 0) << "clear at " << pixel.x() << "," << pixel.y();
}

// The smallest rectangle holding every pixel that is not fully transparent.
QRect maskCoveredRect(const QImage& image)
{
    QRect covered;
    for (int row = 0; row < image.height(); ++row)
        for (int x = 0; x < image.width(); ++x)
            if (maskAlpha(image, x, row) > 0)
                covered |= QRect(x, row, 1, 1);
    return covered;
}

// The number of pixels of a row that are at least half covered.
int maskRowWidth(const QImage& image, int row)
{
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        count += maskAlpha(image, x, row) >= 128 ? 1 : 0;
    return count;
}

} // namespace

TEST(QVMaskView, TypeChoosesTheShapeClass)
{
    const struct
    {
        int type;
        const std::type_info& shape;
    } cases[] = {
        {1, typeid(engine::RoundMaskView)},
        {2, typeid(engine::EllipseMaskView)},
        {3, typeid(engine::TriangleView)},
        {4, typeid(engine::PolygonView)},
        {0, typeid(QVMaskView)},
        {5, typeid(QVMaskView)},
        {-1, typeid(QVMaskView)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto view = QVMaskView::initWithFrame(QRectF(10, 20, 30, 40), c.type);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(typeid(*view), c.shape);
        EXPECT_EQ(view->frame(), QRectF(10, 20, 30, 40));
    }
}

TEST(QVMaskView, ShapelessTypesGiveATransparentPictureOfTheSize)
{
    for (int type : {0, 7}) {
        SCOPED_TRACE(type);
        const QImage image = QVMaskView::initWithFrame(QRectF(0, 0, 64, 32), type)->maskImage();
        ASSERT_EQ(image.size(), QSize(64, 32));
        EXPECT_TRUE(maskCoveredRect(image).isNull());
    }
}

TEST(QVMaskView, EllipseFillsTheBoundsInscribedEllipse)
{
    // The frame's origin does not move the shape: it is drawn in the bounds.
    const QImage image = QVMaskView::initWithFrame(QRectF(30, 40, 100, 50), 2)->maskImage();
    ASSERT_EQ(image.size(), QSize(100, 50));
    // Wider than a circle would be: it reaches towards the left and right edges.
    expectMaskPixels(image, {QPoint(50, 25), QPoint(4, 25), QPoint(95, 25)},
                     {QPoint(0, 0), QPoint(99, 0), QPoint(0, 49), QPoint(99, 49)});
    EXPECT_EQ(maskCoveredRect(image), QRect(0, 0, 100, 50));
}

TEST(QVMaskView, RoundIsTheLargestCentredCircleOfAWideFrame)
{
    const QImage image = QVMaskView::initWithFrame(QRectF(0, 0, 120, 60), 1)->maskImage();
    ASSERT_EQ(image.size(), QSize(120, 60));
    EXPECT_EQ(maskCoveredRect(image), QRect(30, 0, 60, 60));
    // The corners of the circle's square lie outside it.
    expectMaskPixels(image, {QPoint(60, 30), QPoint(60, 1), QPoint(88, 30)}, {QPoint(31, 1), QPoint(88, 58)});
}

TEST(QVMaskView, TriangleStandsOnTheBottomEdgeWithItsApexAtTheTopMiddle)
{
    const QImage image = QVMaskView::initWithFrame(QRectF(0, 0, 80, 60), 3)->maskImage();
    ASSERT_EQ(image.size(), QSize(80, 60));
    for (int x = 1; x < 79; ++x)
        ASSERT_TRUE(maskOpaqueBlack(image, x, 59)) << x;
    for (int row = 1; row < 60; ++row)
        ASSERT_LE(maskRowWidth(image, row - 1), maskRowWidth(image, row)) << row;
    EXPECT_LE(maskRowWidth(image, 0), 2);
    EXPECT_GT(maskAlpha(image, 39, 0) + maskAlpha(image, 40, 0), 0);
    EXPECT_EQ(maskAlpha(image, 2, 0), 0);
    EXPECT_EQ(maskAlpha(image, 77, 0), 0);
    EXPECT_EQ(maskCoveredRect(image), QRect(0, 0, 80, 60));
}

TEST(QVMaskView, PolygonHasSixCornersInTheCentredSquare)
{
    // A 200 x 100 frame: the square spans x 50 to 150.
    const QImage image = QVMaskView::initWithFrame(QRectF(0, 0, 200, 100), 4)->maskImage();
    ASSERT_EQ(image.size(), QSize(200, 100));
    EXPECT_EQ(maskCoveredRect(image), QRect(50, 0, 100, 100));
    // Black at the centre and just inside each corner of the hexagon; the
    // square's own corners are cut off.
    expectMaskPixels(image,
                     {QPoint(100, 50), QPoint(100, 2), QPoint(100, 97), QPoint(51, 26), QPoint(51, 73),
                      QPoint(148, 26), QPoint(148, 73)},
                     {QPoint(51, 1), QPoint(148, 1), QPoint(51, 98), QPoint(148, 98)});
}

TEST(QVMaskView, EmptyFrameGivesANullPicture)
{
    for (const QRectF frame : {QRectF(), QRectF(0, 0, 40, 0), QRectF(0, 0, -10, 20)})
        EXPECT_TRUE(QVMaskView::initWithFrame(frame, 2)->maskImage().isNull());
}
