#pragma once

#include "render/ESBaseRender.h"
#include "render/utilities/VertexBatch.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <qopengl.h>

namespace inkpane {

// Puts layers onto the canvas. Each point becomes one textured quad drawn into
// the bound target (the canvas) with the program of the blend type, which
// combines the line layer (or, in large-texture mode, the renderer's own
// texture: a picture) with the background texture, a copy of the canvas taken
// before the stroke. Callers set hardware blending to replace: all blending
// happens in the program. Colours are premultiplied.
//
// Used only on the drawing view's thread with its context current. Owns the
// background texture; the layer textures belong to the context.
class ESImageRender : public ESBaseRender
{
public:
    // Blend types; the drawing view's blend type takes the same values. 3 and
    // unknown values draw with the normal program.
    enum BlendType : int {
        Normal = 1,
        Replace = 2,
        Behind = 4,
        Erase = 5,
        Tarnish = 6,
        Brightness = 7,
        Multiply = 8,
        Reset = 9,
    };

    // Made through ESBaseRender::create / initWithBufferSize, which answer
    // null when the normal program cannot be made.
    ESImageRender() = default;
    ~ESImageRender() override;
    bool init() override;

    // 0 changes nothing. Otherwise the type's programs become current; when
    // they cannot be made the type and the program stay as they were.
    void setBlendType(int blendType);
    int blendType() const { return _blendType; }

    // The texts of a blend type's program, "_Bool" spelled "bool" in both.
    QString vertexShaderStringForBlendType(int blendType) const;
    QString fragmentShaderStringForBlendType(int blendType) const;
    // The blend type whose fragment text equals `text`, "--" standing for 3;
    // 0 when none does.
    static int blendTypeOfFragmentShaderString(const QString& text);

    // The shader resources, loaded each time.
    static QString imageRenderVertexShaderString();
    static QString normalFSHString();
    static QString replaceFSHString();
    static QString behindFSHString();
    static QString eraseFSHString();
    static QString tarnishFSHString();
    static QString brightnessFSHString();
    static QString multiplyFSHString();
    static QString resetFSHString();

    // Removing the current program falls back to the normal blend type.
    void removeProgramWithVertexShaderString(const QString& vertexShaderString,
                                             const QString& fragmentShaderString) override;
    void bindAttributeForProgram(ESProgram* program) override;

    // The layers to compose, given once by the drawing view. A name of 0 is
    // ignored; the layer's size becomes the target size.
    void setLineTextureID(GLuint textureID, GLenum texturePos);
    void setSubLineTextureID(GLuint textureID, GLenum texturePos);
    bool useLineTexture();
    bool useSubLineTexture();
    bool useBGTexture();

    // Copies the rectangle (target pixels, y downwards) of the bound read
    // framebuffer into the background texture, made at the first call.
    void updateBGTextureAtOrigin(const QPointF& origin, const QSizeF& size, GLenum texturePos);
    void updateBGTextureAtPos(GLenum texturePos);

    // One quad per point (centre, size = width; height = width x roundness);
    // answers the touched box in target pixels, y downwards. In large-texture
    // mode the picture is let go afterwards: each is drawn by one call. With
    // neither a line layer nor a picture to show the canvas stays as it was,
    // except under reset, which reads no layer.
    QRectF drawPoints(const LPPoint* points, quint64 count) override;
    // One quad to draw: centre and width as a point gives them, and its height
    // as a share of the width.
    struct Quad
    {
        LPPoint point;
        double roundness = 1;
    };
    // drawPoints() with a roundness for each quad. All quads go to the driver
    // in one call; under the scissor, each is drawn on its own, limited to
    // the box of the quads up to it.
    QRectF drawQuads(const Quad* quads, quint64 count);

    bool flipX() const { return _flipX; }
    void setFlipX(bool flip) { _flipX = flip; }
    bool flipY() const { return _flipY; }
    void setFlipY(bool flip) { _flipY = flip; }
    float radian() const { return _radian; }
    void setRadian(float radian) { _radian = radian; }
    double roundness() const { return _roundness; }
    void setRoundness(double roundness) { _roundness = roundness; }
    bool useLargeTexture() const { return _useLargeTexture; }
    void setUseLargeTexture(bool use) { _useLargeTexture = use; }
    bool repeatedlyRenderEnabled() const { return _repeatedlyRenderEnabled; }
    void setRepeatedlyRenderEnabled(bool enabled) { _repeatedlyRenderEnabled = enabled; }

    GLuint bgTextureIndex() const { return _bgTexture.index; }
    GLenum bgTexturePosition() const { return _bgTexture.position; }
    QSizeF bgTextureSize() const { return _bgTexture.size; }
    GLuint lineTextureIndex() const { return _lineTexture.index; }
    GLenum lineTexturePosition() const { return _lineTexture.position; }
    QSizeF lineTextureSize() const { return _lineTexture.size; }
    GLuint subLineTextureIndex() const { return _subLineTexture.index; }
    GLenum subLineTexturePosition() const { return _subLineTexture.position; }
    QSizeF subLineTextureSize() const { return _subLineTexture.size; }

private:
    int _blendType = Normal;
    bool _flipX = false;
    bool _flipY = false;
    bool _useLargeTexture = false;
    bool _repeatedlyRenderEnabled = false;
    float _radian = 0;
    double _roundness = 1;
    // A texture the quad reads: its name, its unit and its size in texels.
    struct Texture
    {
        GLuint index = 0;
        GLenum position = 0;
        QSizeF size;
        // Binds it at its unit; false without a name.
        bool use() const;
    };
    void setLayerTexture(Texture& layer, GLuint textureID, GLenum texturePos);

    Texture _bgTexture;
    Texture _lineTexture;
    Texture _subLineTexture;
    VertexBatch _batch;
};

} // namespace inkpane
