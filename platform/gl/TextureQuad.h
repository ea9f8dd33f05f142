#pragma once

#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QRectF>
#include <QSizeF>

namespace platform::gl {

// Draws a 2D texture onto a rectangle of the bound framebuffer, the
// texture's row 0 at the rectangle's top edge. Views that show a picture
// share it. Every call needs the context that created the quad current
// (OpenGL 3.3 core or later); release() before that context goes.
class TextureQuad
{
public:
    // When the program does not link (logged), draw() does nothing.
    void create();
    void release();

    // `place` in the coordinates of `target` (origin top left), which is the
    // size of the whole framebuffer in those same units.
    void draw(unsigned texture, const QRectF& place, QSizeF target);

private:
    QOpenGLShaderProgram m_program;
    QOpenGLVertexArrayObject m_vertexArray;
    QOpenGLBuffer m_vertexBuffer;
};

} // namespace platform::gl
