#include "platform/gl/PictureDrawer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace platform::gl {

namespace {

// BT.601 limited range, as the encoders and the pictures' own conversion
// to images read it.
const char* const kYuv420FragmentShader = R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
uniform sampler2D inputImageTexture3;
out vec4 fragColor;
void main()
{
    float y = 1.164 * (texture(inputImageTexture, textureCoordinate).r - 16.0 / 255.0);
    float u = texture(inputImageTexture2, textureCoordinate).r - 128.0 / 255.0;
    float v = texture(inputImageTexture3, textureCoordinate).r - 128.0 / 255.0;
    fragColor = vec4(clamp(vec3(y + 1.596 * v, y - 0.392 * u - 0.813 * v, y + 2.017 * u), 0.0, 1.0), 1.0);
}
)";

} // namespace

void PictureDrawer::Texture::create()
{
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    f->glGenTextures(1, &m_id);
    f->glBindTexture(GL_TEXTURE_2D, m_id);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f->glBindTexture(GL_TEXTURE_2D, 0);
}

void PictureDrawer::Texture::release()
{
    if (m_id)
        QOpenGLContext::currentContext()->functions()->glDeleteTextures(1, &m_id);
    m_id = 0;
    m_size = {};
}

bool PictureDrawer::Texture::upload(const unsigned char* pixels, QSize size, int bytesPerRow,
                                    int bytesPerPixel)
{
    if (!m_id || !pixels || size.isEmpty() || bytesPerRow % bytesPerPixel != 0)
        return false;
    const bool bgra = bytesPerPixel == 4;
    const GLenum format = bgra ? GL_BGRA : GL_RED;
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    f->glBindTexture(GL_TEXTURE_2D, m_id);
    f->glPixelStorei(GL_UNPACK_ROW_LENGTH, bytesPerRow / bytesPerPixel);
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A picture of the size held replaces the texture's contents in place.
    if (size == m_size) {
        f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width(), size.height(), format, GL_UNSIGNED_BYTE,
                           pixels);
    } else {
        f->glTexImage2D(GL_TEXTURE_2D, 0, bgra ? GL_RGBA8 : GL_R8, size.width(), size.height(), 0, format,
                        GL_UNSIGNED_BYTE, pixels);
        m_size = size;
    }
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    f->glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void PictureDrawer::create()
{
    m_bgraQuad.create();
    m_yuvQuad.create(kYuv420FragmentShader);
    m_bgra.create();
    for (Texture& plane : m_yuv)
        plane.create();
}

void PictureDrawer::release()
{
    m_bgraQuad.release();
    m_yuvQuad.release();
    m_bgra.release();
    for (Texture& plane : m_yuv)
        plane.release();
}

void PictureDrawer::clear()
{
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    f->glClearColor(0, 0, 0, 0);
    f->glClear(GL_COLOR_BUFFER_BIT);
}

void PictureDrawer::draw(const unsigned char* bgra, QSize size, int bytesPerRow, const QRectF& place,
                         QSizeF target)
{
    if (m_bgra.upload(bgra, size, bytesPerRow, 4))
        m_bgraQuad.draw(m_bgra.id(), place, target);
}

void PictureDrawer::drawYuv420(const std::array<const unsigned char*, 3>& planes,
                               const std::array<int, 3>& bytesPerRow, QSize size, const QRectF& place,
                               QSizeF target)
{
    const QSize chroma((size.width() + 1) / 2, (size.height() + 1) / 2);
    for (int i = 0; i < 3; ++i) {
        if (!m_yuv[i].upload(planes[i], i == 0 ? size : chroma, bytesPerRow[i], 1))
            return;
    }
    m_yuvQuad.draw({m_yuv[0].id(), m_yuv[1].id(), m_yuv[2].id()}, place, target);
}

} // namespace platform::gl
