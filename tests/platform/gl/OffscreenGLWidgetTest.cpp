#include "platform/gl/OffscreenGLWidget.h"

#include "support/OpenGLTests.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSignalSpy>

#include <gtest/gtest.h>

using platform::gl::OffscreenGLWidget;

namespace {

// Clears to its colour (premultiplied; half-transparent red unless told
// otherwise) and counts its set-ups and draws.
class ClearingWidget : public OffscreenGLWidget
{
public:
    QColor colour = QColor::fromRgbF(0.5f, 0, 0, 0.5f);
    int initialized = 0;
    int draws = 0;

    void redrawOnlyWhenChanged() { setRedrawsOnlyWhenChanged(true); }
    void changePicture(QColor newColour)
    {
        colour = newColour;
        pictureChanged();
    }

protected:
    void initializeGL() override { ++initialized; }
    void paintGL() override
    {
        ++draws;
        QOpenGLFunctions* f = context()->functions();
        f->glClearColor(float(colour.redF()), float(colour.greenF()), float(colour.blueF()), float(colour.alphaF()));
        f->glClear(GL_COLOR_BUFFER_BIT);
    }
};

} // namespace

TEST(OffscreenGLWidget, PaintsItsPictureOpaqueAtItsSizeAndKeepsAlphaInTheFramebuffer)
{
    REQUIRE_OPENGL();
    ClearingWidget widget;
    widget.resize(64, 48);
    QSignalSpy swapped(&widget, &OffscreenGLWidget::frameSwapped);
    ASSERT_TRUE(vdtest::showPassive(&widget));

    // On screen, as a GL surface shows: the colour drawn, its alpha ignored.
    QImage shown = widget.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(64, 48) * widget.devicePixelRatio());
    EXPECT_EQ(shown.pixelColor(10, 10).rgb(), qRgb(128, 0, 0));
    EXPECT_GE(swapped.count(), 1);

    const QImage framebuffer = widget.grabFramebuffer();
    ASSERT_FALSE(framebuffer.isNull());
    EXPECT_EQ(qAlpha(framebuffer.pixel(10, 10)), 128);

    // A new size draws a picture of that size, with the same set-up.
    widget.resize(30, 90);
    shown = widget.grab().toImage();
    EXPECT_EQ(shown.size(), QSize(30, 90) * widget.devicePixelRatio());
    EXPECT_EQ(shown.pixelColor(29, 89).rgb(), qRgb(128, 0, 0));
    EXPECT_EQ(widget.initialized, 1);
}

TEST(OffscreenGLWidget, AViewThatRedrawsWhenChangedRepaintsItsKeptPictureUntilItChangesOrResizes)
{
    REQUIRE_OPENGL();
    ClearingWidget widget;
    widget.redrawOnlyWhenChanged();
    widget.colour = Qt::red;
    widget.resize(64, 48);
    QSignalSpy swapped(&widget, &OffscreenGLWidget::frameSwapped);
    ASSERT_TRUE(vdtest::showPassive(&widget));
    ASSERT_EQ(widget.grab().toImage().pixelColor(10, 10).rgb(), qRgb(255, 0, 0));
    const int draws = widget.draws;
    const qsizetype swaps = swapped.count();

    // A paint asked for from elsewhere (an overlay's, a neighbour's): the
    // picture kept, not drawn again, even though the next one would differ.
    widget.colour = Qt::blue;
    widget.repaint();
    EXPECT_EQ(widget.grab().toImage().pixelColor(10, 10).rgb(), qRgb(255, 0, 0));
    EXPECT_EQ(widget.draws, draws);
    EXPECT_EQ(swapped.count(), swaps);

    widget.changePicture(Qt::green);
    widget.repaint();
    EXPECT_EQ(widget.draws, draws + 1);
    EXPECT_EQ(swapped.count(), swaps + 1);
    EXPECT_EQ(widget.grab().toImage().pixelColor(10, 10).rgb(), qRgb(0, 255, 0));
    EXPECT_EQ(widget.draws, draws + 1);

    // A new size is drawn anew.
    widget.colour = Qt::blue;
    widget.resize(30, 90);
    const QImage resized = widget.grab().toImage();
    EXPECT_EQ(resized.size(), QSize(30, 90) * widget.devicePixelRatio());
    EXPECT_EQ(resized.pixelColor(29, 89).rgb(), qRgb(0, 0, 255));
}
