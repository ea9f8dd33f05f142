// Reading the canvas back, placing pictures and raw pixels on it, and the
// conversion between brush radii and radii relative to the view's range.
//
// Placements whose names begin with draw blend the picture over the canvas;
// those that begin with set replace the pixels under it. A placement marked
// isUndo restores the canvas (undo, redo, recognition): it takes buffer
// coordinates and records no undo step.
#include "inkpane/QVDrawView.h"

#include "inkpane/InkpaneNumeric.h"

#include "context/ESContext.h"
#include "render/ESImageRender.h"
#include "render/utilities/GLFunctions.h"
#include "view/CanvasMirror.h"
#include "view/ChangedCanvasParts.h"

#include <cmath>

namespace inkpane {

namespace {

// A scissor value: to single precision, to the nearest integer (ties to
// even), then truncated.
GLint QVDrawViewImageScissorValue(double value)
{
    return GLint(std::nearbyint(float(value)));
}

} // namespace

// --- Read-back -------------------------------------------------------------

// From the copy in memory that the view paints from: after a stroke only the
// parts it changed are read back. The image shares the copy's pixels until
// either changes.
QImage QVDrawView::image() const
{
    drawPendingStrokesForReading();
    if (!m_esContext)
        return QImage();
    const QImage& copy = mirroredCanvas();
    return copy.isNull() ? m_esContext->image() : copy;
}

QRectF QVDrawView::bufferRectForViewRect(const QRectF& rect) const
{
    return m_needScale ? CGRectApplyScale(rect, m_scale) : rect;
}

QImage QVDrawView::imageWithRect(const QRectF& rect) const
{
    drawPendingStrokesForReading();
    return m_esContext ? m_esContext->imageWithRect(bufferRectForViewRect(rect)) : QImage();
}

void QVDrawView::readData(uchar* buffer, const QRectF& rect) const
{
    readDataInBufferRect(buffer, bufferRectForViewRect(rect));
}

void QVDrawView::readDataInBufferRect(uchar* buffer, const QRectF& rect) const
{
    drawPendingStrokesForReading();
    if (m_esContext)
        m_esContext->readData(buffer, rect);
}

// --- Placements ------------------------------------------------------------

void QVDrawView::drawImage(const QImage& image, const QRectF& rect)
{
    drawImage(image, rect, false);
}

void QVDrawView::drawImage(const QImage& image, const QRectF& rect, bool isUndo)
{
    drawImage(image, rect.size(), rect.center(), 0.0f, isUndo);
}

void QVDrawView::drawImage(const QImage& image, QSizeF size, QPointF center, float radian)
{
    drawImage(image, size, center, radian, false);
}

void QVDrawView::drawImage(const QImage& image, QSizeF size, QPointF center, float radian,
                           QPointF anchorPoint)
{
    const QPointF offset =
        offsetWithCenter(QPointF(size.width() * 0.5, size.height() * 0.5), anchorPoint, radian);
    drawImage(image, size, offset.isNull() ? center : center - offset, radian);
}

void QVDrawView::drawImage(const QImage& image, QSizeF size, QPointF center, float radian, bool isUndo)
{
    place({&image, nullptr, {}, 1, true, false}, size, center, radian, isUndo);
}

void QVDrawView::drawData(const uchar* data, QSizeF dataSize, const QRectF& rect)
{
    drawData(data, dataSize, rect, false);
}

void QVDrawView::drawData(const uchar* data, QSizeF dataSize, const QRectF& rect, bool isUndo)
{
    drawData(data, dataSize, rect.size(), rect.center(), 0.0f, isUndo);
}

void QVDrawView::drawData(const uchar* data, QSizeF dataSize, QSizeF size, QPointF center, float radian)
{
    drawData(data, dataSize, size, center, radian, false);
}

void QVDrawView::drawData(const uchar* data, QSizeF dataSize, QSizeF size, QPointF center, float radian,
                          bool isUndo)
{
    place({nullptr, data, dataSize, 1, true, false}, size, center, radian, isUndo);
}

void QVDrawView::setImage(const QImage& image, const QRectF& rect)
{
    setImage(image, rect, false);
}

void QVDrawView::setImageInBufferRect(const QImage& image, const QRectF& rect)
{
    setImageInBufferRect(image, rect, true);
}

void QVDrawView::setImage(const QImage& image, const QRectF& rect, bool isUndo)
{
    setImage(image, rect.size(), rect.center(), 0.0f, isUndo);
}

void QVDrawView::setImageInBufferRect(const QImage& image, const QRectF& rect, bool isUndo)
{
    setImageInBufferSize(image, rect.size(), rect.center(), 0.0f, isUndo);
}

void QVDrawView::setImage(const QImage& image, QSizeF size, QPointF center, float radian)
{
    setImage(image, size, center, radian, false);
}

void QVDrawView::setImage(const QImage& image, QSizeF size, QPointF center, float radian, bool isUndo)
{
    place({&image, nullptr, {}, 2, true, false}, size, center, radian, isUndo);
}

void QVDrawView::setImageInBufferSize(const QImage& image, QSizeF size, QPointF center, float radian,
                                      bool isUndo)
{
    place({&image, nullptr, {}, 2, false, false}, size, center, radian, isUndo);
}

void QVDrawView::setData(const uchar* data, QSizeF dataSize, const QRectF& rect)
{
    setData(data, dataSize, rect, false);
}

void QVDrawView::setData(const uchar* data, QSizeF dataSize, const QRectF& rect, bool isUndo)
{
    setData(data, dataSize, rect.size(), rect.center(), 0.0f, isUndo);
}

void QVDrawView::setData(const uchar* data, QSizeF dataSize, QSizeF size, QPointF center, float radian)
{
    setData(data, dataSize, size, center, radian, false);
}

void QVDrawView::setData(const uchar* data, QSizeF dataSize, QSizeF size, QPointF center, float radian,
                         bool isUndo)
{
    place({nullptr, data, dataSize, 2, true, true}, size, center, radian, isUndo);
}

// The one textured quad behind every placement.
void QVDrawView::place(const PlacementSource& source, QSizeF size, QPointF center, float radian, bool isUndo)
{
    if (source.viewCoordinates && !isUndo) {
        size = QSizeF(size.width() / m_outScale.width(), size.height() / m_outScale.height());
        center = QPointF(center.x() / m_outScale.width(), center.y() / m_outScale.height());
    }
    const bool hasPicture = source.image ? !source.image->isNull() : source.data != nullptr;
    if (!hasPicture || (size.width() == 0 && size.height() == 0))
        return;
    if (!isUndo)
        m_edited = true;
    if (!m_esContext || !m_esRender)
        return;
    drawPendingStrokes();

    m_esContext->beginRenderForType(0);
    m_esRender->setBlendType(source.blendType);
    m_esContext->setBlendWithSCFactor(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    const LPPoint stamp{{float(center.x()), float(center.y())}, float(size.width()), {1.0f, 1.0f, 1.0f}};
    m_esRender->setFlipX(false);
    // Raw pixels come bottom row first, as the canvas reads them back.
    m_esRender->setFlipY(source.image == nullptr);
    m_esRender->setUseLargeTexture(true);
    m_esRender->setRadian(radian);
    m_esRender->setOpacity(1.0f);
    m_esRender->setFlow(1.0f);
    m_esRender->setRepeatedlyRenderEnabled(false);
    if (source.image)
        m_esRender->setTextureImage(*source.image, GL_TEXTURE0);
    else
        m_esRender->setTextureData(source.data, source.dataSize, GL_TEXTURE0);
    m_esRender->setRoundness(size.height() / size.width());

    const bool scissor = source.honoursScissor && globalScissor();
    if (scissor) {
        const QRectF box = scissorRect();
        GLFunctions* f = gl();
        f->glEnable(GL_SCISSOR_TEST);
        f->glScissor(QVDrawViewImageScissorValue(box.left()),
                     QVDrawViewImageScissorValue(bufferSize().height() - box.bottom()),
                     QVDrawViewImageScissorValue(box.width()), QVDrawViewImageScissorValue(box.height()));
        m_esRender->setNeedScissor(false);
    }
    QRectF touched = m_esRender->drawPoints(&stamp, 1);
    m_canvasMirror->markAllChanged();
    if (scissor) {
        m_esRender->setNeedScissor(true);
        touched = scissorRect();
        m_updateParts->clear();
    }
    m_drawRect = m_drawRect.united(touched);
    m_updateParts->add(touched.toAlignedRect());
    m_esContext->finishRender();
    update();

    m_esRender->setBlendType(blendType());
    if (blendType() == 0)
        setBlendFragmentShaderString(blendFragmentShaderString());
    m_esRender->setRepeatedlyRenderEnabled(repeatedlyRenderEnabled());

    if (source.honoursScissor && neglectTextureUpdate())
        return;
    if (isUndo) {
        updateBGImage(curImageData());
        return;
    }
    updateBGImage(autoMark() ? markAction() : QByteArray());
    if (isSmudgeType())
        updateSmudgeBGTexture();
}

// The displacement that keeps `point` in place when a picture centred on
// `center` turns by `radian`, in the sense the canvas renderer turns its
// quads (x towards y in buffer pixels, y downwards).
QPointF QVDrawView::offsetWithCenter(QPointF center, QPointF point, float radian)
{
    if (point != center && std::fabs(radian) < 0.0001f)
        return QPointF();
    const QPointF d = point - center;
    const double c = std::cos(radian);
    const double s = std::sin(radian);
    const QPointF turned(d.x() * c - d.y() * s, d.x() * s + d.y() * c);
    return turned - d;
}

// --- Radius ----------------------------------------------------------------

float QVDrawView::inRadiusForRadius(float radius) const
{
    return 2.0f * radius / (minRadius() + maxRadius());
}

float QVDrawView::radiusForInRadius(float inRadius) const
{
    return (maxRadius() + minRadius()) * inRadius * 0.5f;
}

} // namespace inkpane
