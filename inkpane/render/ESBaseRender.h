#pragma once

#include "inkpane/LPTypes.h"
#include "render/texture/TextureObject.h"
#include "render/utilities/ESProgram.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace inkpane {

// One linked program of a renderer's cache with the two texts it was made of.
struct ESProgromObject
{
    std::shared_ptr<ESProgram> program;
    QString vertexShaderString;
    QString fragmentShaderString;
    int blendType = 0;
    QString key;
};

// The base of every renderer of the drawing view. It holds the render colour,
// opacity, flow, the target size, one brush texture and a cache of linked
// programs keyed by their shader texts, and defines the drawing call every
// renderer answers: draw a list of points into the bound target and return
// the box that was touched (target pixels, y downwards).
//
// The base drawing stamps one flat-coloured square per point with the
// "BaseLine_Mac" programs.
//
// Contract for subclasses: override init() (set up defaults, false on
// failure), bindAttributeForProgram() and drawPoints(); optionally
// setVertexShaderString() (own defaults in place of null texts),
// setTextureImages() and removeProgramWithVertexShaderString(). Make
// renderers with create<R>() / initWithBufferSize<R>() /
// initWithVertexShaderFromString<R>(), which answer null on failure.
//
// Callers bind the target and set blending before drawPoints() and flush
// afterwards (ESContext). Everything runs with the drawing view's context
// current on the calling thread; not thread-safe.
class ESBaseRender
{
public:
    // Opacity and flow 1.0, an empty cache, no program.
    ESBaseRender();
    virtual ~ESBaseRender();

    ESBaseRender(const ESBaseRender&) = delete;
    ESBaseRender& operator=(const ESBaseRender&) = delete;

    // Second step of creation, run by create(); false when the renderer cannot
    // work (its default program does not link). The base needs nothing more.
    virtual bool init() { return true; }

    // A new renderer of class R after its init(); null when that fails.
    template <class R> static std::unique_ptr<R> create()
    {
        auto render = std::make_unique<R>();
        if (!render->init())
            return nullptr;
        return render;
    }
    // create<R>() with the target size.
    template <class R> static std::unique_ptr<R> initWithBufferSize(const QSizeF& bufferSize)
    {
        auto render = create<R>();
        if (render)
            render->setBufferSize(bufferSize);
        return render;
    }
    // A new renderer of class R using the program of the two texts (null text:
    // the class's default); null when that program cannot be used.
    template <class R>
    static std::unique_ptr<R> initWithVertexShaderFromString(const QString& vertexShaderString,
                                                             const QString& fragmentShaderString)
    {
        auto render = std::make_unique<R>();
        if (!render->setVertexShaderString(vertexShaderString, fragmentShaderString))
            return nullptr;
        return render;
    }

    // Makes the program of the two texts current, a null text replaced by the
    // class's default; false when it cannot be linked.
    virtual bool setVertexShaderString(const QString& vertexShaderString,
                                       const QString& fragmentShaderString);
    // The default texts: "Shaders.bundle/BaseLine_Mac.vsh" and ".fsh".
    static QString baseRenderVertexShaderString();
    static QString baseRenderFrangmentShaderString();

    // Shader texts from files and from the host's resources, read as ASCII;
    // null when missing.
    static QString stringWithPath(const QString& path);
    static QString stringWithFileName(const QString& name);
    // The zero-terminated ASCII bytes of a text, or of the texts above.
    static QByteArray sourceWithString(const QString& string);
    static QByteArray sourceWithPath(const QString& path);
    static QByteArray sourceWithFileName(const QString& name);

    // Keeps the colour; its red, green and blue become the render colour (an
    // invalid colour gives black, a CMYK colour leaves them unchanged). Its
    // alpha is never used: flow takes its place.
    void setRenderColor(const QColor& renderColor);
    QColor renderColor() const { return _renderColor; }

    // Replace the brush texture, bound to texture unit `position`. A null
    // image or an empty list does nothing; a list of more than one image
    // becomes an atlas of its first 16 (256 x 256 for up to 4 images, 512 for
    // up to 9, 1024 beyond); raw data is RGBA, 4 x width bytes a row.
    void setTextureImage(const QImage& image, GLenum position = GL_TEXTURE0);
    virtual void setTextureImages(const QList<QImage>& images, GLenum position = GL_TEXTURE0);
    void setTextureData(const void* data, const QSizeF& dataSize, GLenum position = GL_TEXTURE0);

    // Copies a block of the bound read framebuffer into the texture *texID on
    // unit `pos` (rectangle in bottom-up framebuffer rows). The first call
    // (name 0) makes the texture from the whole power-of-two block at (0, 0).
    void updateTextureAtOrigin(const QPointF& origin, const QSizeF& size, GLuint* texID, GLenum pos);

    // Draws the points into the bound target; returns the touched box, which
    // for no points is {W, H, -W, -H} (its normalised extent: all of it).
    virtual QRectF drawPoints(const LPPoint* points, quint64 count);
    // Clears the bound target (within the scissor box when that is on).
    void clear();
    void clearWithRed(float red, float green, float blue, float alpha);
    // Called before each new program is linked, to name its attributes.
    virtual void bindAttributeForProgram(ESProgram* program);

    // The program cache.
    // The first record made of the two texts, or null.
    ESProgromObject* programObjectWithVertexShaderString(const QString& vertexShaderString,
                                                         const QString& fragmentShaderString);
    bool isExistWithVertexShaderString(const QString& vertexShaderString,
                                       const QString& fragmentShaderString);
    // Links and keeps a program of the texts; false when one exists already or
    // linking fails.
    bool addProgramWithVertexShaderString(const QString& vertexShaderString,
                                          const QString& fragmentShaderString);
    // Makes the program of the texts current, linking it on first use; false
    // when it cannot be linked, and the current program stays.
    bool useProgramWithVertexShaderString(const QString& vertexShaderString,
                                          const QString& fragmentShaderString);
    // Drops the program of the texts; when it was current, the defaults take over.
    virtual void removeProgramWithVertexShaderString(const QString& vertexShaderString,
                                                     const QString& fragmentShaderString);

    QString vertexShaderString() const { return _vertexShaderString; }
    QString fragmentShaderString() const { return _fragmentShaderString; }
    float opacity() const { return _opacity; }
    void setOpacity(float opacity) { _opacity = opacity; }
    float flow() const { return _flow; }
    void setFlow(float flow) { _flow = flow; }
    quint64 numberOfTexture() const { return _numberOfTexture; }
    QSizeF bufferSize() const { return _bufferSize; }
    void setBufferSize(const QSizeF& bufferSize) { _bufferSize = bufferSize; }
    int lineProcessType() const { return _lineProcessType; }
    void setLineProcessType(int lineProcessType) { _lineProcessType = lineProcessType; }
    bool needScissor() const { return _needScissor; }
    void setNeedScissor(bool needScissor) { _needScissor = needScissor; }
    const std::vector<ESProgromObject>& programObjects() const { return _programObjects; }

protected:
    std::shared_ptr<ESProgram> _program;
    std::vector<ESProgromObject> _programObjects;
    std::unique_ptr<TextureObject> _brushTexture;
    GLenum _texturePos = GL_TEXTURE0;
    quint64 _numberOfTexture = 0;
    float _colorR = 0;
    float _colorG = 0;
    float _colorB = 0;
    QColor _renderColor;
    float _opacity = 1.0f;
    float _flow = 1.0f;
    bool _needScissor = false;
    int _lineProcessType = 0;
    QString _vertexShaderString;
    QString _fragmentShaderString;
    QSizeF _bufferSize;
};

} // namespace inkpane
