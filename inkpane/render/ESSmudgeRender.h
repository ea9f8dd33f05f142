#pragma once

#include "render/ESLineRender.h"

#include <QList>
#include <QSizeF>

#include <functional>
#include <memory>

namespace inkpane {

class ESProgram;

// The smudge brush. It keeps every brush setting of the line renderer but draws
// in one of two passes chosen per call:
// - render type 0, the smear: each stamp picks up the paint under the previous
//   stamp from a background texture and lays it down at its own place, mixed with
//   the brush colour by the moist, load and mix quantities;
// - render type 1, the show pass: each stamp copies the matching rectangle of a
//   texture into the bound framebuffer.
// A callback binds the texture to read on the unit it is given and answers that
// texture's size in pixels; background and copy coordinates are normalised by it.
// When the texture the smear reads is the one it draws into, the area under the
// previous stamp is first copied to a scratch texture of the renderer's, and the
// stamp reads that. Used on the drawing thread with the view's context current.
class ESSmudgeRender : public ESLineRender
{
public:
    using TextureBindBlock = std::function<QSizeF(GLenum unit)>;

    // Made through ESBaseRender::create<ESSmudgeRender>(): null when the smear
    // program does not build. A copy program that does not build is dropped:
    // render type 1 then draws nothing.
    ESSmudgeRender();
    ~ESSmudgeRender() override;

    bool init() override;

    // The texts of the four "Shaders.bundle/Smudge_Mac(...)" resources.
    static QString smudgeRenderSmudgeVertexShaderString();
    static QString smudgeRenderSmudgeFrangmentShaderString();
    static QString smudgeRenderShowVertexShaderString();
    static QString smudgeRenderShowFrangmentShaderString();

    // An empty text stands for the smear pass's own.
    bool setVertexShaderString(const QString& vertexShader, const QString& fragmentShader) override;
    void bindAttributeForProgram(ESProgram* program) override;

    // The texture the smear reads by default, and its texture unit (GL_TEXTUREn).
    void setSmudgeTextureID(GLuint texture, GLenum position);
    // Binds that texture on its unit; false, binding nothing, when there is none.
    bool useSmudgeTexture();

    // The smear with the default callback.
    QRectF drawPoints(const LPPoint* points, quint64 count) override;
    // The default callback binds the smudge texture and answers the buffer size.
    QRectF drawPoints(const LPPoint* points, quint64 count, int renderType);
    // Draws the stamps in the pass of `renderType` and answers the rectangle of
    // the buffer they touched.
    QRectF drawPoints(const LPPoint* points, quint64 count, int renderType, const TextureBindBlock& bind);

    void resetLineProporty() override;
    bool needMoveRadianSupport() const override;

    float moistQuantity() const { return _moistQuantity; }
    void setMoistQuantity(float quantity) { _moistQuantity = quantity; }
    float loadQuantity() const { return _loadQuantity; }
    void setLoadQuantity(float quantity) { _loadQuantity = quantity; }
    float mixQuantity() const { return _mixQuantity; }
    void setMixQuantity(float quantity) { _mixQuantity = quantity; }
    LPPosition texturePosition() const { return _texturePosition; }
    void setTexturePosition(LPPosition position) { _texturePosition = position; }
    float textureSize_2() const { return _textureSize_2; }
    void setTextureSize_2(float size) { _textureSize_2 = size; }
    QList<LPPosition> tPosition() const { return _tPosition; }
    void setTPosition(const QList<LPPosition>& positions) { _tPosition = positions; }
    QList<float> tSize() const { return _tSize; }
    void setTSize(const QList<float>& sizes) { _tSize = sizes; }

    // When on, the mix quantity ramps up over the first smudgeControlValue points
    // of a stroke (ESSmudgeRenderAdvanced.cpp).
    bool smudgeControl() const { return _smudgeControl; }
    void setSmudgeControl(bool control);
    float smudgeControlValue() const { return _smudgeControlValue; }
    // Values below 1 become 1.
    void setSmudgeControlValue(float value);
    float mixQuantityAtPointIndex(uint64_t index) const;

private:
    struct Scratch;
    bool prepareScratch(GLenum unit);
    void copyToScratch(float u0, float u1, float vLow, float vHigh);

    GLuint _smudgeTex = 0;
    GLenum _smudgePos = 0;
    std::unique_ptr<ESProgram> _showProgram;
    float _moistQuantity = 0;
    float _loadQuantity = 0;
    float _mixQuantity = 0;
    bool _smudgeControl = false;
    float _smudgeControlValue = 1.0f;
    LPPosition _texturePosition;
    float _textureSize_2 = 0;
    QList<LPPosition> _tPosition;
    QList<float> _tSize;

    // Stroke state, kept from one draw to the next and not reset between strokes.
    LPPosition _position;
    float _size_2 = 0;
    float _currentRadian = 0;

    std::unique_ptr<Scratch> _scratch;
};

} // namespace inkpane
