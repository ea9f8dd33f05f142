#include "platform/metal/TexturePresenter.h"

#include "platform/gl/GLThread.h"
#include "platform/metal/MetalLog.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QSizeF>
#include <QVector4D>

namespace platform::metal {

namespace {

// A quad over `rect` (left, bottom, right, top in clip space) from the
// vertex index alone; the texture's row 0 lands at the top.
const char* const kPresentVertexShader = R"(#version 330 core
uniform vec4 rect;
out vec2 textureCoordinate;
void main()
{
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    textureCoordinate = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(mix(rect.xy, rect.zw, corner), 0.0, 1.0);
}
)";

const char* const kPresentFragmentShader = R"(#version 330 core
uniform sampler2D picture;
in vec2 textureCoordinate;
out vec4 colour;
void main()
{
    colour = texture(picture, textureCoordinate);
}
)";

// `over` laid on `under` by its alpha.
QColor composited(const QColor& over, const QColor& under)
{
    const float a = over.alphaF();
    const float outAlpha = a + under.alphaF() * (1 - a);
    if (outAlpha <= 0)
        return QColor(0, 0, 0, 0);
    const auto channel = [&](float top, float bottom) {
        return (top * a + bottom * under.alphaF() * (1 - a)) / outAlpha;
    };
    return QColor::fromRgbF(channel(over.redF(), under.redF()), channel(over.greenF(), under.greenF()),
                            channel(over.blueF(), under.blueF()), outAlpha);
}

} // namespace

struct TexturePresenter::Impl
{
    QOpenGLShaderProgram program;
    QOpenGLVertexArrayObject vertexArray;
    GLuint sampler = 0;
    bool ready = false;
};

TexturePresenter::TexturePresenter() : d(std::make_unique<Impl>()) {}

TexturePresenter::~TexturePresenter() = default;

bool TexturePresenter::initialize()
{
    if (!d->program.addShaderFromSourceCode(QOpenGLShader::Vertex, kPresentVertexShader) ||
        !d->program.addShaderFromSourceCode(QOpenGLShader::Fragment, kPresentFragmentShader) ||
        !d->program.link()) {
        qCWarning(lcMetal) << "texture presenter:" << d->program.log();
        return false;
    }
    d->vertexArray.create();
    QOpenGLExtraFunctions* f = QOpenGLContext::currentContext()->extraFunctions();
    f->glGenSamplers(1, &d->sampler);
    f->glSamplerParameteri(d->sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glSamplerParameteri(d->sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->glSamplerParameteri(d->sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glSamplerParameteri(d->sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    d->ready = true;
    return true;
}

void TexturePresenter::present(const TexturePtr& texture, QSize viewport, const QColor& clearColor,
                               const QColor& background)
{
    QOpenGLExtraFunctions* f = QOpenGLContext::currentContext()->extraFunctions();
    const QColor back = composited(background, clearColor);
    f->glClearColor(back.redF(), back.greenF(), back.blueF(), back.alphaF());
    f->glClear(GL_COLOR_BUFFER_BIT);
    if (!d->ready || !texture || viewport.isEmpty() || texture->width() == 0 || texture->height() == 0)
        return;

    // A texture handed to a view comes from completed command buffers, whose
    // commands the GL thread has finished: its name is set and its content
    // is there, so the view does not wait behind the passes queued since.
    // Only a texture the GL thread has not made yet needs the trip there.
    GLuint name = texture->glName();
    if (name == 0) {
        if (gl::GLThread* thread = gl::GLThread::shared())
            thread->run([&] { name = texture->glName(); });
    }
    if (name == 0)
        return;

    const QSizeF fitted = QSizeF(texture->width(), texture->height()).scaled(viewport, Qt::KeepAspectRatio);
    const float halfWidth = float(fitted.width() / viewport.width());
    const float halfHeight = float(fitted.height() / viewport.height());

    d->program.bind();
    d->program.setUniformValue("rect", QVector4D(-halfWidth, -halfHeight, halfWidth, halfHeight));
    d->program.setUniformValue("picture", 0);
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindTexture(GL_TEXTURE_2D, name);
    f->glBindSampler(0, d->sampler);
    f->glEnable(GL_BLEND);
    f->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    d->vertexArray.bind();
    f->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    d->vertexArray.release();
    f->glDisable(GL_BLEND);
    f->glBindSampler(0, 0);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    d->program.release();
}

void TexturePresenter::release()
{
    if (!d->ready)
        return;
    QOpenGLContext::currentContext()->extraFunctions()->glDeleteSamplers(1, &d->sampler);
    d->vertexArray.destroy();
    d->program.removeAllShaders();
    d->ready = false;
}

} // namespace platform::metal
