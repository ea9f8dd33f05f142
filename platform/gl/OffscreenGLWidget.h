#pragma once

#include <QImage>
#include <QSurfaceFormat>
#include <QWidget>

#include <memory>

class QOpenGLContext;
class QOffscreenSurface;
class QOpenGLFramebufferObject;

namespace platform::gl {

// A widget drawn with OpenGL whose picture reaches the screen as an image:
// paintGL() draws into a framebuffer of the widget's size in a context of
// the program's share group, and the widget paints what it read back.
//
// It stands where a QOpenGLWidget would, with the same calls, because a
// QOpenGLWidget turns its whole top-level window over to OpenGL composition:
// on a software rasteriser every repaint of any control in that window then
// composes and copies the whole window (tens of milliseconds per flush
// against a fraction of one), which a timeline's drags and scrolls cannot
// afford. Reading back one view's picture costs far less than that.
//
// Like QOpenGLWidget, the picture is opaque: its alpha is not blended with
// what lies behind the widget. Main thread.
class OffscreenGLWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OffscreenGLWidget(QWidget* parent = nullptr);
    ~OffscreenGLWidget() override;

    QSurfaceFormat format() const { return m_format; }
    // Before the widget is first shown; a later call has no effect.
    void setFormat(const QSurfaceFormat& format);

    // The widget's context, none until the first makeCurrent() or paint.
    QOpenGLContext* context() const;
    // Makes the context current with the widget's framebuffer bound, making
    // both when needed. False when no context can be made (logged once).
    bool makeCurrent();
    void doneCurrent();

    // Draws the widget now and returns its picture as drawn, alpha kept;
    // null when there is no context.
    QImage grabFramebuffer();

signals:
    // A new picture was drawn and painted (not sent when a paint shows the
    // picture kept).
    void frameSwapped();

protected:
    // Called once, with the context current, before the first paintGL().
    virtual void initializeGL() {}
    // Draws into the bound framebuffer; the viewport covers the widget.
    virtual void paintGL() {}

    void paintEvent(QPaintEvent* event) override;

    // For a view whose picture changes only when it says so
    // (pictureChanged()): a paint that something else asks for (an
    // animation over the view, a neighbour's repaint) shows the picture
    // drawn last instead of drawing it again, which on a software
    // rasteriser costs an upload, a draw and a read-back each time.
    void setRedrawsOnlyWhenChanged(bool only) { m_redrawsOnlyWhenChanged = only; }
    // The next paint draws the picture again.
    void pictureChanged() { m_pictureChanged = true; }

private:
    // The widget's size in device pixels, at least 1 x 1.
    QSize pixelSize() const;
    bool ensureContext();
    bool ensureFramebuffer();
    // Draws and reads the picture back; null without a context.
    QImage render();

    QSurfaceFormat m_format;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLFramebufferObject> m_framebuffer;
    bool m_initialized = false;
    bool m_failed = false;
    bool m_redrawsOnlyWhenChanged = false;
    bool m_pictureChanged = true;
    // The picture painted last, kept only for a view that redraws when changed.
    QImage m_shown;
};

} // namespace platform::gl
