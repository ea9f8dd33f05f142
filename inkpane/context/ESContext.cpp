#include "context/ESContext.h"

#include "InkpaneLog.h"
#include "inkpane/InkpaneNumeric.h"
#include "render/utilities/GLError.h"
#include "render/utilities/GLFunctions.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <thread>

namespace inkpane {

namespace {

constexpr int esContextLayerCount = 4;
// The scratch target's side: large enough that a draw over it has pixels to
// shade.
constexpr int esContextScratchSide = 16;

// A name is asked for once more after a frame's pause when the first answer is 0.
GLuint esContextGenerate(GLFunctions* f, void (GLFunctions::*generate)(GLsizei, GLuint*))
{
    GLuint name = 0;
    (f->*generate)(1, &name);
    if (name == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(1000000 / 60));
        (f->*generate)(1, &name);
    }
    return name;
}

// Rounds to the nearest integer in single precision, ties to even.
float esContextNearest(double value)
{
    return std::nearbyint(static_cast<float>(value));
}

} // namespace

ESContext::ESContext()
{
    // Offscreen surfaces need the GUI application; without one there is no context.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        qCWarning(lcInkpane, "No OpenGL context without a GUI application (%s:%d)", __FILE__, __LINE__);
        return;
    }
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 2);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);

    _surface = std::make_unique<QOffscreenSurface>();
    _surface->setFormat(format);
    _surface->create();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (!_surface->isValid() || !context->create()) {
        qCWarning(lcInkpane, "Failed to create an OpenGL context (%s:%d)", __FILE__, __LINE__);
        return;
    }
    const QSurfaceFormat made = context->format();
    if (made.version() < qMakePair(3, 2) || made.profile() != QSurfaceFormat::CoreProfile) {
        qCWarning(lcInkpane, "The OpenGL context is %d.%d without the core profile 3.2 (%s:%d)",
                  made.majorVersion(), made.minorVersion(), __FILE__, __LINE__);
        return;
    }
    _openGLContext = std::move(context);
}

ESContext::~ESContext()
{
    destoryBuffer();
    if (_openGLContext && QOpenGLContext::currentContext() == _openGLContext.get())
        _openGLContext->doneCurrent();
}

bool ESContext::changeToCurrentContext()
{
    if (!_openGLContext)
        return false;
    if (QOpenGLContext::currentContext() == _openGLContext.get())
        return true;
    return _openGLContext->makeCurrent(_surface.get());
}

bool ESContext::checkFramebuffer(int step)
{
    const GLenum status = gl()->glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    qCWarning(lcInkpane, "Failed to make complete framebuffer object %x, line %d", status, step);
    return false;
}

void ESContext::specifyLayerTexture(GLuint texture, int width, int height)
{
    GLFunctions* f = gl();
    f->glBindTexture(GL_TEXTURE_2D, texture);
    setClampedLinearTexture(f, GL_LINEAR);
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

bool ESContext::makeLayerTarget(GLuint* framebuffer, GLuint* texture, int width, int height, int step)
{
    GLFunctions* f = gl();
    *framebuffer = esContextGenerate(f, &GLFunctions::glGenFramebuffers);
    f->glBindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
    *texture = esContextGenerate(f, &GLFunctions::glGenTextures);
    specifyLayerTexture(*texture, width, height);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *texture, 0);
    if (!checkFramebuffer(step))
        return false;
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

bool ESContext::createBufferWithSize(const QSizeF& size)
{
    if (!changeToCurrentContext())
        return false;
    GLFunctions* f = gl();
    f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    f->glBindRenderbuffer(GL_RENDERBUFFER, 0);

    _backingWidth = static_cast<int>(size.width());
    _backingHeight = static_cast<int>(size.height());
    // A texture rather than a render buffer, so that pixels worked out in
    // memory can be written into it.
    if (!makeLayerTarget(&_frameBuffer[0], &_canvasTexture, _backingWidth, _backingHeight, 222))
        return false;

    if (!makeLayerTarget(&_frameBuffer[1], &_lineTexture, _backingWidth, _backingHeight, 260) ||
        !makeLayerTarget(&_frameBuffer[2], &_sublineTexture, _backingWidth, _backingHeight, 298) ||
        !makeLayerTarget(&_frameBuffer[3], &_smudgeTexture, _backingWidth / 2, _backingHeight / 2, 336))
        return false;

    f->glBindFramebuffer(GL_FRAMEBUFFER, _frameBuffer[0]);
    _currentRenderType = 0;
    return true;
}

bool ESContext::resizeWithSize(const QSizeF& size)
{
    if (!changeToCurrentContext())
        return false;
    GLFunctions* f = gl();
    f->glBindFramebuffer(GL_FRAMEBUFFER, _frameBuffer[0]);
    _backingWidth = static_cast<int>(size.width());
    _backingHeight = static_cast<int>(size.height());
    specifyLayerTexture(_canvasTexture, _backingWidth, _backingHeight);
    if (!checkFramebuffer(400))
        return false;
    // The smudge layer follows too, so that every layer keeps the size its
    // read-back assumes.
    const struct
    {
        int index;
        GLuint texture;
        int width;
        int height;
        int step;
    } layers[] = {{1, _lineTexture, _backingWidth, _backingHeight, 428},
                  {2, _sublineTexture, _backingWidth, _backingHeight, 456},
                  {3, _smudgeTexture, _backingWidth / 2, _backingHeight / 2, 484}};
    for (const auto& layer : layers) {
        f->glBindFramebuffer(GL_FRAMEBUFFER, _frameBuffer[layer.index]);
        specifyLayerTexture(layer.texture, layer.width, layer.height);
        if (!checkFramebuffer(layer.step))
            return false;
    }
    return true;
}

void ESContext::destoryBuffer()
{
    if (!changeToCurrentContext())
        return;
    GLFunctions* f = gl();
    GLuint* textures[] = {&_scratchTexture, &_smudgeTexture, &_sublineTexture, &_lineTexture,
                          &_canvasTexture};
    const GLuint framebuffers[] = {_scratchFrameBuffer, _frameBuffer[3], _frameBuffer[2], _frameBuffer[1],
                                   _frameBuffer[0]};
    for (int i = 0; i < 5; ++i) {
        if (*textures[i] == 0)
            continue;
        f->glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
        f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        f->glBindTexture(GL_TEXTURE_2D, 0);
        f->glDeleteTextures(1, textures[i]);
        *textures[i] = 0;
    }
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (GLuint* framebuffer : {&_frameBuffer[0], &_frameBuffer[1], &_frameBuffer[2], &_frameBuffer[3],
                                &_scratchFrameBuffer}) {
        if (*framebuffer) {
            f->glDeleteFramebuffers(1, framebuffer);
            *framebuffer = 0;
        }
    }
}

void ESContext::setEnable(bool enable, GLenum property)
{
    if (!QOpenGLContext::currentContext())
        return;
    GLFunctions* f = gl();
    if ((f->glIsEnabled(property) == GL_TRUE) == enable)
        return;
    if (enable)
        f->glEnable(property);
    else
        f->glDisable(property);
}

bool ESContext::enableForProporty(GLenum property)
{
    return QOpenGLContext::currentContext() && gl()->glIsEnabled(property) == GL_TRUE;
}

QSize ESContext::targetSize(quint64 type) const
{
    if (type == 3)
        return QSize(_backingWidth / 2, _backingHeight / 2);
    return QSize(_backingWidth, _backingHeight);
}

void ESContext::beginRenderForType(quint64 type)
{
    _currentRenderType = type;
    if (type >= esContextLayerCount || !changeToCurrentContext())
        return;
    GLFunctions* f = gl();
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    f->glBindRenderbuffer(GL_RENDERBUFFER, 0);
    f->glBindFramebuffer(GL_FRAMEBUFFER, _frameBuffer[type]);
    const QSize size = targetSize(type);
    f->glViewport(0, 0, size.width(), size.height());
    f->glDisable(GL_SCISSOR_TEST);
}

bool ESContext::beginScratchRender()
{
    if (!changeToCurrentContext())
        return false;
    if (_scratchFrameBuffer == 0 && !makeLayerTarget(&_scratchFrameBuffer, &_scratchTexture, esContextScratchSide,
                                                     esContextScratchSide, __LINE__)) {
        // Gone again, so that a later call tries afresh.
        GLFunctions* f = gl();
        f->glDeleteTextures(1, &_scratchTexture);
        f->glDeleteFramebuffers(1, &_scratchFrameBuffer);
        _scratchTexture = _scratchFrameBuffer = 0;
        endScratchRender();
        return false;
    }
    GLFunctions* f = gl();
    f->glBindFramebuffer(GL_FRAMEBUFFER, _scratchFrameBuffer);
    f->glViewport(0, 0, _backingWidth, _backingHeight);
    f->glDisable(GL_SCISSOR_TEST);
    return true;
}

void ESContext::endScratchRender()
{
    beginRenderForType(_currentRenderType);
}

void ESContext::finishRender()
{
    if (!changeToCurrentContext())
        return;
    GLFunctions* f = gl();
    f->glFlush();
    f->glDisable(GL_SCISSOR_TEST);
}

void ESContext::setBlendModeWithColorEquation(GLenum colorEquation, GLenum alphaEquation)
{
    GLFunctions* f = gl();
    f->glEnable(GL_BLEND);
    f->glBlendEquationSeparate(colorEquation, alphaEquation);
}

void ESContext::setBlendWithSCFactor(GLenum scFactor, GLenum dcFactor, GLenum saFactor, GLenum daFactor)
{
    GLFunctions* f = gl();
    f->glEnable(GL_BLEND);
    f->glBlendFuncSeparate(scFactor, dcFactor, saFactor, daFactor);
}

void ESContext::setBlendWithSFactor(GLenum sFactor, GLenum dFactor)
{
    GLFunctions* f = gl();
    f->glEnable(GL_BLEND);
    f->glBlendFunc(sFactor, dFactor);
}

void ESContext::setBlendModelForType(quint64 type)
{
    setBlendModeWithColorEquation(GL_FUNC_ADD, GL_FUNC_ADD);
    switch (type) {
    case 0:
        setBlendWithSCFactor(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case 2:
        setBlendWithSCFactor(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
        break;
    default:
        setBlendWithSCFactor(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    }
}

void ESContext::scissorFromRect(const QRectF& from, const QRectF& rect)
{
    const bool canvas = _currentRenderType == 0;
    const double targetWidth = canvas ? _viewSize.width() : _backingWidth;
    const double targetHeight = canvas ? _viewSize.height() : _backingHeight;
    const double sx = targetWidth / from.width();
    const double sy = targetHeight / from.height();
    const QRectF box = rect.normalized();
    const auto trunc = [](double value) {
        return static_cast<int>(value);
    };

    const int x0 = trunc(std::max(0.0, std::min(trunc(box.left()) * sx, targetWidth) - 1));
    const int y0 = trunc(std::max(0.0, std::min(trunc(box.top()) * sy, targetHeight) - 1));
    const int x1 = trunc(std::min(std::max(0.0, trunc(box.right()) * sx) + 1, targetWidth));
    const double y1 = std::min(std::max(0.0, trunc(box.bottom()) * sy) + 1, targetHeight);

    GLFunctions* f = gl();
    f->glEnable(GL_SCISSOR_TEST);
    f->glScissor(x0, trunc(targetHeight - trunc(y1)), x1 - x0, trunc(y1) - y0);
}

void ESContext::scissorFromRect(const QRectF& from, const LPPoint* points, quint64 numOfPoints)
{
    float lowX = static_cast<float>(from.width());
    float lowY = static_cast<float>(from.height());
    float upX = 0;
    float upY = 0;
    for (quint64 i = 0; i < numOfPoints; ++i) {
        const LPPoint& point = points[i];
        const float half = point.size / 2;
        lowX = std::min(lowX, point.position.x - half - 1);
        lowY = std::min(lowY, point.position.y - half - 1);
        upX = std::max(upX, point.position.x + half + 1);
        upY = std::max(upY, point.position.y + half + 1);
    }
    scissorFromRect(from, QRectF(lowX, lowY, upX - lowX, upY - lowY));
}

void ESContext::scissorRect(const QRectF& rect)
{
    scissorFromRect(QRectF(0, 0, _backingWidth, _backingHeight), rect);
}

void ESContext::scissorForPoints(const LPPoint* points, quint64 numOfPoints)
{
    scissorFromRect(QRectF(0, 0, _backingWidth, _backingHeight), points, numOfPoints);
}

void ESContext::updateTextureAtPosition(const QPointF& center, const QSizeF& size, GLuint* texID, GLenum pos)
{
    GLFunctions* f = gl();
    f->glActiveTexture(pos);
    if (*texID == 0) {
        f->glGenTextures(1, texID);
        f->glBindTexture(GL_TEXTURE_2D, *texID);
        setClampedLinearTexture(f, GL_LINEAR_MIPMAP_LINEAR);
        f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        f->glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0,
                            static_cast<GLsizei>(ExponentialWithInter(static_cast<uint32_t>(_backingWidth))),
                            static_cast<GLsizei>(ExponentialWithInter(static_cast<uint32_t>(_backingHeight))),
                            0);
    } else {
        f->glBindTexture(GL_TEXTURE_2D, *texID);
        f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        const int x = static_cast<int>(center.x() - size.width() / 2);
        const int y = static_cast<int>(_backingHeight - center.y() - size.height() / 2);
        f->glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, x, y, static_cast<GLsizei>(size.width()),
                               static_cast<GLsizei>(size.height()));
    }
    f->glGenerateMipmap(GL_TEXTURE_2D);
}

bool ESContext::isEnableRect(const QRectF& rect) const
{
    const QRectF box = rect.normalized();
    return QRectF(0, 0, _backingWidth, _backingHeight).contains(box) && box.width() >= 1 && box.height() >= 1;
}

QRectF ESContext::gRectWithVRect(const QRectF& rect) const
{
    const QRectF box = rect.normalized();
    const int x = static_cast<int>(box.left());
    const int y = static_cast<int>(_backingHeight - box.bottom());
    return QRectF(x, y, static_cast<int>(box.right()) - x, static_cast<int>(_backingHeight - box.top()) - y);
}

QRect ESContext::readBlock(const QRectF& rect) const
{
    const QRectF g = gRectWithVRect(rect);
    const auto clamp = [](float value, int high) {
        return std::clamp(value, 0.0f, static_cast<float>(high));
    };
    const int x = static_cast<int>(clamp(esContextNearest(g.left()), _backingWidth));
    const int y = static_cast<int>(clamp(esContextNearest(g.top()), _backingHeight));
    const int width = static_cast<int>(clamp(esContextNearest(g.right()) - x, _backingWidth));
    const int height = static_cast<int>(clamp(esContextNearest(g.bottom()) - y, _backingHeight));
    return QRect(x, y, width, height);
}

void ESContext::readData(void* buffer, const QRectF& rect)
{
    if (!buffer || !isEnableRect(rect) || !changeToCurrentContext())
        return;
    GLFunctions* f = gl();
    f->glBindFramebuffer(GL_FRAMEBUFFER, _frameBuffer[0]);
    f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const QRect block = readBlock(rect);
    f->glReadPixels(block.x(), block.y(), block.width(), block.height(), GL_RGBA, GL_UNSIGNED_BYTE, buffer);
}

void ESContext::writeRect(quint64 type, const uchar* topRow, qsizetype bytesPerLine, const QRect& rect)
{
    if (!topRow || rect.isEmpty() || !QRect(0, 0, _backingWidth, _backingHeight).contains(rect))
        return;
    const qsizetype rowBytes = qsizetype(rect.width()) * 4;
    _writeRows.resize(size_t(rowBytes * rect.height()));
    uchar* rows = _writeRows.data();
    for (int row = 0; row < rect.height(); ++row)
        std::memcpy(rows + (rect.height() - 1 - row) * rowBytes, topRow + row * bytesPerLine,
                    size_t(rowBytes));
    writeBottomUp(type, rows, rect);
}

void ESContext::writeBottomUp(quint64 type, const uchar* pixels, const QRect& rect)
{
    const GLuint textures[] = {_canvasTexture, _lineTexture, _sublineTexture};
    if (type >= std::size(textures) || !pixels || rect.isEmpty() ||
        !QRect(0, 0, _backingWidth, _backingHeight).contains(rect) || !changeToCurrentContext())
        return;
    GLFunctions* f = gl();
    GLint bound = 0;
    f->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    f->glBindTexture(GL_TEXTURE_2D, textures[type]);
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    f->glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x(), _backingHeight - rect.y() - rect.height(), rect.width(),
                       rect.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    f->glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

QImage ESContext::newCGImageWithRect(const QRectF& rect)
{
    if (!isEnableRect(rect))
        return QImage();
    // The image is sized by the block actually read, which for a rectangle
    // with fractional edges can be a pixel wider or higher than its size.
    // The pixels go straight into it and its rows are turned in place.
    QImage image(readBlock(rect).size(), QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) {
        LogAllocationFailure(__FILE__, __LINE__);
        return QImage();
    }
    // The read fills every pixel; only an image that cannot be read is
    // cleared instead.
    if (!changeToCurrentContext()) {
        image.fill(0);
        return image;
    }
    readData(image.bits(), rect);
    image.mirror();
    return image;
}

QImage ESContext::image()
{
    return imageWithRect(QRectF(0, 0, _backingWidth, _backingHeight));
}

QImage ESContext::newCGImageForType(quint64 type)
{
    if (type >= esContextLayerCount)
        return QImage();
    const QSize size = targetSize(type);
    const qsizetype bytes = qsizetype(size.width()) * size.height() * 4;
    if (_data.size() < bytes)
        _data = QByteArray(bytes, '\0');
    if (changeToCurrentContext()) {
        GLFunctions* f = gl();
        f->glBindFramebuffer(GL_FRAMEBUFFER, _frameBuffer[type]);
        f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
        f->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, _data.data());
    }
    return newCGImageWithData(_data.constData(), QSizeF(size));
}

QImage ESContext::newCGImageWithData(const void* data, const QSizeF& size)
{
    const int width = static_cast<int>(static_cast<unsigned>(size.width()));
    const int height = static_cast<int>(static_cast<unsigned>(size.height()));
    if (!data || width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) {
        LogAllocationFailure(__FILE__, __LINE__);
        return QImage();
    }
    const qsizetype rowBytes = qsizetype(width) * 4;
    const auto* rows = static_cast<const uchar*>(data);
    for (int row = 0; row < height; ++row)
        std::memcpy(image.scanLine(row), rows + (height - 1 - row) * rowBytes, rowBytes);
    return image;
}

} // namespace inkpane
