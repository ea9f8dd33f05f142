#include "platform/gl/VitrelPlaneTexture.h"

#include "platform/gl/VitrelContext.h"

#include <QOpenGLFunctions_3_3_Core>

namespace platform::gl {

VitrelPlaneTexture::VitrelPlaneTexture(bool pixelForPixel)
{
    QOpenGLFunctions_3_3_Core* f = VitrelContext::functions();
    f->glGenTextures(1, &m_name);
    f->glBindTexture(GL_TEXTURE_2D, m_name);
    const GLint filter = pixelForPixel ? GL_NEAREST : GL_LINEAR;
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f->glBindTexture(GL_TEXTURE_2D, 0);
}

VitrelPlaneTexture::~VitrelPlaneTexture()
{
    VitrelContext::releaseOnProcessingQueue(
        [name = m_name] { VitrelContext::functions()->glDeleteTextures(1, &name); });
}

void VitrelPlaneTexture::upload(const unsigned char* bytes, QSize size)
{
    QOpenGLFunctions_3_3_Core* f = VitrelContext::functions();
    f->glBindTexture(GL_TEXTURE_2D, m_name);
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size.width(), size.height(), 0, GL_RED, GL_UNSIGNED_BYTE, bytes);
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    f->glBindTexture(GL_TEXTURE_2D, 0);
}

void VitrelPlaneTexture::bindToUnit(int unit)
{
    QOpenGLFunctions_3_3_Core* f = VitrelContext::functions();
    f->glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    f->glBindTexture(GL_TEXTURE_2D, m_name);
    f->glActiveTexture(GL_TEXTURE0);
}

} // namespace platform::gl
