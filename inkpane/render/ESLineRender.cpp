#include "render/ESLineRender.h"

#include "inkpane/InkpaneNumeric.h"
#include "inkpane/LPDynamics.h"
#include "inkpane/LineRenderShaderNames.h"
#include "render/texture/TextureObject.h"
#include "render/utilities/ESProgram.h"
#include "render/utilities/GLError.h"
#include "render/utilities/GLFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <numbers>

namespace inkpane {

const char kLineRenderShaderAttributePosition[] = "a_position";
const char kLineRenderShaderAttributeTexCoord[] = "a_texCoord";
const char kLineRenderShaderAttributeCenter[] = "a_center";
const char kLineRenderShaderAttributePointSize[] = "a_pointSize";
const char kLineRenderShaderAttributeColor[] = "a_color";
const char kLineRenderShaderAttributeFlip[] = "a_flip";
const char kLineRenderShaderAttributeRadian[] = "a_radian";
const char kLineRenderShaderUniformViewSize[] = "u_viewSize";
const char kLineRenderShaderUniformRoundness[] = "u_roundness";
const char kLineRenderShaderUniformBrushTexture[] = "u_brushTexture";
const char kLineRenderShaderUniformUseColorFul[] = "u_colorful";
const char kLineRenderShaderUniformHueTingle[] = "u_hueTingle";
const char kLineRenderShaderSaturationTingle[] = "u_saturationTingle";
const char kLineRenderShaderBrightnessTingle[] = "u_brightnessTingle";
const char kLineRenderShaderRandValue[] = "u_rand";
const char kLineRenderShaderUniformFlow[] = "u_flow";
const char kLineRenderShaderUniformNeedMask[] = "u_useMask";
const char kLineRenderShaderUniformMaskTexture[] = "u_maskTexture";
const char kLineRenderShaderUniformMaskSize[] = "u_maskSize";
const char kLineRenderShaderUniformMaskBaseCoord[] = "u_maskBaseCoord";

namespace {

// The stroke direction outlives a draw and is shared by every line renderer: a
// point that does not move keeps the direction drawn last, whoever drew it.
float lineRenderCurrentRadian = 0;

QString lineRenderWithBool(QString text)
{
    return text.replace(QStringLiteral("_Bool"), QStringLiteral("bool"));
}

// The text with LINE_MASK defined after its version line, which must come
// first; a text without one has it defined at its start.
QString lineRenderWithMask(QString text)
{
    static const QString define = QStringLiteral("#define LINE_MASK\n");
    if (!text.startsWith(QLatin1String("#version")))
        return text.insert(0, define);
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    return lineEnd < 0 ? text + QLatin1Char('\n') + define : text.insert(lineEnd + 1, define);
}

} // namespace

ESLineRender::ESLineRender() = default;

bool ESLineRender::isControlSet(const LPControlParams& control)
{
    return control.pressure != 0 || control.altitude != 0 || control.speed != 0;
}

ESLineRender::~ESLineRender() = default;

bool ESLineRender::init()
{
    return setVertexShaderString(QString(), QString());
}

QString ESLineRender::lineRenderNormalVertexShaderString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/Line_Mac.vsh"));
}

QString ESLineRender::lineRenderNormalFrangmentShaderString()
{
    return stringWithFileName(QStringLiteral("Shaders.bundle/Line_Mac.fsh"));
}

bool ESLineRender::setVertexShaderString(const QString& vertexShader, const QString& fragmentShader)
{
    const QString vertex = vertexShader.isEmpty() ? lineRenderNormalVertexShaderString() : vertexShader;
    const QString fragment =
        fragmentShader.isEmpty() ? lineRenderNormalFrangmentShaderString() : fragmentShader;
    if (!useProgramWithVertexShaderString(lineRenderWithBool(vertex), lineRenderWithBool(fragment)))
        return false;
    _plainProgram =
        vertex == lineRenderNormalVertexShaderString() && fragment == lineRenderNormalFrangmentShaderString();
    return true;
}

void ESLineRender::bindAttributeForProgram(ESProgram* program)
{
    for (const char* name : {kLineRenderShaderAttributePosition, kLineRenderShaderAttributeCenter,
                             kLineRenderShaderAttributePointSize, kLineRenderShaderAttributeColor,
                             kLineRenderShaderAttributeFlip, kLineRenderShaderAttributeRadian,
                             kLineRenderShaderAttributeTexCoord})
        program->addAttribute(QString::fromLatin1(name));
}

void ESLineRender::setTextureImages(const QList<QImage>& images, GLenum position)
{
    ESBaseRender::setTextureImages(images, position);
    // A new texture may take the name of the one it replaces.
    _tipPyramidOf = 0;
    t_mulTextures = _brushTexture && _brushTexture->vertiesCount() > 1;
}

bool ESLineRender::drawsPlainStamps() const
{
    return _plainProgram && !usesMask() && !_colorFul && _brushTexture && _brushTexture->isEnabled();
}

const TipPyramid& ESLineRender::tipPyramid()
{
    const GLuint texture = _brushTexture ? _brushTexture->textureID() : 0;
    if (texture != _tipPyramidOf) {
        _tipPyramid = TipPyramid::ofTexture(texture);
        _tipPyramidOf = texture;
    }
    return _tipPyramid;
}

void ESLineRender::setBackRenderColor(const QColor& color)
{
    _backRenderColor = color;
    if (!color.isValid()) {
        _backColorR = _backColorG = _backColorB = 0;
        return;
    }
    const QColor rgb = color.toRgb();
    _backColorR = float(rgb.redF());
    _backColorG = float(rgb.greenF());
    _backColorB = float(rgb.blueF());
}

void ESLineRender::setMaskImage(const QImage& image)
{
    _maskImage = image;
    if (image.isNull())
        return;
    _maskTexture.reset();
    gl()->glActiveTexture(GL_TEXTURE7);
    _maskTexture = TextureObject::initWithImage(image);
    _maskTexturePositon = GL_TEXTURE7;
}

void ESLineRender::setMaskTexture(std::unique_ptr<TextureObject> texture)
{
    _maskTexture = std::move(texture);
}

bool ESLineRender::needMoveRadianSupport() const
{
    return _moveRadianEnable || _startRadianEnable || (_distribution != 0 && !_disTwoAxes);
}

float ESLineRender::radianWithPosition(LPPosition position, LPPosition nextPosition) const
{
    return -Radian(position, nextPosition);
}

void ESLineRender::resetLineProporty()
{
    _pointIndex = 0;
    _lastPosition = LPPosition();
    const double random = _isDebug ? PreRandD(1) : std::fabs(drand48());
    _startRadian = float(2 * std::numbers::pi * random);
}

void ESLineRender::setRadiusTingle(float radiusTingle)
{
    _radiusTingle = radiusTingle;
    updateScatterFlags();
}

void ESLineRender::setDistribution(float distribution)
{
    _distribution = distribution;
    updateScatterFlags();
}

void ESLineRender::setDistributionControl(LPControlParams control)
{
    _distributionControl = control;
    updateScatterFlags();
}

void ESLineRender::setDistributionCountControl(LPControlParams control)
{
    _distributionCountControl = control;
    updateScatterFlags();
}

void ESLineRender::setRadian(float radian)
{
    _radian = radian;
    updateRadianFlags();
}

void ESLineRender::setRadianTingle(float radianTingle)
{
    _radianTingle = radianTingle;
    updateRadianFlags();
}

void ESLineRender::setRadianControl(LPControlParams control)
{
    _radianControl = control;
    updateRadianFlags();
}

void ESLineRender::setMoveRadianEnable(bool enable)
{
    _moveRadianEnable = enable;
    updateRadianFlags();
}

void ESLineRender::setRoundnessTingle(float roundnessTingle)
{
    _roundnessTingle = roundnessTingle;
    updateRoundnessFlag();
}

void ESLineRender::setRoundnessControl(LPControlParams control)
{
    _roundnessControl = control;
    updateRoundnessFlag();
}

void ESLineRender::setFlowTingle(float flowTingle)
{
    _flowTingle = flowTingle;
    updateFlowFlag();
}

void ESLineRender::setDecay(float decay)
{
    _decay = decay;
    updateFlowFlag();
}

void ESLineRender::setFlowControl(LPControlParams control)
{
    _flowControl = control;
    updateFlowFlag();
}

void ESLineRender::setColorTingle(float colorTingle)
{
    _colorTingle = colorTingle;
    updateColorFlags();
}

void ESLineRender::setColorControl(LPControlParams control)
{
    _colorControl = control;
    updateColorFlags();
}

void ESLineRender::setHueTingle(float hueTingle)
{
    _hueTingle = hueTingle;
    updateColorFlags();
}

void ESLineRender::setSaturationTingle(float saturationTingle)
{
    _saturationTingle = saturationTingle;
    updateColorFlags();
}

void ESLineRender::setBrightnessTingle(float brightnessTingle)
{
    _brightnessTingle = brightnessTingle;
    updateColorFlags();
}

void ESLineRender::setColorFul(bool colorFul)
{
    _colorFul = colorFul;
    updateColorFlags();
}

void ESLineRender::updateScatterFlags()
{
    t_distributionEnabled = _distribution >= 0.00001f || isControlSet(_distributionControl);
}

void ESLineRender::updateRadianFlags()
{
    if (_moveRadianEnable || _radianTingle >= 0.00001f || _radianControl.pressure != 0 ||
        _radianControl.altitude != 0) {
        t_needRadianTingle = t_needSizeTingle = true;
        return;
    }
    t_needRadianTingle = _radianControl.speed != 0;
    t_needSizeTingle = t_needRadianTingle || std::fabs(_radian) > 0.00001f;
}

void ESLineRender::updateRoundnessFlag()
{
    t_needRoundnessTingle = _roundnessTingle >= 0.00001f || isControlSet(_roundnessControl);
}

void ESLineRender::updateFlowFlag()
{
    t_transmissionTendecy = _flowTingle > 0.00001f || _decay != 0 || isControlSet(_flowControl);
}

void ESLineRender::updateColorFlags()
{
    t_colorTingle = _colorTingle > 0.00001f || isControlSet(_colorControl);
    t_hsvTingle = _hueTingle > 0.00001f || _saturationTingle > 0.00001f || _brightnessTingle > 0.00001f;
    t_colorTendecy = t_colorTingle || t_hsvTingle;
}

QRectF ESLineRender::drawPoints(const LPPoint* points, quint64 count)
{
    const QRectF changed = queuePoints(points, count);
    drawQueuedStamps();
    return changed;
}

QRectF ESLineRender::queuePoints(const LPPoint* points, quint64 count)
{
    const float width = float(bufferSize().width());
    const float height = float(bufferSize().height());
    ChangedBox box{width, height};
    if (count == 0 || !points || !_program)
        return box.rect(width, height);
    if (_queued.empty())
        _queuedBox = ChangedBox{width, height};

    SetDebugModel(_isDebug);
    const float baseRadian = _radian + (_startRadianEnable ? _startRadian : 0.0f);
    const bool tipsVary = t_mulTextures && (_textureTingleEnabled || isControlSet(_textureControl));
    const TextureObject* tips = _brushTexture.get();
    // Corners 0 to 3 of the stamp; pairs 1 to 4 of a tip's record: left-top,
    // right-top, right-bottom, left-bottom.
    float tipCoords[4][2] = {};
    const auto setTip = [&](unsigned tip) {
        const float* record = tips->vertiesOfTextureIndex(tip);
        for (int corner = 0; corner < 4; ++corner) {
            tipCoords[corner][0] = record[2 + 2 * corner];
            tipCoords[corner][1] = record[3 + 2 * corner];
        }
    };
    if (tips)
        setTip(0);

    const RgbType background = RgbTypeMake(_backColorR, _backColorG, _backColorB);
    for (quint64 i = 0; i < count; ++i) {
        const LPPoint& point = points[i];
        ++_pointIndex;
        const LPPosition position = point.position;
        float stampWidth = point.size;
        float flowScale = 1.0f;
        if (lineProcessType() & 2)
            flowScale = stampWidth / 3.0f;
        if (lineProcessType() & 1)
            stampWidth = std::max(3.0f, stampWidth);
        const float halfSize = stampWidth / 2.0f;

        const bool moved = position.x != _lastPosition.x || position.y != _lastPosition.y;
        if (needMoveRadianSupport() && moved) {
            if (_pointIndex == 1 || (_lastPosition.x == 0 && _lastPosition.y == 0)) {
                if (count >= 2 && i == 0) {
                    lineRenderCurrentRadian = radianWithPosition(points[0].position, points[1].position);
                } else {
                    // No direction yet: this point only sets the start of the next one.
                    _lastPosition = position;
                    continue;
                }
            } else {
                lineRenderCurrentRadian = radianWithPosition(_lastPosition, position);
            }
        }

        unsigned copies = _distributionCount == 0 ? 1 : _distributionCount;
        if (_distributionCount != 0 || _distributionCountTingle != 0)
            copies = distributionCountTingleBlock(point, copies, _distributionCountTingle, _pointIndex,
                                                  _distributionCountControl);

        for (unsigned copy = 0; copy < copies; ++copy) {
            LPPosition center = position;
            float copySize = halfSize;
            if (t_distributionEnabled)
                center = positionTingleBlock(point, _distribution, _disTwoAxes, int64_t(_pointIndex),
                                             lineRenderCurrentRadian, _distributionControl);

            if (tipsVary)
                setTip(textureIndexTingleBlock(point, uint32_t(_numberOfTexture), _textureTingleEnabled, _pointIndex,
                                               _textureControl));

            RgbType colour = RgbTypeMake(_colorR, _colorG, _colorB);
            if (t_colorTingle)
                colour = colorTingleBlock(point, colour, background, _colorTingle, _pointIndex, _colorControl);
            if (t_hsvTingle)
                colour = hsvTingleBlock(colour, _hueTingle, _saturationTingle, _brightnessTingle);

            const float copyRand = _colorFul ? float(_isDebug ? PreRandD(_pointIndex) : std::fabs(drand48())) : 0.0f;

            const float stampFlow = t_transmissionTendecy ? flowTingleBlock(point, flow(), _flowTingle, _decay,
                                                                            _minFlow, _maxFlow, _pointIndex,
                                                                            _flowControl)
                                                          : flow();
            const float copyFlow = std::min(1.0f, flowScale) * stampFlow;

            const float angle = t_needRadianTingle ? radianTingleBlock(point, baseRadian, lineRenderCurrentRadian,
                                                                       _radianTingle, _moveRadianEnable,
                                                                       _pointIndex, _radianControl)
                                                   : baseRadian;
            const float roundness = t_needRoundnessTingle
                                        ? roundnessTingleBlock(point, _roundness, _roundnessTingle, _minRoundness,
                                                               _pointIndex, _roundnessControl)
                                        : _roundness;

            if (copies != 1 && t_distributionEnabled)
                copySize = radiusTingleBlock(copySize, _minRadius * _radius * 0.5f, _radiusTingle);

            float flipX = _flipX ? -1.0f : 1.0f;
            float flipY = _flipY ? -1.0f : 1.0f;
            if (_flipXTingle || _flipYTingle) {
                const long k = _isDebug ? long(PreRandI(_pointIndex)) : std::labs(rand());
                const float sign = k % 2 == 0 ? 1.0f : -1.0f;
                if (_flipXTingle)
                    flipX *= sign;
                if (_flipYTingle)
                    flipY *= sign;
            }

            // The turned stamp's box, whenever the stamp may be turned at all
            // (a start angle turns it too), so that the box holds the stamp.
            QSizeF extent(copySize, copySize * roundness);
            if (t_needSizeTingle || _startRadianEnable)
                extent = CGSizeApplyRotation(extent, angle);
            widen(box, center, extent);
            widen(_queuedBox, center, extent);

            // The square's corners in the order of a triangle fan, split into
            // the fan's two triangles.
            static constexpr float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (const int corner : {0, 1, 2, 0, 2, 3})
                _queued.push_back({{corners[corner][0], corners[corner][1]},
                                   {tipCoords[corner][0], tipCoords[corner][1]},
                                   {center.x, center.y},
                                   copySize,
                                   roundness,
                                   angle,
                                   {flipX, flipY},
                                   {colour.r, colour.g, colour.b},
                                   copyRand,
                                   copyFlow});
        }
        _lastPosition = position;
    }
    return box.rect(width, height);
}

void ESLineRender::drawQueuedStamps()
{
    if (_queued.empty())
        return;
    drawStamps(_queued.data(), _queued.size(), _queuedBox);
    _queued.clear();
}

void ESLineRender::prepareDrawing()
{
    const float width = float(bufferSize().width());
    const float height = float(bufferSize().height());
    const float* tip = _brushTexture ? _brushTexture->vertiesOfTextureIndex(0) : nullptr;
    static constexpr float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    StampVertex stamp[6];
    int vertex = 0;
    for (const int corner : {0, 1, 2, 0, 2, 3})
        stamp[vertex++] = {{corners[corner][0], corners[corner][1]},
                           {tip ? tip[2 + 2 * corner] : 0.0f, tip ? tip[3 + 2 * corner] : 0.0f},
                           {width / 2, height / 2},
                           std::max(width, height),
                           1.0f,
                           0.0f,
                           {1.0f, 1.0f},
                           {_colorR, _colorG, _colorB},
                           0.0f,
                           flow()};
    drawStamps(stamp, 6, ChangedBox{0, 0, width, height});
}

ESProgram* ESLineRender::programForMask(bool useMask)
{
    if (!useMask)
        return _program.get();
    if (_maskedProgramOf.lock() != _program) {
        const QString vertex = vertexShaderString();
        const QString fragment = lineRenderWithMask(fragmentShaderString());
        if (!isExistWithVertexShaderString(vertex, fragment))
            addProgramWithVertexShaderString(vertex, fragment);
        const ESProgromObject* masked = programObjectWithVertexShaderString(vertex, fragment);
        // A text that does not build with the mask drawn keeps to the one
        // without: its own u_useMask still says whether to use it.
        _maskedProgram = masked ? masked->program : _program;
        _maskedProgramOf = _program;
    }
    return _maskedProgram.get();
}

void ESLineRender::drawStamps(const StampVertex* vertices, std::size_t count, const ChangedBox& box)
{
    const bool useMask = usesMask();
    ESProgram* program = programForMask(useMask);
    if (!program)
        return;
    GLFunctions* f = gl();
    ESProgram& shader = *program;
    shader.use();
    f->glUniform1i(shader.uniformIndex(kLineRenderShaderUniformNeedMask), useMask);
    if (useMask && _maskTexture && _maskTexture->useAtPosition(_maskTexturePositon)) {
        f->glUniform1i(shader.uniformIndex(kLineRenderShaderUniformMaskTexture),
                       GLint(_maskTexturePositon - GL_TEXTURE0));
        f->glUniform2f(shader.uniformIndex(kLineRenderShaderUniformMaskSize),
                       std::floor(float(_maskImage.width()) * _maskScale),
                       std::floor(float(_maskImage.height()) * _maskScale));
        const float* maskBox = _maskTexture->vertiesOfTextureIndex(0);
        const float texelW = 1.0f / float(_maskTexture->pixSize().width());
        const float texelH = 1.0f / float(_maskTexture->pixSize().height());
        // maskBox holds (s0, t0), (s0, t1), (s1, t1), ...: one texel inset on every side.
        f->glUniform4f(shader.uniformIndex(kLineRenderShaderUniformMaskBaseCoord), maskBox[0] + texelW,
                       maskBox[1] + texelH, (maskBox[4] - maskBox[0]) - 2 * texelW,
                       (maskBox[3] - maskBox[1]) - 2 * texelH);
    }
    if (_colorFul) {
        f->glUniform1f(shader.uniformIndex(kLineRenderShaderUniformHueTingle), t_hsvTingle ? _hueTingle : 0.0f);
        f->glUniform1f(shader.uniformIndex(kLineRenderShaderSaturationTingle), t_hsvTingle ? _saturationTingle : 0.0f);
        f->glUniform1f(shader.uniformIndex(kLineRenderShaderBrightnessTingle), t_hsvTingle ? _brightnessTingle : 0.0f);
    }
    f->glUniform1i(shader.uniformIndex(kLineRenderShaderUniformUseColorFul), _colorFul);
    if (_brushTexture && _brushTexture->useAtPosition(_texturePos))
        f->glUniform1i(shader.uniformIndex(kLineRenderShaderUniformBrushTexture), GLint(_texturePos - GL_TEXTURE0));
    f->glUniform2f(shader.uniformIndex(kLineRenderShaderUniformViewSize), float(bufferSize().width()),
                   float(bufferSize().height()));
    // Every stamp lies inside its own part of the box, so one scissor for
    // all of them cuts nothing that the growing box of each would keep.
    scissorTo(box);
    CheckGLError(__FILE__, __LINE__);

    static constexpr VertexAttribute attributes[] = {
        {kLineRenderShaderAttributePosition, 2, offsetof(StampVertex, corner)},
        {kLineRenderShaderAttributeTexCoord, 2, offsetof(StampVertex, texCoord)},
        {kLineRenderShaderAttributeCenter, 2, offsetof(StampVertex, center)},
        {kLineRenderShaderAttributePointSize, 1, offsetof(StampVertex, pointSize)},
        {kLineRenderShaderUniformRoundness, 1, offsetof(StampVertex, roundness)},
        {kLineRenderShaderAttributeRadian, 1, offsetof(StampVertex, radian)},
        {kLineRenderShaderAttributeFlip, 2, offsetof(StampVertex, flip)},
        {kLineRenderShaderAttributeColor, 3, offsetof(StampVertex, color)},
        {kLineRenderShaderRandValue, 1, offsetof(StampVertex, rand)},
        {kLineRenderShaderUniformFlow, 1, offsetof(StampVertex, flow)},
    };
    const GLsizei drawn = GLsizei(count);
    _batch.withVertices(shader, attributes, vertices, sizeof(StampVertex), drawn,
                        [drawn](GLFunctions& g) { g.glDrawArrays(GL_TRIANGLES, 0, drawn); });
    CheckGLError(__FILE__, __LINE__);
}

QRectF ESLineRender::ChangedBox::rect(float width, float height) const
{
    const float x = std::max(lowerX, 0.0f);
    const float y = std::max(lowerY, 0.0f);
    return QRectF(x, y, std::max(0.0f, std::min(width, upperX) - x), std::max(0.0f, std::min(height, upperY) - y));
}

void ESLineRender::widen(ChangedBox& box, LPPosition center, QSizeF extent)
{
    box.lowerX = std::min(box.lowerX, center.x - float(extent.width()) - 1);
    box.lowerY = std::min(box.lowerY, center.y - float(extent.height()) - 1);
    box.upperX = std::max(box.upperX, center.x + float(extent.width()) + 1);
    box.upperY = std::max(box.upperY, center.y + float(extent.height()) + 1);
}

void ESLineRender::scissorTo(const ChangedBox& box)
{
    if (!needScissor())
        return;
    // Rounded to the nearest pixel (ties to even), rows counted bottom-up.
    const float height = float(bufferSize().height());
    GLFunctions* f = gl();
    f->glEnable(GL_SCISSOR_TEST);
    f->glScissor(GLint(std::nearbyint(box.lowerX)), GLint(std::nearbyint(height - box.upperY)),
                 GLsizei(std::nearbyint(box.upperX - box.lowerX)), GLsizei(std::nearbyint(box.upperY - box.lowerY)));
}

void ESLineRender::drawStamp(ChangedBox& box, LPPosition center, QSizeF extent, const void* vertices,
                             GLsizeiptr bytes, GLenum usage)
{
    widen(box, center, extent);
    scissorTo(box);
    GLFunctions* f = gl();
    f->glBufferData(GL_ARRAY_BUFFER, bytes, vertices, usage);
    f->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

} // namespace inkpane
