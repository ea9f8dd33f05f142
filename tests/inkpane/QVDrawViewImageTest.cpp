#include "QVDrawViewInputFixture.h"

#include <QByteArray>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using drawviewtest::inkedPixels;
using drawviewtest::Window;
using inkpane::QVDrawView;

namespace {

// Raw canvas pixels (RGBA, premultiplied) of one colour.
QByteArray drawViewImagePixels(QSize size, QColor colour)
{
    QByteArray pixels(size.width() * size.height() * 4, Qt::Uninitialized);
    const int alpha = colour.alpha();
    for (int i = 0; i < pixels.size(); i += 4) {
        pixels[i] = char(colour.red() * alpha / 255);
        pixels[i + 1] = char(colour.green() * alpha / 255);
        pixels[i + 2] = char(colour.blue() * alpha / 255);
        pixels[i + 3] = char(alpha);
    }
    return pixels;
}

QImage drawViewImagePicture(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(colour);
    return picture;
}

// The pixels of `canvas` inside `rect` all have `colour`, and a ring of two
// pixels around it is untouched (transparent).
void expectCovers(const QImage& canvas, const QRect& rect, QColor colour)
{
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            ASSERT_TRUE(vdtest::closeColour(canvas.pixelColor(x, y), colour, 2)) << x << ", " << y;
    const QRect outer = rect.adjusted(-2, -2, 2, 2);
    int outside = 0;
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x)
            outside += !rect.adjusted(-1, -1, 1, 1).contains(x, y) && qAlpha(canvas.pixel(x, y)) > 0;
    EXPECT_EQ(outside, 0);
}

// The view's frame is twice its buffer, so view rectangles halve.
class QVDrawViewImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DRAWVIEW_REQUIRE(m_window);
        view().setAutoMark(true);
        view().resetUndoManager();
    }

    QVDrawView& view() { return m_window.view(); }

    Window m_window{QPoint(80, 80), QSize(200, 150), QSize(400, 300)};
};

TEST_F(QVDrawViewImageTest, PlacementsCoverTheirRectangleAndRecordAStepUnlessTheyRestore)
{
    const QColor green(0, 200, 0);
    const QImage picture = drawViewImagePicture(QSize(16, 16), green);
    const QByteArray pixels = drawViewImagePixels(QSize(16, 16), green);
    const QRectF rect(40, 40, 80, 40);
    struct Case
    {
        const char* name;
        std::function<void(QVDrawView&)> place;
        QRect covered;
        bool recordsStep;
    };
    const std::vector<Case> cases = {
        {"drawImage", [&](QVDrawView& v) { v.drawImage(picture, rect); }, QRect(20, 20, 40, 20), true},
        {"setImage", [&](QVDrawView& v) { v.setImage(picture, rect); }, QRect(20, 20, 40, 20), true},
        {"setImageInBufferRect", [&](QVDrawView& v) { v.setImageInBufferRect(picture, rect); },
         QRect(40, 40, 80, 40), false},
        {"drawData",
         [&](QVDrawView& v) {
             v.drawData(reinterpret_cast<const uchar*>(pixels.constData()), QSizeF(16, 16), rect);
         },
         QRect(20, 20, 40, 20), true},
        {"setData",
         [&](QVDrawView& v) {
             v.setData(reinterpret_cast<const uchar*>(pixels.constData()), QSizeF(16, 16), rect);
         },
         QRect(20, 20, 40, 20), true},
        {"setData isUndo",
         [&](QVDrawView& v) {
             v.setData(reinterpret_cast<const uchar*>(pixels.constData()), QSizeF(16, 16), rect, true);
         },
         QRect(40, 40, 80, 40), false},
        {"drawImage rotated a quarter about its centre",
         [&](QVDrawView& v) { v.drawImage(picture, QSizeF(80, 40), QPointF(80, 60), float(M_PI / 2)); },
         QRect(30, 10, 20, 40), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view().clear();
        view().resetUndoManager();
        c.place(view());
        expectCovers(view().image(), c.covered, green);
        EXPECT_EQ(view().canUndo(), c.recordsStep);
    }
}

TEST_F(QVDrawViewImageTest, WithoutAutomaticMarksAPlacementLeavesItsStepToTheHost)
{
    view().setAutoMark(false);
    view().drawImage(drawViewImagePicture(QSize(4, 4), Qt::red), QRectF(0, 0, 40, 40));
    EXPECT_FALSE(view().canUndo());
    EXPECT_FALSE(view().markAction().isEmpty());
    EXPECT_TRUE(view().canUndo());
}

TEST_F(QVDrawViewImageTest, DrawBlendsOverTheCanvasAndSetReplacesIt)
{
    view().setImageInBufferRect(drawViewImagePicture(QSize(4, 4), QColor(255, 0, 0)), QRectF(0, 0, 200, 150));
    const QImage halfBlue = drawViewImagePicture(QSize(4, 4), QColor(0, 0, 255, 128));
    view().drawImage(halfBlue, QRectF(0, 0, 200, 300));
    view().setImage(halfBlue, QRectF(200, 0, 200, 300));

    const QImage canvas = view().image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb blended = canvas.pixel(50, 75);
    EXPECT_NEAR(qRed(blended), 127, 3);
    EXPECT_NEAR(qBlue(blended), 128, 3);
    EXPECT_EQ(qAlpha(blended), 255);
    const QRgb replaced = canvas.pixel(150, 75);
    EXPECT_EQ(qRed(replaced), 0);
    EXPECT_NEAR(qBlue(replaced), 128, 3);
    EXPECT_NEAR(qAlpha(replaced), 128, 3);
}

TEST_F(QVDrawViewImageTest, ARestoreGivesTheSnapshotBackPixelForPixel)
{
    view().drawImage(drawViewImagePicture(QSize(8, 8), QColor(30, 90, 200, 180)), QRectF(10, 10, 200, 120),
                     false);
    view().setImageInBufferRect(drawViewImagePicture(QSize(8, 8), QColor(250, 10, 10)),
                                QRectF(120, 60, 50, 50));
    QByteArray snapshot(200 * 150 * 4, '\0');
    view().readDataInBufferRect(reinterpret_cast<uchar*>(snapshot.data()), QRectF(0, 0, 200, 150));
    const QImage before = view().image();
    const bool couldUndo = view().canUndo();

    view().clear();
    view().drawImage(drawViewImagePicture(QSize(8, 8), QColor(0, 255, 0)), QRectF(0, 0, 400, 300));
    view().resetUndoManager();
    view().setData(reinterpret_cast<const uchar*>(snapshot.constData()), QSizeF(200, 150),
                   QRectF(0, 0, 200, 150), true);

    EXPECT_EQ(vdtest::largestRgbaDifference(view().image(), before), 0);
    EXPECT_FALSE(view().canUndo());
    EXPECT_TRUE(couldUndo);
}

TEST_F(QVDrawViewImageTest, TheGlobalScissorLimitsARestoreToItsRectangle)
{
    Window small(QPoint(80, 80), QSize(100, 100), QSize(100, 100));
    DRAWVIEW_REQUIRE(small);
    QVDrawView& v = small.view();
    v.setAutoMark(true);
    v.resetUndoManager();
    const QByteArray red = drawViewImagePixels(QSize(100, 100), QColor(255, 0, 0));

    v.setGlobalScissor(true);
    v.setScissorRect(QRectF(10, 10, 20, 20));
    v.setData(reinterpret_cast<const uchar*>(red.constData()), QSizeF(100, 100), QRectF(0, 0, 100, 100));
    v.setGlobalScissor(false);

    const QImage canvas = v.image();
    EXPECT_EQ(inkedPixels(canvas, QRect(0, 0, 100, 100)), 20 * 20);
    EXPECT_EQ(inkedPixels(canvas, QRect(10, 10, 20, 20)), 20 * 20);
    EXPECT_TRUE(v.canUndo());

    // Ignoring the background update leaves the history alone.
    v.resetUndoManager();
    v.setNeglectTextureUpdate(true);
    v.setData(reinterpret_cast<const uchar*>(red.constData()), QSizeF(100, 100), QRectF(0, 0, 100, 100));
    v.setNeglectTextureUpdate(false);
    EXPECT_EQ(inkedPixels(v.image(), QRect(0, 0, 100, 100)), 100 * 100);
    EXPECT_FALSE(v.canUndo());
}

TEST_F(QVDrawViewImageTest, AnAnchorTurnsThePictureAboutThatPoint)
{
    struct Case
    {
        QPointF center;
        QPointF point;
        float radian;
        QPointF offset;
    };
    for (const Case& c : {
             Case{{5, 5}, {5, 5}, 1.0f, {0, 0}},
             Case{{0, 0}, {10, 0}, 0.00005f, {0, 0}},
             Case{{0, 0}, {10, 0}, float(M_PI / 2), {-10, 10}},
             Case{{4, 2}, {4, 6}, float(M_PI), {0, -8}},
         }) {
        const QPointF offset = QVDrawView::offsetWithCenter(c.center, c.point, c.radian);
        EXPECT_NEAR(offset.x(), c.offset.x(), 1e-4);
        EXPECT_NEAR(offset.y(), c.offset.y(), 1e-4);
    }

    // Anchored at the picture's centre, the placement is the plain one.
    QImage picture(QSize(40, 20), QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(QRect(0, 0, 10, 20), Qt::blue);
    view().drawImage(picture, QSizeF(80, 40), QPointF(200, 150), 0.7f);
    const QImage plain = view().image();
    view().clear();
    view().drawImage(picture, QSizeF(80, 40), QPointF(200, 150), 0.7f, QPointF(40, 20));
    EXPECT_EQ(vdtest::largestRgbaDifference(view().image(), plain), 0);

    // Anchored at its left edge, that edge stays where the unturned picture has it.
    view().clear();
    view().drawImage(picture, QSizeF(80, 40), QPointF(200, 150), float(M_PI / 2), QPointF(0, 20));
    const QImage turned = view().image();
    EXPECT_GT(qAlpha(turned.pixel(80, 77)), 0);
    EXPECT_EQ(qAlpha(plain.pixel(80, 77)), 0);
}

TEST_F(QVDrawViewImageTest, APlacedPictureShowsInTheView)
{
    view().drawImage(drawViewImagePicture(QSize(8, 8), QColor(250, 200, 0)), QRectF(100, 100, 160, 80));
    const QImage shown = view().grab().toImage();
    EXPECT_TRUE(vdtest::closeColour(shown.pixelColor(180, 140), QColor(250, 200, 0), 6));
    EXPECT_FALSE(vdtest::closeColour(shown.pixelColor(60, 60), QColor(250, 200, 0), 60));
}

TEST_F(QVDrawViewImageTest, RadiiConvertToAndFromTheMiddleOfTheRange)
{
    view().setMinRadius(0.25f);
    view().setMaxRadius(0.75f);
    struct Case
    {
        float radius;
        float relative;
    };
    for (const Case& c : {Case{0.5f, 1.0f}, Case{0.25f, 0.5f}, Case{1.0f, 2.0f}, Case{0.0f, 0.0f}}) {
        EXPECT_FLOAT_EQ(view().inRadiusForRadius(c.radius), c.relative);
        EXPECT_FLOAT_EQ(view().radiusForInRadius(c.relative), c.radius);
    }
}

} // namespace
