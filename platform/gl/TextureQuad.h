#pragma once

#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QRectF>
#include <QSizeF>

#include <initializer_list>

namespace platform::gl {

// Draws a 2D texture onto a rectangle of the bound framebuffer, the
// texture's row 0 at the rectangle's top edge. Views that show a picture
// share it. Every call needs the context that created the quad current
// (OpenGL 3.3 core or later); release() before that context goes.
class TextureQuad
{
public:
    // When the program does not link (logged), draw() does nothing. A
    // fragment shader of the caller's own reads `textureCoordinate` and the
    // textures drawn as "inputImageTexture", "inputImageTexture2", ...
    void create(const char* fragmentShader = nullptr);
    void release();

    // `place` in the coordinates of `target` (origin top left), which is the
    // size of the whole framebuffer in those same units.
    void draw(unsigned texture, const QRectF& place, QSizeF target);
    void draw(std::initializer_list<unsigned> textures, const QRectF& place, QSizeF target);

private:
    QOpenGLShaderProgram m_program;
    QOpenGLVertexArrayObject m_vertexArray;
    QOpenGLBuffer m_vertexBuffer;
};

} // namespace platform::gl
