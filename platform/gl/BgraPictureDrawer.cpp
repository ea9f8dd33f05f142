#include "platform/gl/BgraPictureDrawer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace platform::gl {

void BgraPictureDrawer::create()
{
    m_quad.create();
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    f->glGenTextures(1, &m_texture);
    f->glBindTexture(GL_TEXTURE_2D, m_texture);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f->glBindTexture(GL_TEXTURE_2D, 0);
}

void BgraPictureDrawer::release()
{
    m_quad.release();
    if (m_texture)
        QOpenGLContext::currentContext()->functions()->glDeleteTextures(1, &m_texture);
    m_texture = 0;
    m_textureSize = {};
}

void BgraPictureDrawer::clear()
{
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    f->glClearColor(0, 0, 0, 0);
    f->glClear(GL_COLOR_BUFFER_BIT);
}

void BgraPictureDrawer::draw(const unsigned char* bgra, QSize size, int bytesPerRow, const QRectF& place,
                             QSizeF target)
{
    if (!m_texture || !bgra || size.isEmpty() || bytesPerRow % 4 != 0)
        return;
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    f->glBindTexture(GL_TEXTURE_2D, m_texture);
    f->glPixelStorei(GL_UNPACK_ROW_LENGTH, bytesPerRow / 4);
    // A picture of the size held replaces the texture's contents in place.
    if (size == m_textureSize) {
        f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width(), size.height(), GL_BGRA, GL_UNSIGNED_BYTE,
                           bgra);
    } else {
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width(), size.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                        bgra);
        m_textureSize = size;
    }
    f->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    m_quad.draw(m_texture, place, target);
}

} // namespace platform::gl
