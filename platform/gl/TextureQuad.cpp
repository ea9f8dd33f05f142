#include "platform/gl/TextureQuad.h"

#include "platform/gl/GLLog.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace platform::gl {

namespace {

const char* const kQuadVertexShader = R"(#version 330 core
in vec2 position;
in vec2 inputTextureCoordinate;
out vec2 textureCoordinate;
void main()
{
    gl_Position = vec4(position, 0.0, 1.0);
    textureCoordinate = inputTextureCoordinate;
}
)";

const char* const kQuadFragmentShader = R"(#version 330 core
in vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
out vec4 fragColor;
void main()
{
    fragColor = texture(inputImageTexture, textureCoordinate);
}
)";

} // namespace

void TextureQuad::create(const char* fragmentShader)
{
    m_program.addShaderFromSourceCode(QOpenGLShader::Vertex, kQuadVertexShader);
    m_program.addShaderFromSourceCode(QOpenGLShader::Fragment,
                                      fragmentShader ? fragmentShader : kQuadFragmentShader);
    m_program.bindAttributeLocation("position", 0);
    m_program.bindAttributeLocation("inputTextureCoordinate", 1);
    if (!m_program.link())
        qCWarning(lcGL) << "picture program:" << m_program.log();
    m_vertexArray.create();
    m_vertexBuffer.create();
}

void TextureQuad::release()
{
    m_vertexBuffer.destroy();
    m_vertexArray.destroy();
    m_program.removeAllShaders();
}

void TextureQuad::draw(unsigned texture, const QRectF& place, QSizeF target)
{
    draw({texture}, place, target);
}

void TextureQuad::draw(std::initializer_list<unsigned> textures, const QRectF& place, QSizeF target)
{
    if (!m_program.isLinked() || target.isEmpty())
        return;
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    const float left = float(2 * place.left() / target.width() - 1);
    const float right = float(2 * place.right() / target.width() - 1);
    const float top = float(1 - 2 * place.top() / target.height());
    const float bottom = float(1 - 2 * place.bottom() / target.height());
    // The picture's top row is texture row 0: it goes at the top edge.
    const float vertices[16] = {left, bottom, 0, 1, right, bottom, 1, 1, left, top, 0, 0, right, top, 1, 0};

    m_program.bind();
    QOpenGLVertexArrayObject::Binder bindArray(&m_vertexArray);
    m_vertexBuffer.bind();
    m_vertexBuffer.allocate(vertices, sizeof vertices);
    m_program.enableAttributeArray(0);
    m_program.enableAttributeArray(1);
    m_program.setAttributeBuffer(0, GL_FLOAT, 0, 2, 4 * sizeof(float));
    m_program.setAttributeBuffer(1, GL_FLOAT, 2 * sizeof(float), 2, 4 * sizeof(float));
    int unit = 0;
    for (const unsigned texture : textures) {
        f->glActiveTexture(GL_TEXTURE0 + unit);
        f->glBindTexture(GL_TEXTURE_2D, texture);
        const QByteArray name = "inputImageTexture" + (unit ? QByteArray::number(unit + 1) : QByteArray());
        m_program.setUniformValue(name.constData(), unit);
        ++unit;
    }
    f->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    while (unit-- > 0) {
        f->glActiveTexture(GL_TEXTURE0 + unit);
        f->glBindTexture(GL_TEXTURE_2D, 0);
    }
    m_vertexBuffer.release();
    m_program.release();
}

} // namespace platform::gl
