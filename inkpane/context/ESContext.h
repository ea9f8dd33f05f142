#pragma once

#include "inkpane/LPTypes.h"

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <qopengl.h>

#include <memory>
#include <vector>

class QOffscreenSurface;
class QOpenGLContext;

namespace inkpane {

// The one OpenGL context of a drawing view and its four offscreen render
// targets, indexed by render (layer) type:
//   0 canvas            texture, RGBA8, W x H
//   1 line layer        texture lineTexture(), W x H
//   2 sub-line layer    texture subLineTexture(), W x H
//   3 smudge layer      texture smudgeTexture(), (W / 2) x (H / 2)
// The context is a 3.2 core profile context on an offscreen surface; nothing
// is ever drawn to a window, the view shows the canvas by reading it back.
//
// Rectangles given to the scissor and read-back calls are in buffer pixels
// with the origin at the top left, y downwards; framebuffers hold rows bottom
// up, and every call here flips between the two. Images read back are
// RGBA8888 premultiplied with the canvas's top row first.
//
// Made on the GUI thread; used only from the drawing view's thread, which
// every call makes the context current on. Not thread-safe.
class ESContext
{
public:
    // Makes the context and its surface; no buffers yet. When no 3.2 core
    // context can be made, every later call fails softly.
    ESContext();
    // Deletes the buffers and lets the context go.
    ~ESContext();

    ESContext(const ESContext&) = delete;
    ESContext& operator=(const ESContext&) = delete;

    // Makes the four targets at trunc(size); true when all four framebuffers
    // are complete. False, never a crash, when there is no context.
    bool createBufferWithSize(const QSizeF& size);
    // Re-specifies the canvas, line and sub-line targets at a new size.
    bool resizeWithSize(const QSizeF& size);
    // Deletes all targets; also run on destruction.
    void destoryBuffer();

    // Makes the context current on this thread; false when there is none.
    bool changeToCurrentContext();
    // Always false: callers make the context current before each use anyway.
    bool isCurrentContext() const { return false; }
    // The context, or null when it could not be made.
    QOpenGLContext* openGLContext() const { return _openGLContext.get(); }

    // Enables or disables a capability of the current context, only when its
    // state differs.
    static void setEnable(bool enable, GLenum property);
    static bool enableForProporty(GLenum property);

    // Binds the target of `type` (0 to 3), sets the viewport to its size and
    // disables the scissor test.
    void beginRenderForType(quint64 type);
    // Binds a small target of the layers' format that nothing reads, with
    // the viewport of the whole buffer: a draw in buffer pixels lands there
    // as it would on a layer, cut to the target's corner, and changes no
    // picture. Made at the first call; false when it cannot be.
    bool beginScratchRender();
    // Binds the target of the type bound before.
    void endScratchRender();
    // Flushes the context and disables the scissor test.
    void finishRender();

    // Each enables blending, then sets the separate equations, the separate
    // factors or the common factors.
    void setBlendModeWithColorEquation(GLenum colorEquation, GLenum alphaEquation);
    void setBlendWithSCFactor(GLenum scFactor, GLenum dcFactor, GLenum saFactor, GLenum daFactor);
    void setBlendWithSFactor(GLenum sFactor, GLenum dFactor);
    // Additive equations with: 0 erase (zero, one minus source alpha), 2
    // replace (one, zero), anything else premultiplied source over destination.
    void setBlendModelForType(quint64 type);

    GLuint lineTexture() const { return _lineTexture; }
    GLuint subLineTexture() const { return _sublineTexture; }
    GLuint smudgeTexture() const { return _smudgeTexture; }
    int backingWidth() const { return _backingWidth; }
    int backingHeight() const { return _backingHeight; }
    // The size at which the view shows the canvas; the canvas's scissor maps
    // into it.
    QSizeF viewSize() const { return _viewSize; }
    void setViewSize(const QSizeF& viewSize) { _viewSize = viewSize; }
    // The read-back buffer kept between reads of whole layers.
    const QByteArray& data() const { return _data; }
    void setData(const QByteArray& data) { _data = data; }

    // Sets the scissor box to `rect`, given in a space of size from.size(),
    // mapped onto the current target, widened by one pixel on every side and
    // clamped to the target. The origin of `from` is not used.
    void scissorFromRect(const QRectF& from, const QRectF& rect);
    // Scissors to the box around the stamps of `points` (all of the target
    // for none).
    void scissorFromRect(const QRectF& from, const LPPoint* points, quint64 numOfPoints);
    // The same in the target's own space, {0, 0, W, H}.
    void scissorRect(const QRectF& rect);
    void scissorForPoints(const LPPoint* points, quint64 numOfPoints);

    // Copies from the bound read framebuffer into the texture *texID on unit
    // `pos`: the first call (name 0) makes the texture and copies the whole
    // power-of-two block from (0, 0); later calls copy the block of `size`
    // centred on `center` (top-down buffer pixels).
    void updateTextureAtPosition(const QPointF& center, const QSizeF& size, GLuint* texID, GLenum pos);

    // The rectangle lies inside {0, 0, W, H} and is at least 1 x 1.
    bool isEnableRect(const QRectF& rect) const;
    // A top-down rectangle as the bottom-up framebuffer rectangle.
    QRectF gRectWithVRect(const QRectF& rect) const;
    // Reads the canvas pixels of `rect` as RGBA into `buffer` (at least
    // 4 x width x height bytes), bottom row first. Leaves the buffer untouched
    // when the rectangle is not enabled or the context cannot be made current.
    void readData(void* buffer, const QRectF& rect);

    // Writes pixels into `rect` of the target of `type` (0 to 2): from rows
    // top-down, `bytesPerLine` apart, or from rows bottom-up and packed.
    // Nothing happens for a rectangle outside the target.
    void writeRect(quint64 type, const uchar* topRow, qsizetype bytesPerLine, const QRect& rect);
    void writeBottomUp(quint64 type, const uchar* pixels, const QRect& rect);

    // The canvas pixels of `rect` as an image; a null image when the
    // rectangle is not enabled or memory runs out.
    QImage newCGImageWithRect(const QRectF& rect);
    QImage imageWithRect(const QRectF& rect) { return newCGImageWithRect(rect); }
    // The whole canvas.
    QImage image();
    // The whole target of `type` at its real size (the smudge layer is half
    // as large); the read-back buffer is kept and grown as needed.
    QImage newCGImageForType(quint64 type);
    QImage imageForType(quint64 type) { return newCGImageForType(type); }

    // An image of `size` from RGBA pixels stored bottom row first; the pixels
    // are only read.
    static QImage newCGImageWithData(const void* data, const QSizeF& size);
    static QImage imageWithData(const void* data, const QSizeF& size)
    {
        return newCGImageWithData(data, size);
    }

private:
    bool makeLayerTarget(GLuint* framebuffer, GLuint* texture, int width, int height, int step);
    void specifyLayerTexture(GLuint texture, int width, int height);
    bool checkFramebuffer(int step);
    QSize targetSize(quint64 type) const;
    QRect readBlock(const QRectF& rect) const;

    std::unique_ptr<QOffscreenSurface> _surface;
    std::unique_ptr<QOpenGLContext> _openGLContext;
    GLuint _frameBuffer[4] = {0, 0, 0, 0};
    GLuint _canvasTexture = 0;
    GLuint _lineTexture = 0;
    GLuint _sublineTexture = 0;
    GLuint _smudgeTexture = 0;
    GLuint _scratchFrameBuffer = 0;
    GLuint _scratchTexture = 0;
    quint64 _currentRenderType = 0;
    int _backingWidth = 0;
    int _backingHeight = 0;
    QByteArray _data;
    // Rows turned bottom-up on their way into a target.
    std::vector<uchar> _writeRows;
    QSizeF _viewSize;
};

} // namespace inkpane
