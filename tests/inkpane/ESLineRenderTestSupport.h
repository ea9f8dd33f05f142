#pragma once

#include "inkpane/LPTypes.h"
#include "render/utilities/GLFunctions.h"

#include <QColor>

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <memory>

namespace inkpane::test {

// An OpenGL 3.2 core context with one texture-backed framebuffer for the stroke
// renderers to draw into, as a layer of the drawing view. Pixels come back top
// row first, premultiplied RGBA, as the view shows them.
class StrokeRenderTarget
{
public:
    ~StrokeRenderTarget()
    {
        if (_context && _context->makeCurrent(&_surface)) {
            GLFunctions* f = gl();
            f->glDeleteFramebuffers(1, &_framebuffer);
            f->glDeleteTextures(1, &_texture);
            _context->doneCurrent();
        }
    }

    // False when this machine gives no 3.2 core context.
    bool create(int width, int height)
    {
        QSurfaceFormat format;
        format.setVersion(3, 2);
        format.setProfile(QSurfaceFormat::CoreProfile);
        _surface.setFormat(format);
        _surface.create();
        _context = std::make_unique<QOpenGLContext>();
        _context->setFormat(format);
        if (!_context->create() || !_context->makeCurrent(&_surface))
            return false;
        const QSurfaceFormat made = _context->format();
        if (made.profile() != QSurfaceFormat::CoreProfile || made.version() < qMakePair(3, 2))
            return false;
        _width = width;
        _height = height;
        GLFunctions* f = gl();
        f->glGenTextures(1, &_texture);
        f->glBindTexture(GL_TEXTURE_2D, _texture);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        f->glGenFramebuffers(1, &_framebuffer);
        f->glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture, 0);
        if (f->glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
        f->glViewport(0, 0, width, height);
        // Premultiplied source over the layer, as the drawing view blends strokes.
        f->glEnable(GL_BLEND);
        f->glBlendEquation(GL_FUNC_ADD);
        f->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        f->glClearColor(0, 0, 0, 0);
        f->glClear(GL_COLOR_BUFFER_BIT);
        return true;
    }

    GLuint texture() const { return _texture; }

    void clear()
    {
        GLFunctions* f = gl();
        f->glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        f->glClear(GL_COLOR_BUFFER_BIT);
    }

    // Replaces the layer's pixels by `image` (top row first).
    void fill(const QImage& image)
    {
        const QImage rows = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied).mirrored();
        GLFunctions* f = gl();
        f->glBindTexture(GL_TEXTURE_2D, _texture);
        f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, rows.constBits());
    }

    QImage read() const
    {
        QImage image(_width, _height, QImage::Format_RGBA8888_Premultiplied);
        GLFunctions* f = gl();
        f->glFinish();
        f->glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
        f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        f->glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        return image.mirrored();
    }

private:
    QOffscreenSurface _surface;
    std::unique_ptr<QOpenGLContext> _context;
    GLuint _texture = 0;
    GLuint _framebuffer = 0;
    int _width = 0;
    int _height = 0;
};

// A stamp of the trace: full pressure, altitude and speed.
inline LPPoint strokeRenderStamp(float x, float y, float size)
{
    LPPoint point;
    point.position = {x, y};
    point.size = size;
    point.params = {1, 1, 1};
    return point;
}

// The premultiplied colour of one pixel, as stored.
inline QColor strokeRenderColourAt(const QImage& image, int x, int y)
{
    const uchar* rgba = image.constScanLine(y) + 4 * x;
    return QColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

// The smallest rectangle holding every pixel of `image` with some alpha.
inline QRect strokeRenderPaintedArea(const QImage& image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

} // namespace inkpane::test
