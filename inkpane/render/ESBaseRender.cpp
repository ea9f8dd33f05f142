#include "render/ESBaseRender.h"

#include "inkpane/InkpaneNumeric.h"
#include "render/utilities/GLError.h"

#include <algorithm>
#include <cmath>

namespace inkpane {

ESBaseRender::ESBaseRender() = default;

ESBaseRender::~ESBaseRender() = default;

bool ESBaseRender::setVertexShaderString(const QString& vertexShaderString,
                                         const QString& fragmentShaderString)
{
    return useProgramWithVertexShaderString(
        vertexShaderString.isNull() ? baseRenderVertexShaderString() : vertexShaderString,
        fragmentShaderString.isNull() ? baseRenderFrangmentShaderString() : fragmentShaderString);
}

void ESBaseRender::setRenderColor(const QColor& renderColor)
{
    _renderColor = renderColor;
    if (!renderColor.isValid()) {
        _colorR = _colorG = _colorB = 0;
        return;
    }
    // Colours of other models than RGB, HSV and HSL (CMYK) keep the components.
    if (renderColor.spec() == QColor::Cmyk)
        return;
    const QColor rgb = renderColor.toRgb();
    _colorR = static_cast<float>(rgb.redF());
    _colorG = static_cast<float>(rgb.greenF());
    _colorB = static_cast<float>(rgb.blueF());
}

void ESBaseRender::setTextureImage(const QImage& image, GLenum position)
{
    if (image.isNull())
        return;
    _numberOfTexture = 1;
    _brushTexture.reset();
    gl()->glActiveTexture(position);
    _brushTexture = TextureObject::initWithImage(image);
    _texturePos = position;
}

void ESBaseRender::setTextureImages(const QList<QImage>& images, GLenum position)
{
    if (images.isEmpty())
        return;
    if (images.size() == 1) {
        setTextureImage(images.first(), position);
        return;
    }
    _numberOfTexture = images.size();
    _brushTexture.reset();
    gl()->glActiveTexture(position);
    const quint32 qualityType = images.size() <= 4 ? 256 : images.size() <= 9 ? 512 : 1024;
    _brushTexture = TextureObject::initWithImages(images.mid(0, TextureObject::kMaxImages), qualityType);
    _texturePos = position;
}

void ESBaseRender::setTextureData(const void* data, const QSizeF& dataSize, GLenum position)
{
    _numberOfTexture = 1;
    _brushTexture.reset();
    gl()->glActiveTexture(position);
    _brushTexture = TextureObject::initWithData(data, dataSize);
    _texturePos = position;
}

void ESBaseRender::updateTextureAtOrigin(const QPointF& origin, const QSizeF& size, GLuint* texID, GLenum pos)
{
    GLFunctions* f = gl();
    const GLsizei potWidth =
        static_cast<GLsizei>(ExponentialWithInter(static_cast<uint32_t>(_bufferSize.width())));
    const GLsizei potHeight =
        static_cast<GLsizei>(ExponentialWithInter(static_cast<uint32_t>(_bufferSize.height())));
    f->glActiveTexture(pos);
    if (*texID == 0) {
        f->glGenTextures(1, texID);
        f->glBindTexture(GL_TEXTURE_2D, *texID);
        setClampedLinearTexture(f, GL_LINEAR);
        f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        f->glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, potWidth, potHeight, 0);
        f->glGenerateMipmap(GL_TEXTURE_2D);
        return;
    }
    const auto nearest = [](double value) {
        return static_cast<int>(std::nearbyint(static_cast<float>(value)));
    };
    const int x0 = std::max(0, nearest(origin.x()));
    const int y0 = std::max(0, nearest(origin.y()));
    const int x1 = std::min(potWidth, nearest(origin.x() + size.width()));
    const int y1 = std::min(potHeight, nearest(origin.y() + size.height()));
    f->glBindTexture(GL_TEXTURE_2D, *texID);
    f->glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x0, y0, x1 - x0, y1 - y0);
}

QRectF ESBaseRender::drawPoints(const LPPoint* points, quint64 count)
{
    const float width = static_cast<float>(_bufferSize.width());
    const float height = static_cast<float>(_bufferSize.height());
    float lowX = width;
    float lowY = height;
    float upX = 0;
    float upY = 0;
    if (count > 0 && _program) {
        GLFunctions* f = gl();
        _program->use();
        f->glUniform4f(_program->uniformIndex(QStringLiteral("a_color")), _colorR, _colorG, _colorB, _flow);
        f->glUniform2f(_program->uniformIndex(QStringLiteral("u_viewSize")), width, height);
        static const GLfloat square[16] = {-1, -1, 0, 1, 1, -1, 0, 1, 1, 1, 0, 1, -1, 1, 0, 1};
        f->glBufferData(GL_ARRAY_BUFFER, sizeof(square), square, GL_STREAM_DRAW);
        const GLuint position = _program->attributeIndex(QStringLiteral("a_position"));
        f->glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(GLfloat), nullptr);
        f->glEnableVertexAttribArray(position);
        const GLint center = static_cast<GLint>(_program->uniformIndex(QStringLiteral("a_center")));
        const GLint pointSize = static_cast<GLint>(_program->uniformIndex(QStringLiteral("a_pointSize")));
        for (quint64 i = 0; i < count; ++i) {
            const LPPoint& point = points[i];
            f->glUniform2f(center, point.position.x, point.position.y);
            f->glUniform1f(pointSize, point.size);
            f->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
            const float half = point.size / 2;
            lowX = std::min(lowX, point.position.x - half - 1);
            lowY = std::min(lowY, point.position.y - half - 1);
            upX = std::max(upX, point.position.x + half + 1);
            upY = std::max(upY, point.position.y + half + 1);
        }
        CheckGLError(__FILE__, __LINE__);
    }
    return QRectF(lowX, lowY, upX - lowX, upY - lowY);
}

void ESBaseRender::clear()
{
    clearWithRed(0, 0, 0, 0);
}

void ESBaseRender::clearWithRed(float red, float green, float blue, float alpha)
{
    GLFunctions* f = gl();
    f->glClearColor(red, green, blue, alpha);
    f->glClear(GL_COLOR_BUFFER_BIT);
}

void ESBaseRender::bindAttributeForProgram(ESProgram* program)
{
    program->addAttribute(QStringLiteral("a_position"));
    program->addAttribute(QStringLiteral("a_center"));
    program->addAttribute(QStringLiteral("a_pointSize"));
    program->addAttribute(QStringLiteral("a_color"));
}

ESProgromObject* ESBaseRender::programObjectWithVertexShaderString(const QString& vertexShaderString,
                                                                   const QString& fragmentShaderString)
{
    const auto found =
        std::find_if(_programObjects.begin(), _programObjects.end(), [&](const ESProgromObject& object) {
            return object.vertexShaderString == vertexShaderString &&
                   object.fragmentShaderString == fragmentShaderString;
        });
    return found == _programObjects.end() ? nullptr : &*found;
}

bool ESBaseRender::isExistWithVertexShaderString(const QString& vertexShaderString,
                                                 const QString& fragmentShaderString)
{
    return programObjectWithVertexShaderString(vertexShaderString, fragmentShaderString) != nullptr;
}

bool ESBaseRender::addProgramWithVertexShaderString(const QString& vertexShaderString,
                                                    const QString& fragmentShaderString)
{
    if (isExistWithVertexShaderString(vertexShaderString, fragmentShaderString))
        return false;
    gl()->glUseProgram(0);
    auto program = std::make_shared<ESProgram>(vertexShaderString, fragmentShaderString);
    bindAttributeForProgram(program.get());
    if (!program->link())
        return false;
    _programObjects.push_back({std::move(program), vertexShaderString, fragmentShaderString, 0, QString()});
    return true;
}

bool ESBaseRender::useProgramWithVertexShaderString(const QString& vertexShaderString,
                                                    const QString& fragmentShaderString)
{
    if (!isExistWithVertexShaderString(vertexShaderString, fragmentShaderString))
        addProgramWithVertexShaderString(vertexShaderString, fragmentShaderString);
    const ESProgromObject* object =
        programObjectWithVertexShaderString(vertexShaderString, fragmentShaderString);
    if (!object)
        return false;
    gl()->glUseProgram(0);
    _program = object->program;
    _vertexShaderString = vertexShaderString;
    _fragmentShaderString = fragmentShaderString;
    return true;
}

void ESBaseRender::removeProgramWithVertexShaderString(const QString& vertexShaderString,
                                                       const QString& fragmentShaderString)
{
    ESProgromObject* object = programObjectWithVertexShaderString(vertexShaderString, fragmentShaderString);
    if (!object)
        return;
    const std::shared_ptr<ESProgram> removed = object->program;
    if (removed == _program)
        setVertexShaderString(QString(), QString());
    gl()->glUseProgram(0);
    // Switching to the defaults may have grown the cache: find the record again.
    _programObjects.erase(
        std::find_if(_programObjects.begin(), _programObjects.end(),
                     [&](const ESProgromObject& cached) { return cached.program == removed; }));
}

} // namespace inkpane
