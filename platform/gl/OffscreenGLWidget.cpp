#include "platform/gl/OffscreenGLWidget.h"

#include "platform/gl/GLLog.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPainter>

namespace platform::gl {

OffscreenGLWidget::OffscreenGLWidget(QWidget* parent)
    : QWidget(parent), m_format(QSurfaceFormat::defaultFormat())
{
    // Every pixel is painted from the picture: nothing behind needs drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

OffscreenGLWidget::~OffscreenGLWidget()
{
    // The framebuffer's objects go with the context that made them.
    if (m_framebuffer && m_context && m_context->makeCurrent(m_surface.get())) {
        m_framebuffer.reset();
        m_context->doneCurrent();
    }
}

void OffscreenGLWidget::setFormat(const QSurfaceFormat& format)
{
    if (!m_context)
        m_format = format;
}

QOpenGLContext* OffscreenGLWidget::context() const
{
    return m_context.get();
}

bool OffscreenGLWidget::ensureContext()
{
    if (m_context)
        return true;
    if (m_failed)
        return false;
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(m_format);
    surface->create();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(m_format);
    context->setShareContext(QOpenGLContext::globalShareContext());
    if (!surface->isValid() || !context->create()) {
        qCWarning(lcGL) << "no OpenGL context for a view; it stays black";
        m_failed = true;
        return false;
    }
    m_surface = std::move(surface);
    m_context = std::move(context);
    return true;
}

QSize OffscreenGLWidget::pixelSize() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
}

bool OffscreenGLWidget::ensureFramebuffer()
{
    const QSize pixels = pixelSize();
    if (m_framebuffer && m_framebuffer->size() == pixels)
        return true;
    m_framebuffer = std::make_unique<QOpenGLFramebufferObject>(pixels);
    return m_framebuffer->isValid();
}

bool OffscreenGLWidget::makeCurrent()
{
    if (!ensureContext() || !m_context->makeCurrent(m_surface.get()))
        return false;
    if (!ensureFramebuffer()) {
        qCWarning(lcGL) << "no framebuffer of" << size() << "for a view";
        return false;
    }
    m_framebuffer->bind();
    m_context->functions()->glViewport(0, 0, m_framebuffer->width(), m_framebuffer->height());
    return true;
}

void OffscreenGLWidget::doneCurrent()
{
    if (m_context)
        m_context->doneCurrent();
}

QImage OffscreenGLWidget::render()
{
    if (!makeCurrent())
        return {};
    if (!m_initialized) {
        m_initialized = true;
        initializeGL();
    }
    paintGL();
    QImage picture = m_framebuffer->toImage();
    doneCurrent();
    if (picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture.convertTo(QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatioF());
    return picture;
}

QImage OffscreenGLWidget::grabFramebuffer()
{
    return render();
}

void OffscreenGLWidget::paintEvent(QPaintEvent*)
{
    const bool redraw = !m_redrawsOnlyWhenChanged || m_pictureChanged || m_shown.isNull() ||
                        m_shown.size() != pixelSize();
    const QImage picture = redraw ? render() : m_shown;
    if (m_redrawsOnlyWhenChanged && redraw) {
        m_shown = picture;
        m_pictureChanged = false;
    }
    QPainter painter(this);
    if (picture.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Shown as the screen shows a GL surface: the colour as drawn, alpha
    // ignored. The same memory, read without its alpha.
    QImage opaque(picture.constBits(), picture.width(), picture.height(), picture.bytesPerLine(),
                  QImage::Format_RGB32);
    opaque.setDevicePixelRatio(picture.devicePixelRatio());
    painter.drawImage(QPoint(0, 0), opaque);
    painter.end();
    if (redraw)
        emit frameSwapped();
}

} // namespace platform::gl
