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
#include <vector>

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
// the centre, the texture coordinate, then the centre.
struct ImageRenderVertex
{
    float position[4];
    float texCoord[2];
    float center[2];
};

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
    std::vector<Quad> quads;
    quads.reserve(count);
    for (quint64 i = 0; points && i < count; ++i)
        quads.push_back({points[i], _roundness});
    return drawQuads(quads.data(), quads.size());
}

QRectF ESImageRender::drawQuads(const Quad* quads, quint64 count)
{
    const int W = int(bufferSize().width());
    const int H = int(bufferSize().height());
    int lowerX = W, lowerY = H, upperX = 0, upperY = 0;
    if (count == 0 || !quads)
        return QRectF(lowerX, lowerY, upperX - lowerX, upperY - lowerY);

    GLFunctions* f = gl();
    ESProgram* program = _program.get();
    program->use();
    f->glUniform1f(program->uniformIndex(kImageRenderShaderUniformOpacity), opacity());
    f->glUniform1i(program->uniformIndex(kImageRenderShaderUniformNeedSubLine), _repeatedlyRenderEnabled);

    // What the quads show: the picture in large-texture mode, else the line
    // layer. Without either they show nothing, and only reset (which reads no
    // layer) still draws.
    float pictureCoords[4][2] = {};
    bool showsTexture = false;
    TextureObject* picture = _brushTexture.get();
    if (_useLargeTexture && picture && picture->useAtPosition(_texturePos)) {
        CheckGLError(__FILE__, __LINE__);
        const float* pairs = picture->verties();
        for (int corner = 0; corner < 4; ++corner) {
            pictureCoords[corner][0] = pairs[2 * (corner + 1)];
            pictureCoords[corner][1] = pairs[2 * (corner + 1) + 1];
        }
        f->glUniform1i(program->uniformIndex(kImageRenderShaderUniformLineTexture), imageRenderSamplerUnit(_texturePos));
        showsTexture = true;
    }
    const bool showsLine = !_useLargeTexture && useLineTexture();
    if (showsLine) {
        f->glUniform1i(program->uniformIndex(kImageRenderShaderUniformLineTexture),
                       imageRenderSamplerUnit(_lineTexture.position));
        if (_repeatedlyRenderEnabled && useSubLineTexture())
            f->glUniform1i(program->uniformIndex(kImageRenderShaderUniformSubLineTexture),
                           imageRenderSamplerUnit(_subLineTexture.position));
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
    f->glUniform2f(program->uniformIndex(kImageRenderShaderAttributeFlip), _flipX ? -1.f : 1.f, _flipY ? -1.f : 1.f);

    std::vector<ImageRenderVertex> vertices;
    vertices.reserve(6 * count);
    // The box grown up to each quad: a quad drawn under the scissor is limited
    // to the box of the quads up to it.
    std::vector<QRect> scissors;
    for (quint64 i = 0; i < count; ++i) {
        const float x = quads[i].point.position.x;
        const float y = quads[i].point.position.y;
        const float s = quads[i].point.size * 0.5f;
        const float r = float(quads[i].roundness);

        float coords[4][2];
        if (showsLine) {
            const float lw = float(_lineTexture.size.width());
            const float lh = float(_lineTexture.size.height());
            const float s0 = (x - s) / lw, s1 = (x + s) / lw;
            const float ta = (float(H) - y - r * s) / lh, tb = (float(H) - y + r * s) / lh;
            const float line[4][2] = {{s0, ta}, {s1, ta}, {s1, tb}, {s0, tb}};
            std::copy(&line[0][0], &line[0][0] + 8, &coords[0][0]);
        } else {
            std::copy(&pictureCoords[0][0], &pictureCoords[0][0] + 8, &coords[0][0]);
        }
        const float corners[4][2] = {{-s, -r * s}, {s, -r * s}, {s, r * s}, {-s, r * s}};
        // The quad's corners in the order of a triangle fan, split into the
        // fan's two triangles.
        for (const int corner : {0, 1, 2, 0, 2, 3})
            vertices.push_back({{corners[corner][0], corners[corner][1], 0, 1},
                                {coords[corner][0], coords[corner][1]},
                                {x, y}});

        QSizeF half(s, r * s);
        if (_radian != 0)
            half = CGSizeApplyRotation(half, _radian);
        const float hw = float(half.width()), hh = float(half.height());
        lowerX = int(std::min(float(lowerX), x - hw));
        lowerY = int(std::min(float(lowerY), y - hh));
        upperX = int(std::max(x + hw, float(upperX)));
        upperY = int(std::max(y + hh, float(upperY)));
        if (needScissor())
            scissors.emplace_back(lowerX, int(std::nearbyint(float(H) - float(upperY))), upperX - lowerX,
                                  upperY - lowerY);
    }

    if (showsTexture || _blendType == Reset) {
        static constexpr VertexAttribute attributes[] = {
            {kImageRenderShaderAttributePosition, 4, offsetof(ImageRenderVertex, position)},
            {kImageRenderShaderAttributeTextureCoord, 2, offsetof(ImageRenderVertex, texCoord)},
            {kImageRenderShaderAttributeCenter, 2, offsetof(ImageRenderVertex, center)},
        };
        _batch.withVertices(*program, attributes, vertices.data(), sizeof(ImageRenderVertex),
                            GLsizei(vertices.size()), [&](GLFunctions& g) {
                                if (scissors.empty()) {
                                    g.glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
                                    return;
                                }
                                g.glEnable(GL_SCISSOR_TEST);
                                for (size_t quad = 0; quad < scissors.size(); ++quad) {
                                    const QRect& box = scissors[quad];
                                    g.glScissor(box.x(), box.y(), box.width(), box.height());
                                    g.glDrawArrays(GL_TRIANGLES, GLint(6 * quad), 6);
                                }
                            });
    }
    CheckGLError(__FILE__, __LINE__);

    if (_useLargeTexture)
        _brushTexture.reset();
    return QRectF(lowerX, lowerY, upperX - lowerX, upperY - lowerY);
}

} // namespace inkpane
