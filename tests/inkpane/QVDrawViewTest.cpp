#include "QVDrawViewTestSupport.h"

#include "inkpane/Inkpane.h"
#include "inkpane/QVDrawViewDelegate.h"
#include "support/OpenGLTests.h"
#include "support/Widgets.h"

#include <QPalette>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using qvdrawviewtest::makeView;
using qvdrawviewtest::Rgba;

class QVDrawViewTest : public qvdrawviewtest::ViewTest
{
};

// A subclass made through the same factory; counts its destructions.
class QVDrawViewTestCountingView : public inkpane::QVDrawView
{
public:
    explicit QVDrawViewTestCountingView(QWidget* parent) : QVDrawView(parent) {}
    ~QVDrawViewTestCountingView() override { ++destroyed; }

    static inline int destroyed = 0;
};

class QVDrawViewTestBeginPoints : public inkpane::QVDrawViewDelegate
{
public:
    void drawViewDidDrawBegin(inkpane::QVDrawView*, QPointF point) override { points.append(point); }
    QList<QPointF> points;
};

TEST_F(QVDrawViewTest, TheBufferKeepsItsCreationSizeAndFramesOnlyChangeTheScale)
{
    auto view = makeView(400, 300);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->bufferSize(), QSizeF(400, 300));
    EXPECT_EQ(view->scale(), QSizeF(1, 1));

    view->setFrame(QRect(0, 0, 200, 150));
    EXPECT_EQ(view->bufferSize(), QSizeF(400, 300));
    EXPECT_EQ(view->scale(), QSizeF(0.5, 0.5));
    // View points become buffer points through the scale.
    QVDrawViewTestBeginPoints delegate;
    view->setDelegate(&delegate);
    view->drawingWithBeginPoint(QPointF(100, 50));
    view->drawingWithEndPoint(QPointF(100, 50));
    ASSERT_FALSE(delegate.points.isEmpty());
    EXPECT_EQ(delegate.points.first(), QPointF(200, 100));

    view->setFrame(QRect(0, 0, 400, 300));
    EXPECT_EQ(view->scale(), QSizeF(1, 1));
    EXPECT_EQ(view->image().size(), QSize(400, 300));
}

TEST_F(QVDrawViewTest, ALayoutResizeRescalesToo)
{
    vdtest::HostWindow host(QPoint(40, 40), QSize(300, 200));
    auto view = makeView(100, 50, &host);
    ASSERT_TRUE(view);
    ASSERT_TRUE(vdtest::showPassive(&host));
    view->resize(300, 200);
    EXPECT_EQ(view->scale(), QSizeF(3, 4));
    EXPECT_EQ(view->bufferSize(), QSizeF(100, 50));
}

TEST_F(QVDrawViewTest, AFreshViewIsEmptyWithTheDefaultBrush)
{
    auto view = makeView(64, 48);
    ASSERT_TRUE(view);
    EXPECT_EQ(qvdrawviewtest::largestDifference(view->image(), Rgba{0, 0, 0, 0}), 0);
    EXPECT_EQ(view->brushType(), 0);
    EXPECT_EQ(view->blendType(), 1);
    EXPECT_FLOAT_EQ(view->radius(), 32.0f);
    EXPECT_FLOAT_EQ(view->opacity(), 1.0f);
    EXPECT_FLOAT_EQ(view->flow(), 1.0f);
    EXPECT_FLOAT_EQ(view->minRadius(), 0.23f);
    EXPECT_FLOAT_EQ(view->pointsDistance(), 0.15f);
    EXPECT_EQ(view->shapesMark(), 799);
    EXPECT_TRUE(view->shoudCancelDrawForPointBounds());
    EXPECT_TRUE(view->didPointNeedForDraw());
    EXPECT_FALSE(view->canUndo());
    EXPECT_FALSE(view->canRedo());
    // The main tip is the generated one for radius 32, the sub-line tip the
    // named image.
    EXPECT_EQ(view->textureType(), 1);
    ASSERT_EQ(view->textureImages().size(), 1);
    EXPECT_EQ(view->textureImages().first().size(), QSize(32, 32));
    EXPECT_FALSE(view->slTextureImage().isNull());
}

// The canvas starts transparent: the window shows through it until the view
// draws; then the canvas fills the whole view, also when scaled.
TEST_F(QVDrawViewTest, AScreenshotShowsTheWindowThroughAnEmptyViewAndTheCanvasOnceDrawn)
{
    vdtest::HostWindow host(QPoint(60, 60), QSize(160, 120));
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, QColor(0, 200, 0));
    host.setPalette(palette);
    host.setAutoFillBackground(true);
    auto view = makeView(160, 120, &host);
    ASSERT_TRUE(view);
    ASSERT_TRUE(vdtest::showPassive(&host));

    EXPECT_LE(qvdrawviewtest::largestDifference(host.grab().toImage(), Rgba{0, 200, 0, 255}), 1);

    view->clearWithColor(QColor(0, 0, 255), true);
    EXPECT_LE(qvdrawviewtest::largestDifference(view->grab().toImage(), Rgba{0, 0, 255, 255}), 1);

    // The canvas's top rows show at the top, scaled with the view.
    QImage red(8, 8, QImage::Format_RGBA8888_Premultiplied);
    red.fill(QColor(255, 0, 0));
    view->setImageInBufferRect(red, QRectF(80, 60, 80, 60));
    view->setFrame(QRect(0, 0, 80, 60));
    const QImage scaled = host.grab().toImage();
    EXPECT_LE(qvdrawviewtest::largestDifference(scaled.copy(0, 0, 80, 30), Rgba{0, 0, 255, 255}), 1);
    EXPECT_LE(qvdrawviewtest::largestDifference(scaled.copy(0, 30, 40, 30), Rgba{0, 0, 255, 255}), 1);
    EXPECT_LE(qvdrawviewtest::largestDifference(scaled.copy(40, 30, 40, 30), Rgba{255, 0, 0, 255}), 1);
    EXPECT_LE(qvdrawviewtest::largestDifference(scaled.copy(80, 0, 80, 120), Rgba{0, 200, 0, 255}), 1);
    EXPECT_LE(qvdrawviewtest::largestDifference(scaled.copy(0, 60, 80, 60), Rgba{0, 200, 0, 255}), 1);
}

// Without its shaders a view cannot draw: the factory answers null, for a
// subclass too, and lets the half-made view go.
TEST_F(QVDrawViewTest, MissingShadersGiveNoView)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const QString folder = inkpane::InkpaneResourceFolder();
    inkpane::InkpaneSetResourceFolder(empty.path());
    const int destroyedBefore = QVDrawViewTestCountingView::destroyed;
    auto* plain = inkpane::QVDrawView::create(QRect(0, 0, 64, 64));
    auto* counting = inkpane::QVDrawView::create<QVDrawViewTestCountingView>(QRect(0, 0, 64, 64));
    inkpane::InkpaneSetResourceFolder(folder);

    EXPECT_EQ(plain, nullptr);
    EXPECT_EQ(counting, nullptr);
    EXPECT_EQ(QVDrawViewTestCountingView::destroyed, destroyedBefore + 1);
    // With the shaders back the same subclass is made.
    std::unique_ptr<QVDrawViewTestCountingView> made(
        inkpane::QVDrawView::create<QVDrawViewTestCountingView>(QRect(0, 0, 64, 64)));
    EXPECT_NE(made, nullptr);
}

// Run on its own by the test below, on a platform without OpenGL.
TEST(QVDrawViewWithoutOpenGLOnly, CreationAnswersNull)
{
    if (qvdrawviewtest::hasOpenGL())
        GTEST_SKIP() << "runs where there is no OpenGL";
    EXPECT_EQ(inkpane::QVDrawView::create(QRect(0, 0, 64, 64)), nullptr);
}

TEST(QVDrawViewNoOpenGLTest, NoOpenGLGivesNoViewAndNoCrash)
{
    QString output;
    EXPECT_TRUE(vdtest::passesWithoutOpenGL(QStringLiteral("QVDrawViewWithoutOpenGLOnly.*"), &output))
        << output.toStdString();
}

} // namespace
