#pragma once

#include "inkpane/LPTypes.h"
#include "render/ESBaseRender.h"
#include "render/texture/TipPyramid.h"
#include "render/utilities/VertexBatch.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace inkpane {

// Draws the stamps of a stroke into the layer the caller has bound: every stamp
// goes through the brush dynamics (scatter into copies, rotation, roundness, tip,
// colour, flow, mirroring, size jitter) and each copy is one textured square. The
// drawing view owns one for the main line and one for the sub-line; the smudge
// renderer derives from it. Used on the drawing thread with the view's context
// current; the stroke direction is shared by all line renderers, so they draw one
// at a time.
class ESLineRender : public ESBaseRender
{
public:
    // One corner of a queued stamp with everything the line program reads of
    // that stamp, so that a whole batch of stamps is one draw call. A stamp
    // is six of them: its corners 0, 1, 2, 0, 2, 3.
    struct StampVertex
    {
        float corner[2];
        float texCoord[2];
        float center[2];
        float pointSize;
        float roundness;
        float radian;
        float flip[2];
        float color[3];
        float rand;
        float flow;
    };
    static constexpr std::size_t verticesPerStamp = 6;

    // Made through ESBaseRender::create<ESLineRender>() (the default line
    // shaders) or initWithVertexShaderFromString<ESLineRender>(); both answer
    // null when the shaders do not build.
    ESLineRender();
    ~ESLineRender() override;

    // Uses the default line shaders; false when they do not build.
    bool init() override;

    // The texts of "Shaders.bundle/Line_Mac.vsh" and "Shaders.bundle/Line_Mac.fsh".
    static QString lineRenderNormalVertexShaderString();
    static QString lineRenderNormalFrangmentShaderString();

    // An empty text stands for the default one; "_Bool" becomes "bool" in both.
    bool setVertexShaderString(const QString& vertexShader, const QString& fragmentShader) override;
    void bindAttributeForProgram(ESProgram* program) override;
    void setTextureImages(const QList<QImage>& images, GLenum position) override;
    // queuePoints(), then drawQueuedStamps(): draws the stamps (after any
    // queued before them) and answers the part of the layer they changed.
    QRectF drawPoints(const LPPoint* points, quint64 count) override;

    // Works out every stamp of the points as a draw does (the stroke state
    // and the random numbers advance alike) and keeps them for the next
    // drawQueuedStamps(); answers the part of the layer they will change.
    // Calls no OpenGL, so a pointer move costs no trip to the driver.
    QRectF queuePoints(const LPPoint* points, quint64 count);
    // Draws all queued stamps into the bound layer in one call, in the order
    // they were queued (blending keeps the order of primitives), with the
    // tip, mask and colourful settings of now; then forgets them.
    void drawQueuedStamps();
    bool hasQueuedStamps() const { return !_queued.empty(); }
    // The queued stamps, for a caller that draws them itself, which then
    // drops them.
    const std::vector<StampVertex>& queuedStamps() const { return _queued; }
    void dropQueuedStamps() { _queued.clear(); }
    // The stamps are the tip's alpha in the stamp's colour times its flow,
    // as the default program draws them without a mask or colour variation:
    // what a caller drawing them itself can do alike.
    bool drawsPlainStamps() const;
    // The tip texture's levels as the program samples them; empty without a
    // tip. Read back when first asked for after the tip changed.
    const TipPyramid& tipPyramid();
    // Draws one stamp over the whole bound target with the program, tip,
    // mask and colour settings of now, and leaves the stroke, the queue and
    // the random numbers as they were. A software driver builds a program's
    // code for the state it first draws with: drawn into a scratch target
    // when the brush changes, that stall does not fall on the first stroke.
    void prepareDrawing();

    // Starts a stroke: stamp index 0, no last position, a new random start angle.
    virtual void resetLineProporty();
    // Whether stamps need the stroke direction.
    virtual bool needMoveRadianSupport() const;
    // The stroke direction from one position to the next.
    float radianWithPosition(LPPosition position, LPPosition nextPosition) const;

    float radius() const { return _radius; }
    void setRadius(float radius) { _radius = radius; }
    float minRadius() const { return _minRadius; }
    void setMinRadius(float minRadius) { _minRadius = minRadius; }
    float radiusTingle() const { return _radiusTingle; }
    void setRadiusTingle(float radiusTingle);

    float distribution() const { return _distribution; }
    void setDistribution(float distribution);
    LPControlParams distributionControl() const { return _distributionControl; }
    void setDistributionControl(LPControlParams control);
    bool disTwoAxes() const { return _disTwoAxes; }
    void setDisTwoAxes(bool disTwoAxes) { _disTwoAxes = disTwoAxes; }
    unsigned distributionCount() const { return _distributionCount; }
    void setDistributionCount(unsigned count) { _distributionCount = count; }
    float distributionCountTingle() const { return _distributionCountTingle; }
    void setDistributionCountTingle(float tingle) { _distributionCountTingle = tingle; }
    LPControlParams distributionCountControl() const { return _distributionCountControl; }
    void setDistributionCountControl(LPControlParams control);

    float radian() const { return _radian; }
    void setRadian(float radian);
    float radianTingle() const { return _radianTingle; }
    void setRadianTingle(float radianTingle);
    LPControlParams radianControl() const { return _radianControl; }
    void setRadianControl(LPControlParams control);
    bool moveRadianEnable() const { return _moveRadianEnable; }
    void setMoveRadianEnable(bool enable);
    bool startRadianEnable() const { return _startRadianEnable; }
    void setStartRadianEnable(bool enable) { _startRadianEnable = enable; }

    bool flipX() const { return _flipX; }
    void setFlipX(bool flip) { _flipX = flip; }
    bool flipY() const { return _flipY; }
    void setFlipY(bool flip) { _flipY = flip; }
    bool flipXTingle() const { return _flipXTingle; }
    void setFlipXTingle(bool tingle) { _flipXTingle = tingle; }
    bool flipYTingle() const { return _flipYTingle; }
    void setFlipYTingle(bool tingle) { _flipYTingle = tingle; }

    float roundness() const { return _roundness; }
    void setRoundness(float roundness) { _roundness = roundness; }
    float roundnessTingle() const { return _roundnessTingle; }
    void setRoundnessTingle(float roundnessTingle);
    float minRoundness() const { return _minRoundness; }
    void setMinRoundness(float minRoundness) { _minRoundness = minRoundness; }
    LPControlParams roundnessControl() const { return _roundnessControl; }
    void setRoundnessControl(LPControlParams control);

    float minFlow() const { return _minFlow; }
    void setMinFlow(float minFlow) { _minFlow = minFlow; }
    float maxFlow() const { return _maxFlow; }
    void setMaxFlow(float maxFlow) { _maxFlow = maxFlow; }
    float flowTingle() const { return _flowTingle; }
    void setFlowTingle(float flowTingle);
    float decay() const { return _decay; }
    void setDecay(float decay);
    LPControlParams flowControl() const { return _flowControl; }
    void setFlowControl(LPControlParams control);

    bool textureTingleEnabled() const { return _textureTingleEnabled; }
    void setTextureTingleEnabled(bool enabled) { _textureTingleEnabled = enabled; }
    LPControlParams textureControl() const { return _textureControl; }
    void setTextureControl(LPControlParams control) { _textureControl = control; }

    float colorTingle() const { return _colorTingle; }
    void setColorTingle(float colorTingle);
    LPControlParams colorControl() const { return _colorControl; }
    void setColorControl(LPControlParams control);
    float hueTingle() const { return _hueTingle; }
    void setHueTingle(float hueTingle);
    float saturationTingle() const { return _saturationTingle; }
    void setSaturationTingle(float saturationTingle);
    float brightnessTingle() const { return _brightnessTingle; }
    void setBrightnessTingle(float brightnessTingle);
    bool colorFul() const { return _colorFul; }
    void setColorFul(bool colorFul);

    // The colour the colour jitter mixes towards; an invalid colour is none.
    QColor backRenderColor() const { return _backRenderColor; }
    void setBackRenderColor(const QColor& color);

    bool isDebug() const { return _isDebug; }
    void setIsDebug(bool isDebug) { _isDebug = isDebug; }

    bool needMaskTexture() const { return _needMaskTexture; }
    void setNeedMaskTexture(bool need) { _needMaskTexture = need; }
    float maskScale() const { return _maskScale; }
    void setMaskScale(float scale) { _maskScale = scale; }
    QImage maskImage() const { return _maskImage; }
    // A new image becomes the mask texture on texture unit 7; a null image keeps
    // the old mask texture.
    void setMaskImage(const QImage& image);
    TextureObject* maskTexture() const { return _maskTexture.get(); }
    void setMaskTexture(std::unique_ptr<TextureObject> texture);
    GLenum maskTexturePositon() const { return _maskTexturePositon; }
    void setMaskTexturePositon(GLenum position) { _maskTexturePositon = position; }

protected:
    // A control triple acts when any of its strengths is not 0.
    static bool isControlSet(const LPControlParams& control);

    // The part of the buffer a draw has touched: it starts as the empty corner
    // pair (lower corner at the buffer's far corner) and grows by every stamp.
    struct ChangedBox
    {
        float lowerX, lowerY, upperX = 0, upperY = 0;
        // Clamped to the buffer; an untouched box is empty, at the far corner.
        QRectF rect(float width, float height) const;
    };
    // Widens `box` by a stamp at `center` with half extents `extent` and a pixel
    // of margin.
    static void widen(ChangedBox& box, LPPosition center, QSizeF extent);
    // Limits drawing to the box when needScissor() asks for it.
    void scissorTo(const ChangedBox& box);
    // Widens `box` by the stamp, scissors to it, then uploads the stamp's four
    // vertices and draws them as a triangle fan.
    void drawStamp(ChangedBox& box, LPPosition center, QSizeF extent, const void* vertices, GLsizeiptr bytes,
                   GLenum usage);

    // Stamps taken in the current stroke, the last point taken, the stroke's
    // random start angle: the smudge renderer's stamp loop keeps them too.
    uint64_t _pointIndex = 0;
    LPPosition _lastPosition;
    float _startRadian = 0;
    float _backColorR = 0;
    float _backColorG = 0;
    float _backColorB = 0;

private:
    void updateScatterFlags();
    void updateRadianFlags();
    void updateRoundnessFlag();
    void updateFlowFlag();
    void updateColorFlags();

    float _radius = 0;
    float _minRadius = 0;
    float _radiusTingle = 0;
    float _distribution = 0;
    LPControlParams _distributionControl;
    bool _disTwoAxes = false;
    unsigned _distributionCount = 0;
    float _distributionCountTingle = 0;
    LPControlParams _distributionCountControl;
    float _radian = 0;
    float _radianTingle = 0;
    LPControlParams _radianControl;
    bool _moveRadianEnable = false;
    bool _startRadianEnable = false;
    bool _flipX = false;
    bool _flipY = false;
    bool _flipXTingle = false;
    bool _flipYTingle = false;
    float _roundness = 1.0f;
    float _roundnessTingle = 0;
    float _minRoundness = 0;
    LPControlParams _roundnessControl;
    float _minFlow = 0;
    float _maxFlow = 0;
    float _flowTingle = 0;
    float _decay = 0;
    LPControlParams _flowControl;
    bool _textureTingleEnabled = false;
    LPControlParams _textureControl;
    float _colorTingle = 0;
    LPControlParams _colorControl;
    float _hueTingle = 0;
    float _saturationTingle = 0;
    float _brightnessTingle = 0;
    bool _colorFul = false;
    QColor _backRenderColor;
    bool _isDebug = false;
    bool _needMaskTexture = false;
    float _maskScale = 1.0f;
    QImage _maskImage;
    std::unique_ptr<TextureObject> _maskTexture;
    GLenum _maskTexturePositon = 0;

    // Draws the stamps' triangles in one call, scissored to `box` when the
    // renderer asks for the scissor.
    void drawStamps(const StampVertex* vertices, std::size_t count, const ChangedBox& box);
    // The program to draw with: the current one, or for a mask the same
    // texts built with LINE_MASK defined, made on first use and kept in the
    // cache beside it.
    ESProgram* programForMask(bool useMask);
    bool usesMask() const { return _needMaskTexture && !_maskImage.isNull(); }

    // Stamps queued for the next draw, two triangles each, and the box around
    // them all.
    std::vector<StampVertex> _queued;
    ChangedBox _queuedBox{0, 0};
    VertexBatch _batch;
    std::shared_ptr<ESProgram> _maskedProgram;
    // The current program the masked one was made for.
    std::weak_ptr<ESProgram> _maskedProgramOf;
    // The program is the one of the default texts.
    bool _plainProgram = false;
    TipPyramid _tipPyramid;
    // The tip texture the pyramid was read from; 0 when it needs reading.
    GLuint _tipPyramidOf = 0;

    // Derived in the setters, never per draw.
    bool t_colorTingle = false;
    bool t_hsvTingle = false;
    bool t_colorTendecy = false;
    bool t_transmissionTendecy = false;
    bool t_mulTextures = false;
    bool t_needRadianTingle = false;
    bool t_needSizeTingle = false;
    bool t_needRoundnessTingle = false;
    bool t_distributionEnabled = false;
};

} // namespace inkpane
