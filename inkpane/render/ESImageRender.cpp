#include "render/ESImageRender.h"

#include "inkpane/ImageRenderShaderNames.h"
#include "inkpane/InkpaneNumeric.h"
#include "render/texture/TextureObject.h"
#include "render/utilities/ESProgram.h"
#include "render/utilities/GLError.h"
#include "render/utilities/GLFunctions.h"

#include <QOpenGLContext>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace inkpane {

const char kImageRenderShaderAttributePosition[] = "a_position";
const char kImageRenderShaderAttributeTextureCoord[] = "a_texCoord";
const char kImageRenderShaderAttributeCenter[] = "a_center";
const char kImageRenderShaderAttributeFlip[] = "a_flip";
const char kImageRenderShaderAttributeRadian[] = "a_radian";
const char kImageRenderShaderAttributeRenderColor[] = "a_color";
const char kImageRenderShaderUniformViewSize[] = "u_viewSize";
const char kImageRenderShaderUniformBGTextureSize[] = "u_bgTextureSize";
const char kImageRenderShaderUniformOpacity[] = "u_opacity";
const char kImageRenderShaderUniformBGTexture[] = "u_bgTexture";
const char kImageRenderShaderUniformLineTexture[] = "u_lineTexture";
const char kImageRenderShaderUniformSubLineTexture[] = "u_subLineTexture";
const char kImageRenderShaderUniformNeedSubLine[] = "u_useSubLine";

namespace {

// Shader texts may spell the boolean type the C way.
QString imageRenderWithGLSLBool(QString text)
{
    return text.replace(QStringLiteral("_Bool"), QStringLiteral("bool"));
}

// The fragment text of each blend type, indexed by type - 1; 3 has none.
using ImageRenderFragmentLoader = QString (*)();
constexpr std::array<ImageRenderFragmentLoader, 9> imageRenderFragmentLoaders = {
    &ESImageRender::normalFSHString,     &ESImageRender::replaceFSHString,  nullptr,
    &ESImageRender::behindFSHString,     &ESImageRender::eraseFSHString,    &ESImageRender::tarnishFSHString,
    &ESImageRender::brightnessFSHString, &ESImageRender::multiplyFSHString, &ESImageRender::resetFSHString,
};

// The unit's number as a sampler takes it.
GLint imageRenderSamplerUnit(GLenum texturePos)
{
    return GLint(texturePos - GL_TEXTURE0);
}

// One corner of a quad as the vertex program reads it: offset x, y, z, w from
// the centre, then the texture coordinate.
struct ImageRenderVertex
{
    float position[4];
    float texCoord[2];
};
static_assert(sizeof(ImageRenderVertex) == 24);

} // namespace

// A missing text fails here rather than falling back to the base renderer's
// defaults, which know nothing of layers.
bool ESImageRender::init()
{
    return useProgramWithVertexShaderString(vertexShaderStringForBlendType(Normal),
                                            fragmentShaderStringForBlendType(Normal));
}

ESImageRender::~ESImageRender()
{
    if (_bgTexture.index != 0 && QOpenGLContext::currentContext())
        gl()->glDeleteTextures(1, &_bgTexture.index);
}

void ESImageRender::setBlendType(int blendType)
{
    if (blendType == 0)
        return;
    if (useProgramWithVertexShaderString(vertexShaderStringForBlendType(blendType),
                                         fragmentShaderStringForBlendType(blendType)))
        _blendType = blendType;
}

QString ESImageRender::vertexShaderStringForBlendType(int) const
{
    return imageRenderWithGLSLBool(imageRenderVertexShaderString());
}

QString ESImageRender::fragmentShaderStringForBlendType(int blendType) const
{
    ImageRenderFragmentLoader loader = &ESImageRender::normalFSHString;
    if (blendType >= Normal && blendType <= Reset && imageRenderFragmentLoaders[blendType - 1])
        loader = imageRenderFragmentLoaders[blendType - 1];
    return imageRenderWithGLSLBool(loader());
}

int ESImageRender::blendTypeOfFragmentShaderString(const QString& text)
{
    for (int type = Normal; type <= Reset; ++type) {
        const ImageRenderFragmentLoader loader = imageRenderFragmentLoaders[type - 1];
        const QString candidate = loader ? imageRenderWithGLSLBool(loader()) : QStringLiteral("--");
        if (!candidate.isNull() && candidate == text)
            return type;
    }
    return 0;
}

QString ESImageRender::imageRenderVertexShaderString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/ImageRender_Mac.vsh"));
}

QString ESImageRender::normalFSHString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/ImageRender_Mac(normal).fsh"));
}

QString ESImageRender::replaceFSHString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/ImageRender_Mac(replace).fsh"));
}

QString ESImageRender::behindFSHString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/ImageRender_Mac(behand).fsh"));
}

QString ESImageRender::eraseFSHString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/ImageRender_Mac(erase).fsh"));
}

QString ESImageRender::tarnishFSHString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/ImageRender_Mac(tarnish).fsh"));
}

QString ESImageRender::brightnessFSHString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/ImageRender_Mac(brightness).fsh"));
}

QString ESImageRender::multiplyFSHString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/ImageRender_Mac(multiply).fsh"));
}

QString ESImageRender::resetFSHString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/ImageRender_Mac(reset).fsh"));
}

void ESImageRender::removeProgramWithVertexShaderString(const QString& vertexShaderString,
                                                        const QString& fragmentShaderString)
{
    const bool current = vertexShaderString == this->vertexShaderString() &&
                         fragmentShaderString == this->fragmentShaderString();
    ESBaseRender::removeProgramWithVertexShaderString(vertexShaderString, fragmentShaderString);
    if (current)
        setBlendType(Normal);
}

void ESImageRender::bindAttributeForProgram(ESProgram* program)
{
    for (const char* name : {kImageRenderShaderAttributePosition, kImageRenderShaderAttributeCenter,
                             kImageRenderShaderAttributeFlip, kImageRenderShaderAttributeRadian,
                             kImageRenderShaderAttributeTextureCoord})
        program->addAttribute(QString::fromLatin1(name));
}

void ESImageRender::setLineTextureID(GLuint textureID, GLenum texturePos)
{
    setLayerTexture(_lineTexture, textureID, texturePos);
}

void ESImageRender::setSubLineTextureID(GLuint textureID, GLenum texturePos)
{
    setLayerTexture(_subLineTexture, textureID, texturePos);
}

// The layer textures belong to the context: a name given before is only
// forgotten, never deleted, so the context's layer stays intact.
void ESImageRender::setLayerTexture(Texture& layer, GLuint textureID, GLenum texturePos)
{
    if (textureID == 0)
        return;
    layer = {textureID, texturePos, bufferSize()};
}

bool ESImageRender::Texture::use() const
{
    if (index == 0)
        return false;
    GLFunctions* f = gl();
    f->glActiveTexture(position);
    f->glBindTexture(GL_TEXTURE_2D, index);
    return true;
}

bool ESImageRender::useLineTexture()
{
    return _lineTexture.use();
}

bool ESImageRender::useSubLineTexture()
{
    return _subLineTexture.use();
}

bool ESImageRender::useBGTexture()
{
    return _bgTexture.use();
}

void ESImageRender::updateBGTextureAtOrigin(const QPointF& origin, const QSizeF& size, GLenum texturePos)
{
    const QSizeF target = bufferSize();
    if (_bgTexture.index == 0)
        _bgTexture.size = QSizeF(ExponentialWithInter(uint32_t(target.width())),
                                 ExponentialWithInter(uint32_t(target.height())));
    // The framebuffer's rows run bottom-up.
    const QPointF framebufferOrigin(origin.x(), target.height() - origin.y() - size.height());
    updateTextureAtOrigin(framebufferOrigin, size, &_bgTexture.index, texturePos);
    _bgTexture.position = texturePos;
}

void ESImageRender::updateBGTextureAtPos(GLenum texturePos)
{
    updateBGTextureAtOrigin(QPointF(0, 0), bufferSize(), texturePos);
}

QRectF ESImageRender::drawPoints(const LPPoint* points, quint64 count)
{
    const int W = int(bufferSize().width());
    const int H = int(bufferSize().height());
    int lowerX = W, lowerY = H, upperX = 0, upperY = 0;
    if (count == 0 || !points)
        return QRectF(lowerX, lowerY, upperX - lowerX, upperY - lowerY);

    GLFunctions* f = gl();
    ESProgram* program = _program.get();
    program->use();
    f->glUniform1f(program->uniformIndex(kImageRenderShaderUniformOpacity), opacity());
    f->glUniform1i(program->uniformIndex(kImageRenderShaderUniformNeedSubLine), _repeatedlyRenderEnabled);

    const GLuint texCoordAttribute = program->attributeIndex(kImageRenderShaderAttributeTextureCoord);
    const GLuint positionAttribute = program->attributeIndex(kImageRenderShaderAttributePosition);
    // Programs that read no layer (reset) have no texture coordinate.
    const auto pointTexCoords = [&] {
        if (texCoordAttribute == GLuint(-1))
            return;
        f->glVertexAttribPointer(texCoordAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(ImageRenderVertex),
                                 reinterpret_cast<const void*>(offsetof(ImageRenderVertex, texCoord)));
        f->glEnableVertexAttribArray(texCoordAttribute);
    };

    // What the quad shows: the picture in large-texture mode, else the line
    // layer. Without either it shows nothing, and only reset (which reads no
    // layer) still draws.
    ImageRenderVertex vertices[4] = {};
    bool showsTexture = false;
    TextureObject* picture = _brushTexture.get();
    if (_useLargeTexture && picture && picture->useAtPosition(_texturePos)) {
        CheckGLError(__FILE__, __LINE__);
        const float* pairs = picture->verties();
        for (int corner = 0; corner < 4; ++corner) {
            vertices[corner].texCoord[0] = pairs[2 * (corner + 1)];
            vertices[corner].texCoord[1] = pairs[2 * (corner + 1) + 1];
        }
        pointTexCoords();
        f->glUniform1i(program->uniformIndex(kImageRenderShaderUniformLineTexture), imageRenderSamplerUnit(_texturePos));
        showsTexture = true;
    }
    if (useBGTexture())
        f->glUniform1i(program->uniformIndex(kImageRenderShaderUniformBGTexture),
                       imageRenderSamplerUnit(_bgTexture.position));

    CheckGLError(__FILE__, __LINE__);
    f->glUniform1f(program->uniformIndex(kImageRenderShaderAttributeRadian), _radian);
    f->glUniform2f(program->uniformIndex(kImageRenderShaderUniformViewSize), float(W), float(H));
    f->glUniform2f(program->uniformIndex(kImageRenderShaderUniformBGTextureSize), float(_bgTexture.size.width()),
                   float(_bgTexture.size.height()));

    const float r = float(_roundness);
    for (quint64 i = 0; i < count; ++i) {
        const float x = points[i].position.x;
        const float y = points[i].position.y;
        const float s = points[i].size * 0.5f;

        if (!_useLargeTexture && useLineTexture()) {
            const float lw = float(_lineTexture.size.width());
            const float lh = float(_lineTexture.size.height());
            const float s0 = (x - s) / lw, s1 = (x + s) / lw;
            const float ta = (float(H) - y - r * s) / lh, tb = (float(H) - y + r * s) / lh;
            const float coords[4][2] = {{s0, ta}, {s1, ta}, {s1, tb}, {s0, tb}};
            for (int corner = 0; corner < 4; ++corner)
                std::copy(coords[corner], coords[corner] + 2, vertices[corner].texCoord);
            pointTexCoords();
            f->glUniform1i(program->uniformIndex(kImageRenderShaderUniformLineTexture),
                           imageRenderSamplerUnit(_lineTexture.position));
            if (_repeatedlyRenderEnabled && useSubLineTexture())
                f->glUniform1i(program->uniformIndex(kImageRenderShaderUniformSubLineTexture),
                               imageRenderSamplerUnit(_subLineTexture.position));
            showsTexture = true;
        }

        const float corners[4][2] = {{-s, -r * s}, {s, -r * s}, {s, r * s}, {-s, r * s}};
        for (int corner = 0; corner < 4; ++corner) {
            vertices[corner].position[0] = corners[corner][0];
            vertices[corner].position[1] = corners[corner][1];
            vertices[corner].position[2] = 0;
            vertices[corner].position[3] = 1;
        }
        f->glVertexAttribPointer(positionAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(ImageRenderVertex), nullptr);
        f->glEnableVertexAttribArray(positionAttribute);

        f->glUniform2f(program->uniformIndex(kImageRenderShaderAttributeFlip), _flipX ? -1.f : 1.f,
                       _flipY ? -1.f : 1.f);
        f->glUniform2f(program->uniformIndex(kImageRenderShaderAttributeCenter), x, y);

        QSizeF half(s, r * s);
        if (_radian != 0)
            half = CGSizeApplyRotation(half, _radian);
        const float hw = float(half.width()), hh = float(half.height());
        lowerX = int(std::min(float(lowerX), x - hw));
        lowerY = int(std::min(float(lowerY), y - hh));
        upperX = int(std::max(x + hw, float(upperX)));
        upperY = int(std::max(y + hh, float(upperY)));

        if (needScissor()) {
            f->glEnable(GL_SCISSOR_TEST);
            f->glScissor(lowerX, int(std::nearbyint(float(H) - float(upperY))), upperX - lowerX, upperY - lowerY);
        }

        CheckGLError(__FILE__, __LINE__);
        f->glBufferData(GL_ARRAY_BUFFER, sizeof(vertices), vertices, GL_STREAM_DRAW);
        CheckGLError(__FILE__, __LINE__);
        if (showsTexture || _blendType == Reset)
            f->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        CheckGLError(__FILE__, __LINE__);
    }

    if (_useLargeTexture)
        _brushTexture.reset();
    return QRectF(lowerX, lowerY, upperX - lowerX, upperY - lowerY);
}

} // namespace inkpane
