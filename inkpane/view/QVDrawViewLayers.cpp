// The canvas and its stroke layers. Strokes are stamped at full strength into
// the line, sub-line and smudge layers; the canvas is recomposed inside the
// touched rectangle from the background texture (the canvas as it was before
// the stroke) and the stroke layers, under the view's blend type. Dirty
// rectangles, in buffer pixels, keep every step to the part that changed.
#include "inkpane/QVDrawView.h"

#include "context/ESContext.h"
#include "render/ESImageRender.h"
#include "render/ESLineRender.h"
#include "render/ESSmudgeRender.h"
#include "render/utilities/GLFunctions.h"
#include "view/CanvasMirror.h"
#include "view/ChangedCanvasParts.h"
#include "view/PendingCanvasRects.h"
#include "view/StrokeInMemory.h"

#include <array>

namespace inkpane {

LPPoint QVDrawView::compositionQuad(const QRectF& rect)
{
    const QPointF center = rect.center();
    return LPPoint{{float(center.x()), float(center.y())}, float(rect.width()), {1.0f, 1.0f, 1.0f}};
}

void QVDrawView::setUpCanvasComposition()
{
    m_esRender->setFlipX(false);
    m_esRender->setFlipY(true);
    m_esRender->setUseLargeTexture(false);
    m_esRender->setRadian(0.0f);
    m_esRender->setOpacity(m_opacity);
    m_esRender->setFlow(m_flow);
}

void QVDrawView::updateImage(bool online)
{
    updateImage(online, isSmudgeType());
}

void QVDrawView::updateImage(bool online, bool forType)
{
    drawPendingStrokes();
    m_edited = true;
    const QRectF r = m_tempRect;
    if (r.width() == 0 || r.height() == 0 || !m_esContext)
        return;
    composeCanvas({r}, forType);
    if (online)
        update(viewRectForBufferRect(r).toAlignedRect());
}

void QVDrawView::composeCanvas(const std::vector<QRectF>& rects, bool forType)
{
    for (const QRectF& r : rects) {
        m_drawRect = m_drawRect.united(r);
        m_updateParts->add(r.toAlignedRect());
    }
    if (!forType && m_strokeInMemory->isActive()) {
        composeInMemory(rects);
        return;
    }
    for (const QRectF& r : rects)
        m_canvasMirror->markChanged(r);
    m_esContext->beginRenderForType(0);
    m_esContext->setBlendWithSCFactor(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    if (forType) {
        // The smudge brush's show pass writes the smudge layer into the canvas.
        for (const QRectF& r : rects) {
            const LPPoint quad = compositionQuad(r);
            m_smudgeRender->setRoundness(float(r.height() / r.width()));
            m_smudgeRender->drawPoints(&quad, 1, 1);
        }
        m_smudgeRender->setRoundness(m_roundness);
    } else {
        setUpCanvasComposition();
        // All in one call, in the order of the moves; a pixel composed twice
        // comes out the same, since every queued stamp is drawn already.
        std::vector<ESImageRender::Quad> quads;
        quads.reserve(rects.size());
        for (const QRectF& r : rects)
            quads.push_back({compositionQuad(r), r.height() / r.width()});
        m_esRender->drawQuads(quads.data(), quads.size());
    }
    m_esContext->finishRender();
}

void QVDrawView::composeInMemory(const std::vector<QRectF>& rects)
{
    QImage& canvas = m_canvasMirror->imageToDrawInto(
        [this](uchar* pixels, const QRect& rect) { m_esContext->readData(pixels, QRectF(rect)); });
    // A write costs a trip to the driver: the slivers of a stroke go in few
    // rectangles, which take some unchanged pixels along.
    ChangedCanvasParts composed(canvas.rect());
    for (const QRectF& r : rects) {
        const QRect part = r.toAlignedRect().intersected(canvas.rect());
        m_strokeInMemory->compose(part, m_opacity, canvas);
        composed.add(part);
    }
    for (const QRect& part : composed.cover())
        m_esContext->writeRect(0, canvas.constScanLine(part.top()) + 4 * qsizetype(part.left()),
                               canvas.bytesPerLine(), part);
}

bool QVDrawView::canDrawStrokeInMemory() const
{
    return m_strokeInMemory->isUsable() && !m_canvasMirror->isNull() && brushType() != 4 && !isSmudgeType() &&
           !needRepeatedlyRender() && !enableRecogition() && blendType() == ESImageRender::Normal &&
           m_esRender->blendType() == ESImageRender::Normal && m_extenRender->drawsPlainStamps();
}

void QVDrawView::drawLineStampsInMemory()
{
    if (!m_strokeInMemory->isActive())
        return;
    const std::vector<ESLineRender::StampVertex>& queued = m_extenRender->queuedStamps();
    if (!canDrawStrokeInMemory() || !m_strokeInMemory->fits(queued)) {
        handOverStrokeInMemory();
        return;
    }
    if (queued.empty() || !m_esContext->changeToCurrentContext())
        return;
    m_strokeInMemory->stamp(queued, m_extenRender->tipPyramid());
    m_extenRender->dropQueuedStamps();
}

void QVDrawView::handOverStrokeInMemory()
{
    const QRect touched = m_strokeInMemory->touched();
    if (!touched.isEmpty()) {
        std::vector<uchar> layer(size_t(touched.width()) * size_t(touched.height()) * 4);
        m_strokeInMemory->readLayer(touched, layer.data());
        m_esContext->writeBottomUp(1, layer.data(), touched);
    }
    m_strokeInMemory->stop();
}

// Drawn into the scratch target, so that no picture, queue or stroke state
// changes; with the settings the next stroke draws with.
void QVDrawView::prepareStrokePrograms()
{
    if (!m_setUp || !m_esContext || !m_esContext->beginScratchRender())
        return;
    m_esContext->setBlendModelForType(1);
    m_extenRender->prepareDrawing();
    if (needRepeatedlyRender())
        m_subRender->prepareDrawing();
    m_esContext->setBlendWithSCFactor(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    setUpCanvasComposition();
    const QRectF whole(0, 0, m_bufferWidth, m_bufferHeight);
    const ESImageRender::Quad quad{compositionQuad(whole), whole.height() / whole.width()};
    m_esRender->drawQuads(&quad, 1);
    m_esContext->endScratchRender();
    // A stroke drawn in memory samples the tip from memory: read once now.
    if (canDrawStrokeInMemory())
        m_extenRender->tipPyramid();
}

void QVDrawView::drawPendingStrokes()
{
    if (!m_esContext || !m_extenRender || !m_subRender)
        return;
    drawLineStampsInMemory();
    drawQueuedStamps(1, *m_extenRender);
    drawQueuedStamps(2, *m_subRender);
    if (m_pendingCanvasRects->isEmpty())
        return;
    composeCanvas(m_pendingCanvasRects->take(), false);
}

// Drawing what is queued changes no picture a reader can see: it only brings
// the canvas up to the moves already made.
void QVDrawView::drawPendingStrokesForReading() const
{
    const_cast<QVDrawView*>(this)->drawPendingStrokes();
}

void QVDrawView::drawQueuedStamps(int layerType, ESLineRender& render)
{
    if (!render.hasQueuedStamps())
        return;
    m_esContext->beginRenderForType(layerType);
    m_esContext->setBlendModelForType(1);
    render.drawQueuedStamps();
    m_esContext->finishRender();
}

void QVDrawView::updateBGImage(const QByteArray& data)
{
    if (!m_esContext)
        return;
    drawPendingStrokes();
    m_esContext->beginRenderForType(0);
    if (!data.isNull() || !m_enableRecogition)
        m_curImageData = data;
    else
        m_curImageData = canvasSnapshot();
    m_esContext->beginRenderForType(0);
    // The first update makes the texture, whatever changed.
    const std::vector<QRect> parts = m_updateParts->cover();
    if (parts.empty())
        m_esRender->updateBGTextureAtOrigin(QPointF(), QSizeF(), GL_TEXTURE3);
    for (const QRect& part : parts)
        m_esRender->updateBGTextureAtOrigin(part.topLeft(), part.size(), GL_TEXTURE3);
    m_strokeInMemory->takeBackground(mirroredCanvas(), parts);
    m_updateParts->clear();
}

void QVDrawView::updateSmudgeBGTexture()
{
    if (!m_esContext)
        return;
    drawPendingStrokes();
    clearSmudgeBuffer();
    m_esContext->beginRenderForType(3);
    const QRectF whole(0, 0, m_bufferWidth, m_bufferHeight);
    m_smudgeRenderRect = whole;
    m_esContext->setBlendWithSCFactor(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    const LPPoint quad = compositionQuad(whole);
    m_smudgeRender->setRoundness(float(whole.height() / whole.width()));
    // The smear's source is the background texture: the canvas as of the
    // last refresh.
    m_smudgeRender->drawPoints(&quad, 1, 1, [this](GLenum unit) {
        GLFunctions* f = gl();
        f->glActiveTexture(unit);
        f->glBindTexture(GL_TEXTURE_2D, m_esRender->bgTextureIndex());
        return m_esRender->bgTextureSize();
    });
    m_smudgeRender->setRoundness(m_roundness);
}

void QVDrawView::resetWithRenderRect(const QRectF& rect)
{
    if (!m_esContext)
        return;
    drawPendingStrokes();
    m_esContext->beginRenderForType(0);
    m_esContext->setBlendWithSCFactor(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    const LPPoint quad = compositionQuad(rect);
    setUpCanvasComposition();
    m_esRender->setRoundness(rect.height() / rect.width());
    // The renderer goes back to the type it had, which is the view's, also
    // when the view's blend comes from a shader text of its own.
    const int blendType = m_esRender->blendType();
    if (blendType != ESImageRender::Reset)
        m_esRender->setBlendType(ESImageRender::Reset);
    m_esRender->drawPoints(&quad, 1);
    m_canvasMirror->markChanged(rect);
    m_esRender->setBlendType(blendType);
    m_esContext->finishRender();
}

// --- Clearing -----------------------------------------------------------------

void QVDrawView::clear()
{
    const QRectF whole(0, 0, m_bufferWidth, m_bufferHeight);
    m_lineRenderRect = whole;
    m_subLineRenderRect = whole;
    m_smudgeRenderRect = whole;
    clearOnline(true);
}

void QVDrawView::clearOnline(bool online)
{
    clearWithColor(QColor(), online);
}

void QVDrawView::clearESBufferOnline(bool online)
{
    clearOnline(online);
}

void QVDrawView::clearWithColor(const QColor& color, bool online)
{
    m_edited = true;
    clearExtenBuffer();
    clearSubBuffer();
    clearSmudgeBuffer();
    clearESBufferWithColor(color, online);
}

void QVDrawView::clearESBufferWithColor(const QColor& color, bool online)
{
    if (!m_esContext)
        return;
    drawPendingStrokes();
    m_esContext->beginRenderForType(0);
    m_updateParts->addAll();
    m_drawRect = QRectF();
    const std::array<float, 4> rgba = color.isValid()
                                          ? std::array<float, 4>{color.redF(), color.greenF(), color.blueF(),
                                                                 color.alphaF()}
                                          : std::array<float, 4>{0, 0, 0, 0};
    m_esRender->clearWithRed(rgba[0], rgba[1], rgba[2], rgba[3]);
    m_canvasMirror->markCleared(rgba);
    if (online)
        m_esContext->finishRender();
    update();
    updateBGImage(m_autoMark ? markAction() : QByteArray());
}

// A stroke drawn in memory left the line layer as it was, clear.
void QVDrawView::clearExtenBuffer()
{
    if (m_strokeInMemory && m_strokeInMemory->isActive()) {
        drawPendingStrokes();
        m_strokeInMemory->stop();
        m_lineRenderRect = QRectF();
        return;
    }
    clearStrokeLayer(m_lineRenderRect, 1, *m_extenRender);
}

void QVDrawView::clearSubBuffer()
{
    clearStrokeLayer(m_subLineRenderRect, 2, *m_subRender);
}

void QVDrawView::clearSmudgeBuffer()
{
    clearStrokeLayer(m_smudgeRenderRect, 3, *m_smudgeRender);
}

// A layer is cleared only when something was drawn into it since.
void QVDrawView::clearStrokeLayer(QRectF& dirtyRect, int layerType, ESBaseRender& render)
{
    if (!m_esContext)
        return;
    drawPendingStrokes();
    if (dirtyRect.isEmpty())
        return;
    m_esContext->beginRenderForType(layerType);
    dirtyRect = QRectF();
    render.clear();
}

} // namespace inkpane
