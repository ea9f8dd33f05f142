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

// Clears to half-transparent red and counts its set-ups.
class ClearingWidget : public OffscreenGLWidget
{
public:
    int initialized = 0;

protected:
    void initializeGL() override { ++initialized; }
    void paintGL() override
    {
        QOpenGLFunctions* f = context()->functions();
        f->glClearColor(0.5f, 0, 0, 0.5f); // premultiplied: red at half alpha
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
