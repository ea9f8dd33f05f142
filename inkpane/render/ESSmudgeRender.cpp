#include "render/ESSmudgeRender.h"

#include "inkpane/InkpaneNumeric.h"
#include "inkpane/LPDynamics.h"
#include "inkpane/SmudgeRenderShaderNames.h"
#include "render/texture/TextureObject.h"
#include "render/utilities/ESProgram.h"
#include "render/utilities/GLError.h"
#include "render/utilities/GLFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace inkpane {

const char kSmudgeRenderShaderAttributePosition[] = "a_position";
const char kSmudgeRenderShaderAttributeTexCoord[] = "a_texCoord";
const char kSmudgeRenderShaderAttributeBGCoord[] = "a_bgCoord";
const char kSmudgeRenderShaderAttributeCenter[] = "a_center";
const char kSmudgeRenderShaderAttributePointSize[] = "a_pointSize";
const char kSmudgeRenderShaderAttributeColor[] = "a_color";
const char kSmudgeRenderShaderAttributeFlip[] = "a_flip";
const char kSmudgeRenderShaderAttributeRadian[] = "a_radian";
const char kSmudgeRenderShaderUniformViewSize[] = "u_viewSize";
const char kSmudgeRenderShaderUniformBrushTexture[] = "u_brushTexture";
const char kSmudgeRenderShaderUniformBGTexture[] = "u_bgTexture";
const char kSmudgeRenderShaderUniformRoundness[] = "u_roundness";
const char kSmudgeRenderShaderUniformFlow[] = "u_flow";
const char kSmudgeRenderShaderUniformUseColorFul[] = "u_colorful";
const char kSmudgeRenderShaderUniformOpacity[] = "u_opacity";
const char kSmudgeRenderShaderUniformMoistQuantity[] = "u_moistQuantity";
const char kSmudgeRenderShaderUniformLoadQuantity[] = "u_loadQuantity";
const char kSmudgeRenderShaderUniformMixQuantity[] = "u_mixQuantity";

namespace {

// One vertex: the corner (x, y, 0, 1), the tip (or copied texture) coordinate and
// the background coordinate.
struct SmudgeRenderVertex
{
    float position[4];
    float texCoord[2];
    float bgCoord[2];
};

void smudgeRenderPointer(GLFunctions* f, GLint location, int size, int offset)
{
    if (location < 0)
        return;
    f->glEnableVertexAttribArray(GLuint(location));
    f->glVertexAttribPointer(GLuint(location), size, GL_FLOAT, GL_FALSE, sizeof(SmudgeRenderVertex),
                             reinterpret_cast<const void*>(intptr_t(offset)));
}

} // namespace

// The copy of the layer the smear reads while it draws into that same layer;
// only the area under the previous stamp is brought up to date before each stamp.
struct ESSmudgeRender::Scratch
{
    GLuint texture = 0;
    int width = 0;
    int height = 0;
    // For the draw under way: the unit it reads on and what the caller had bound there.
    bool active = false;
    GLenum unit = 0;
    GLuint callerTexture = 0;
};

ESSmudgeRender::ESSmudgeRender() : _scratch(std::make_unique<Scratch>()) {}

ESSmudgeRender::~ESSmudgeRender()
{
    if (_scratch->texture != 0 && QOpenGLContext::currentContext())
        gl()->glDeleteTextures(1, &_scratch->texture);
}

bool ESSmudgeRender::init()
{
    if (!setVertexShaderString(QString(), QString()))
        return false;
    auto show = std::make_unique<ESProgram>(smudgeRenderShowVertexShaderString(),
                                            smudgeRenderShowFrangmentShaderString());
    for (const char* name : {kSmudgeRenderShaderAttributePosition, kSmudgeRenderShaderAttributeCenter,
                             kSmudgeRenderShaderAttributeTexCoord})
        show->addAttribute(QString::fromLatin1(name));
    if (show->link())
        _showProgram = std::move(show);
    return true;
}

QString ESSmudgeRender::smudgeRenderSmudgeVertexShaderString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/Smudge_Mac(Smudge).vsh"));
}

QString ESSmudgeRender::smudgeRenderSmudgeFrangmentShaderString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/Smudge_Mac(Smudge).fsh"));
}

QString ESSmudgeRender::smudgeRenderShowVertexShaderString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/Smudge_Mac(Show).vsh"));
}

QString ESSmudgeRender::smudgeRenderShowFrangmentShaderString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/Smudge_Mac(Show).fsh"));
}

bool ESSmudgeRender::setVertexShaderString(const QString& vertexShader, const QString& fragmentShader)
{
    return useProgramWithVertexShaderString(
        vertexShader.isEmpty() ? smudgeRenderSmudgeVertexShaderString() : vertexShader,
        fragmentShader.isEmpty() ? smudgeRenderSmudgeFrangmentShaderString() : fragmentShader);
}

void ESSmudgeRender::bindAttributeForProgram(ESProgram* program)
{
    for (const char* name : {kSmudgeRenderShaderAttributePosition, kSmudgeRenderShaderAttributeCenter,
                             kSmudgeRenderShaderAttributePointSize, kSmudgeRenderShaderAttributeColor,
                             kSmudgeRenderShaderAttributeFlip, kSmudgeRenderShaderAttributeRadian,
                             kSmudgeRenderShaderAttributeTexCoord, kSmudgeRenderShaderAttributeBGCoord})
        program->addAttribute(QString::fromLatin1(name));
}

void ESSmudgeRender::setSmudgeTextureID(GLuint texture, GLenum position)
{
    _smudgeTex = texture;
    _smudgePos = position;
}

bool ESSmudgeRender::useSmudgeTexture()
{
    if (_smudgeTex == 0)
        return false;
    GLFunctions* f = gl();
    f->glActiveTexture(_smudgePos);
    f->glBindTexture(GL_TEXTURE_2D, _smudgeTex);
    CheckGLError(__FILE__, __LINE__);
    return true;
}

void ESSmudgeRender::resetLineProporty()
{
    ESLineRender::resetLineProporty();
    if (_tPosition.size() > 1)
        _tPosition = {_tPosition.last()};
    if (_tSize.size() > 1)
        _tSize = {_tSize.last()};
}

bool ESSmudgeRender::needMoveRadianSupport() const
{
    if (startRadianEnable() || moveRadianEnable())
        return true;
    if (distribution() == 0)
        return false;
    return !disTwoAxes();
}

QRectF ESSmudgeRender::drawPoints(const LPPoint* points, quint64 count)
{
    return drawPoints(points, count, 0);
}

QRectF ESSmudgeRender::drawPoints(const LPPoint* points, quint64 count, int renderType)
{
    return drawPoints(points, count, renderType, [this](GLenum) {
        useSmudgeTexture();
        return bufferSize();
    });
}

bool ESSmudgeRender::prepareScratch(GLenum unit)
{
    // Reading the layer that is being drawn into is undefined in OpenGL: when the
    // callback bound the draw framebuffer's own texture, read a copy instead.
    GLFunctions* f = gl();
    _scratch->active = false;
    GLint framebuffer = 0;
    f->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    if (framebuffer == 0)
        return false;
    GLint type = GL_NONE;
    f->glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_TEXTURE)
        return false;
    GLint target = 0;
    f->glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &target);
    f->glActiveTexture(unit);
    GLint bound = 0;
    f->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (bound == 0 || bound != target)
        return false;

    GLint width = 0;
    GLint height = 0;
    f->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    f->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    if (_scratch->texture == 0)
        f->glGenTextures(1, &_scratch->texture);
    f->glBindTexture(GL_TEXTURE_2D, _scratch->texture);
    if (width != _scratch->width || height != _scratch->height) {
        // Starts transparent: a stamp whose previous area was never copied picks up nothing.
        const std::vector<unsigned char> clear(size_t(width) * size_t(height) * 4, 0);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
        _scratch->width = width;
        _scratch->height = height;
    }
    _scratch->active = true;
    _scratch->unit = unit;
    _scratch->callerTexture = GLuint(bound);
    return true;
}

void ESSmudgeRender::copyToScratch(float u0, float u1, float vLow, float vHigh)
{
    // One texel more on every side, so that filtering at the area's edge reads
    // fresh texels too.
    const auto texels = [](float low, float high, int size) {
        const int first = std::max(0, int(std::floor(std::min(low, high) * float(size))) - 1);
        const int last = std::min(size, int(std::ceil(std::max(low, high) * float(size))) + 1);
        return std::pair(first, last);
    };
    const auto [x0, x1] = texels(u0, u1, _scratch->width);
    const auto [y0, y1] = texels(vLow, vHigh, _scratch->height);
    if (x1 > x0 && y1 > y0)
        gl()->glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, x0, y0, x1 - x0, y1 - y0);
}

QRectF ESSmudgeRender::drawPoints(const LPPoint* points, quint64 count, int renderType,
                                  const TextureBindBlock& bind)
{
    const float width = float(bufferSize().width());
    const float height = float(bufferSize().height());
    ChangedBox box{width, height};
    ESProgram* shader = renderType == 0 ? _program.get() : _showProgram.get();

    if (count > 0 && points && shader) {
        GLFunctions* f = gl();
        const bool smear = renderType == 0;
        SetDebugModel(isDebug());
        const float roundness = this->roundness();
        const float flow = this->flow();
        const float strokeAngle = radian() + (startRadianEnable() ? _startRadian : 0.0f);
        const LPControlParams radianControl = this->radianControl();
        const bool dynamicAngle =
            radianTingle() >= 0.00001f || isControlSet(radianControl) || moveRadianEnable();
        // A start angle turns the stamps as well, so the touched box turns with it.
        const bool rotated = dynamicAngle || std::fabs(radian()) > 0.00001f || startRadianEnable();
        const bool colourJitter = colorTingle() > 0.00001f || isControlSet(colorControl());
        const bool hsvJitter =
            hueTingle() > 0.00001f || saturationTingle() > 0.00001f || brightnessTingle() > 0.00001f;
        const bool dynamicFlow = flowTingle() > 0.00001f || decay() != 0 || isControlSet(flowControl());
        const bool fixedRoundness = roundnessTingle() == 0 && !isControlSet(roundnessControl());

        shader->use();
        const GLint centerAt = shader->uniformIndex(kSmudgeRenderShaderAttributeCenter);
        const GLint pointSizeAt = shader->uniformIndex(kSmudgeRenderShaderAttributePointSize);
        const GLint colorAt = shader->uniformIndex(kSmudgeRenderShaderAttributeColor);
        const GLint flipAt = shader->uniformIndex(kSmudgeRenderShaderAttributeFlip);
        const GLint radianAt = shader->uniformIndex(kSmudgeRenderShaderAttributeRadian);
        const GLint roundnessAt = shader->uniformIndex(kSmudgeRenderShaderUniformRoundness);
        const GLint flowAt = shader->uniformIndex(kSmudgeRenderShaderUniformFlow);
        const GLint mixAt = shader->uniformIndex(kSmudgeRenderShaderUniformMixQuantity);

        SmudgeRenderVertex vertices[4] = {{{-1, -1, 0, 1}, {0, 0}, {0, 0}},
                                          {{1, -1, 0, 1}, {0, 0}, {0, 0}},
                                          {{1, 1, 0, 1}, {0, 0}, {0, 0}},
                                          {{-1, 1, 0, 1}, {0, 0}, {0, 0}}};
        float uploadedFlow = flow;
        QSizeF source;
        if (smear) {
            if (!colourJitter && !hsvJitter)
                f->glUniform4f(colorAt, _colorR, _colorG, _colorB, 1.0f);
            f->glUniform1i(shader->uniformIndex(kSmudgeRenderShaderUniformUseColorFul), colorFul());
            if (!dynamicFlow)
                f->glUniform1f(flowAt, flow);
            f->glUniform1f(shader->uniformIndex(kSmudgeRenderShaderUniformMoistQuantity), _moistQuantity);
            f->glUniform1f(shader->uniformIndex(kSmudgeRenderShaderUniformLoadQuantity), _loadQuantity);
            if (!_smudgeControl)
                f->glUniform1f(mixAt, _mixQuantity);
            TextureObject* tips = _brushTexture.get();
            if (tips && tips->useAtPosition(_texturePos)) {
                // Pairs 1 to 4 of the first tip: left-top, right-top, right-bottom, left-bottom.
                const float* record = tips->vertiesOfTextureIndex(0);
                for (int corner = 0; corner < 4; ++corner) {
                    vertices[corner].texCoord[0] = record[2 + 2 * corner];
                    vertices[corner].texCoord[1] = record[3 + 2 * corner];
                }
            }
            f->glUniform1i(shader->uniformIndex(kSmudgeRenderShaderUniformBrushTexture),
                           GLint(_texturePos - GL_TEXTURE0));
            if (!dynamicAngle)
                f->glUniform1f(radianAt, strokeAngle);
            source = bind(_smudgePos);
            f->glUniform1i(shader->uniformIndex(kSmudgeRenderShaderUniformBGTexture), GLint(_smudgePos - GL_TEXTURE0));
            prepareScratch(_smudgePos);
        } else {
            source = bind(_smudgePos);
            f->glUniform1i(shader->uniformIndex(kSmudgeRenderShaderUniformBrushTexture),
                           GLint(_smudgePos - GL_TEXTURE0));
        }
        const float sourceW = float(source.width());
        const float sourceH = float(source.height());
        f->glUniform2f(shader->uniformIndex(kSmudgeRenderShaderUniformViewSize), width, height);
        if (!smear || fixedRoundness)
            f->glUniform1f(roundnessAt, roundness);
        smudgeRenderPointer(f, GLint(shader->attributeIndex(kSmudgeRenderShaderAttributePosition)), 4, 0);
        smudgeRenderPointer(f, GLint(shader->attributeIndex(kSmudgeRenderShaderAttributeTexCoord)), 2,
                            offsetof(SmudgeRenderVertex, texCoord));
        if (smear)
            smudgeRenderPointer(f, GLint(shader->attributeIndex(kSmudgeRenderShaderAttributeBGCoord)), 2,
                                offsetof(SmudgeRenderVertex, bgCoord));
        CheckGLError(__FILE__, __LINE__);

        const RgbType background = RgbTypeMake(_backColorR, _backColorG, _backColorB);
        float sizeFactor = 1.0f;
        for (quint64 i = 0; i < count; ++i) {
            const LPPoint& point = points[i];
            float stampWidth = point.size;
            if (lineProcessType() & 2)
                sizeFactor = stampWidth / 3.0f;
            if (lineProcessType() & 1)
                stampWidth = std::max(3.0f, stampWidth);
            const float halfSize = stampWidth * 0.5f;
            const LPPosition position = point.position;
            // The same place again with no larger stamp adds nothing.
            if (i > 0 && position.x == _position.x && position.y == _position.y && _size_2 - halfSize < 0.001f)
                continue;
            _position = position;
            ++_pointIndex;
            _size_2 = halfSize;

            const unsigned count0 = distributionCount() == 0 ? 1 : distributionCount();
            unsigned copies = 1;
            if (smear) {
                // The paint is picked up where the previous stamp lay.
                const float px = _texturePosition.x, py = _texturePosition.y, s = _textureSize_2;
                const float u0 = (px - s) / sourceW, u1 = (px + s) / sourceW;
                const float vTop = (height - py + roundness * s) / sourceH;
                const float vBottom = (height - py - roundness * s) / sourceH;
                const float bg[4][2] = {{u0, vTop}, {u1, vTop}, {u1, vBottom}, {u0, vBottom}};
                for (int corner = 0; corner < 4; ++corner) {
                    vertices[corner].bgCoord[0] = bg[corner][0];
                    vertices[corner].bgCoord[1] = bg[corner][1];
                }
                if (_scratch->active)
                    copyToScratch(u0, u1, vBottom, vTop);
                _texturePosition = {std::nearbyint(position.x), std::nearbyint(position.y)};
                _textureSize_2 = std::nearbyint(halfSize);

                if (_smudgeControl)
                    f->glUniform1f(mixAt, mixQuantityAtPointIndex(_pointIndex));

                const bool moved = _lastPosition.x != position.x || _lastPosition.y != position.y;
                if (needMoveRadianSupport() && moved) {
                    if (_pointIndex != 1 && (_lastPosition.x != 0 || _lastPosition.y != 0))
                        _currentRadian = radianWithPosition(_lastPosition, position);
                    else if (count >= 2 && i == 0)
                        _currentRadian = radianWithPosition(points[0].position, points[1].position);
                }
                copies = count0;
                if (distributionCount() != 0 || distributionCountTingle() != 0)
                    copies = distributionCountTingleBlock(point, count0, distributionCountTingle(),
                                                          _pointIndex, distributionCountControl());
            }
            const bool sizeJitter = count0 > 1 && radiusTingle() >= 0.00001f;

            for (unsigned copy = 0; copy < copies; ++copy) {
                LPPosition center = position;
                float copySize = halfSize;
                float copyRoundness = roundness;
                float angle = strokeAngle;
                if (!smear) {
                    // The stamp's own rectangle of the source, copied in place.
                    const float s = copySize, r = roundness;
                    const float u0 = (center.x - s) / sourceW, u1 = (center.x + s) / sourceW;
                    const float vTop = (height - center.y + r * s) / sourceH;
                    const float vBottom = (height - center.y - r * s) / sourceH;
                    const float corners[4][4] = {{-s, -r * s, u0, vBottom},
                                                 {s, -r * s, u1, vBottom},
                                                 {s, r * s, u1, vTop},
                                                 {-s, r * s, u0, vTop}};
                    for (int corner = 0; corner < 4; ++corner) {
                        vertices[corner].position[0] = corners[corner][0];
                        vertices[corner].position[1] = corners[corner][1];
                        vertices[corner].texCoord[0] = corners[corner][2];
                        vertices[corner].texCoord[1] = corners[corner][3];
                    }
                } else {
                    if (distribution() >= 0.00001f || isControlSet(distributionControl()))
                        center = positionTingleBlock(point, distribution(), disTwoAxes(), int64_t(_pointIndex),
                                                     _currentRadian, distributionControl());
                    if ((colourJitter || hsvJitter) && !colorFul()) {
                        RgbType colour = RgbTypeMake(_colorR, _colorG, _colorB);
                        if (colourJitter)
                            colour = colorTingleBlock(point, colour, background, colorTingle(), _pointIndex,
                                                      colorControl());
                        if (hsvJitter)
                            colour = hsvTingleBlock(colour, hueTingle(), saturationTingle(), brightnessTingle());
                        f->glUniform4f(colorAt, colour.r, colour.g, colour.b, 1.0f);
                    }
                    const float factor = std::min(sizeFactor, 1.0f);
                    const float copyFlow = dynamicFlow ? flowTingleBlock(point, flow, flowTingle(), decay(), minFlow(),
                                                                         maxFlow(), _pointIndex, flowControl()) *
                                                             factor
                                                       : factor * flow;
                    if (copyFlow != uploadedFlow || dynamicFlow) {
                        f->glUniform1f(flowAt, copyFlow);
                        uploadedFlow = copyFlow;
                    }
                    if (dynamicAngle) {
                        angle = radianTingleBlock(point, strokeAngle, _currentRadian, radianTingle(),
                                                  moveRadianEnable(), _pointIndex, radianControl);
                        f->glUniform1f(radianAt, angle);
                    }
                    if (!fixedRoundness) {
                        copyRoundness = roundnessTingleBlock(point, roundness, roundnessTingle(), minRoundness(),
                                                             _pointIndex, roundnessControl());
                        f->glUniform1f(roundnessAt, copyRoundness);
                    }
                    if (sizeJitter)
                        copySize = radiusTingleBlock(copySize, minRadius() * radius() * 0.5f, radiusTingle());
                    float mirrorX = flipX() ? -1.0f : 1.0f;
                    float mirrorY = flipY() ? -1.0f : 1.0f;
                    const auto randomSign = [this] {
                        const long k = isDebug() ? long(PreRandI(_pointIndex)) : std::labs(rand());
                        return k % 2 == 0 ? 1.0f : -1.0f;
                    };
                    if (flipXTingle())
                        mirrorX *= randomSign();
                    if (flipYTingle())
                        mirrorY *= randomSign();
                    f->glUniform2f(flipAt, mirrorX, mirrorY);
                    f->glUniform1f(pointSizeAt, copySize);
                }
                f->glUniform2f(centerAt, center.x, center.y);

                QSizeF extent(copySize, copySize * copyRoundness);
                if (rotated)
                    extent = CGSizeApplyRotation(extent, angle);
                drawStamp(box, center, extent, vertices, sizeof(vertices), GL_STREAM_DRAW);
            }
            _lastPosition = position;
        }
        if (_scratch->active) {
            // Leave the caller's texture on its unit, as the callback bound it.
            f->glActiveTexture(_scratch->unit);
            f->glBindTexture(GL_TEXTURE_2D, _scratch->callerTexture);
            _scratch->active = false;
        }
        CheckGLError(__FILE__, __LINE__);
    }

    return box.rect(width, height);
}

} // namespace inkpane
