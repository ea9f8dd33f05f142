// The stroke loop of the drawing view: pointer events become the begin, the
// moves and the end of a stroke; each point goes through the stroke trace,
// its stamps into the stroke layers' queues, and the touched rectangle of the
// canvas is queued for composing and asked to be redisplayed. The queues are
// drawn when the canvas is next needed, at the latest by the next paint.
#include "inkpane/QVDrawView.h"

#include "inkpane/LPStroke.h"
#include "inkpane/QVDrawViewDelegate.h"
#include "inkpane/Unitily.h"

#include "context/ESContext.h"
#include "render/ESImageRender.h"
#include "render/ESLineRender.h"
#include "render/ESSmudgeRender.h"
#include "view/CanvasMirror.h"
#include "view/LeafDrawView.h"
#include "view/PendingCanvasRects.h"
#include "view/StrokeInMemory.h"

#include <QDateTime>
#include <QLineF>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace inkpane {

namespace {

// Event handlers know no altitude and pass -1; the trace takes 0 for that.
float QVDrawViewInputAltitude(float altitude)
{
    return std::fabs(altitude + 1.0f) < 0.0001f ? 0.0f : altitude;
}

double QVDrawViewInputNow()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

// Whole pixels, each value rounded to nearest in single precision, ties to even.
QRectF QVDrawViewInputRounded(const QRectF& rect)
{
    return QRectF(std::nearbyint(float(rect.x())), std::nearbyint(float(rect.y())),
                  std::nearbyint(float(rect.width())), std::nearbyint(float(rect.height())));
}

} // namespace

// --- Event handlers --------------------------------------------------------

void QVDrawView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(event);
}

void QVDrawView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        mouseDragged(event);
}

void QVDrawView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mouseUp(event);
}

// A pen is a mouse with pressure: taking its events here keeps Qt from
// sending the same stroke again as mouse events.
void QVDrawView::tabletEvent(QTabletEvent* event)
{
    switch (event->type()) {
    case QEvent::TabletPress:
        if (event->button() == Qt::LeftButton)
            mouseDown(event);
        break;
    case QEvent::TabletMove:
        if (event->buttons() & Qt::LeftButton)
            mouseDragged(event);
        break;
    case QEvent::TabletRelease:
        if (event->button() == Qt::LeftButton)
            mouseUp(event);
        break;
    default:
        return;
    }
    event->accept();
}

void QVDrawView::mouseDown(QSinglePointEvent* event)
{
    setDidPointNeedForDraw(true);
    setPointBounds(false);
    if (normalMoing())
        return;
    setDigitPenMoving(true);
    beginWithTouch(event->point(0));
}

void QVDrawView::mouseDragged(QSinglePointEvent* event)
{
    if (!didPointNeedForDraw())
        return;
    if (shoudCancelDrawForPointBounds() && pointBounds())
        return;
    if (!normalMoing() && digitPenMoving())
        moveWithTouch(event->point(0));
}

void QVDrawView::mouseUp(QSinglePointEvent* event)
{
    if (!didPointNeedForDraw())
        return;
    // The stroke already ended when the pointer left the view.
    if (shoudCancelDrawForPointBounds() && pointBounds())
        return;
    if (!normalMoing() && digitPenMoving())
        cancelWithTouch(event->point(0));
    setDigitPenMoving(false);
}

bool QVDrawView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
        touchesBeganWithEvent(static_cast<QTouchEvent*>(event));
        return true;
    case QEvent::TouchUpdate:
        touchesMovedWithEvent(static_cast<QTouchEvent*>(event));
        return true;
    case QEvent::TouchEnd:
        touchesEndedWithEvent(static_cast<QTouchEvent*>(event));
        return true;
    case QEvent::TouchCancel:
        touchesCancelledWithEvent(static_cast<QTouchEvent*>(event));
        return true;
    default:
        return QWidget::event(event);
    }
}

void QVDrawView::touchesBeganWithEvent(QTouchEvent* event)
{
    if (digitPenMoving()) {
        setNormalMoing(false);
        return;
    }
    setNormalMoing(true);
    beginWithTouches(event);
}

void QVDrawView::touchesMovedWithEvent(QTouchEvent* event)
{
    if (!digitPenMoving() && normalMoing())
        moveWithTouches(event);
    else
        setNormalMoing(false);
}

void QVDrawView::touchesEndedWithEvent(QTouchEvent* event)
{
    if (!digitPenMoving() && normalMoing())
        endWithTouches(event);
    setNormalMoing(false);
}

void QVDrawView::touchesCancelledWithEvent(QTouchEvent* event)
{
    if (!digitPenMoving() && normalMoing())
        cancelWithTouches(event);
    setNormalMoing(false);
}

// --- Stroke steps from events ----------------------------------------------

void QVDrawView::beginWithTouches(QTouchEvent* event)
{
    if (!event->points().isEmpty())
        beginWithTouch(event->points().constFirst());
}

void QVDrawView::moveWithTouches(QTouchEvent* event)
{
    if (!event->points().isEmpty())
        moveWithTouch(event->points().constFirst());
}

void QVDrawView::endWithTouches(QTouchEvent* event)
{
    if (!event->points().isEmpty())
        endWithTouch(event->points().constFirst());
}

void QVDrawView::cancelWithTouches(QTouchEvent* event)
{
    if (!event->points().isEmpty())
        cancelWithTouch(event->points().constFirst());
}

QPointF QVDrawView::localPointWithTouch(const QEventPoint& touch) const
{
    return touch.position();
}

void QVDrawView::beginWithTouch(const QEventPoint& touch)
{
    if (enableRecogition()) {
        // One stroke at a time is recognised; a new one may start once the
        // last has been taken up or after a second.
        if (m_isProcess && QVDrawViewInputNow() - m_lastProcessTime < 1.0)
            return;
        m_isProcess = false;
        setCanAddPoint(true);
    }
    const QPointF p = localPointWithTouch(touch);
    setLineFinish(false);
    setLineMove(false);
    setMoveCount(0);
    setLastPoint(p);
    drawingWithBeginPoint(p, float(touch.pressure()), -1.0f, true);
}

void QVDrawView::moveWithTouch(const QEventPoint& touch)
{
    if (enableRecogition() && !canAddPoint())
        return;
    const QPointF p = localPointWithTouch(touch);
    setLineMove(true);
    setMoveCount(moveCount() + 1);
    setLastPoint(p);
    drawingWithMoveToPoint(p, float(touch.pressure()), -1.0f, true);
}

// A touch that never moved but ended away from where it began draws
// nothing; the delegate still hears its end, in view points.
void QVDrawView::endWithoutDrawing(QPointF p)
{
    if (m_delegate) {
        p = m_delegate->drawViewShouldDrawEnd(this, p);
        m_delegate->drawViewWillDrawEnd(this, p);
        m_delegate->drawViewDidDrawEnd(this, p);
    }
    setLineFinish(true);
    m_isProcess = false;
}

void QVDrawView::endWithTouch(const QEventPoint& touch)
{
    if (enableRecogition()) {
        if (!canAddPoint())
            return;
        setCanAddPoint(false);
        m_isProcess = true;
        m_lastProcessTime = QVDrawViewInputNow();
    }
    const QPointF p = localPointWithTouch(touch);
    if (!lineMove() && QLineF(p, lastPoint()).length() >= 1.0) {
        endWithoutDrawing(p);
        return;
    }
    setLineMove(false);
    drawingWithEndPoint(p, float(touch.pressure()), -1.0f, true);
    setLineFinish(true);
    if (enableRecogition())
        m_isProcess = false;
}

void QVDrawView::cancelWithTouch(const QEventPoint& touch)
{
    if (enableRecogition() && !canAddPoint())
        return;
    const QPointF p = localPointWithTouch(touch);
    if (!lineFinish() && lineMove()) {
        if (enableRecogition()) {
            setCanAddPoint(false);
            m_isProcess = true;
            m_lastProcessTime = QVDrawViewInputNow();
        }
        setLineMove(false);
        drawingWithEndPoint(p, float(touch.pressure()), -1.0f, true);
        setLineFinish(true);
        m_isProcess = false;
    }
    setLineFinish(true);
    setLineMove(false);
    setMoveCount(0);
}

// --- Stroke steps from values ----------------------------------------------

void QVDrawView::drawingWithBeginPoint(QPointF p, float pressure, float altitude, bool /*online*/)
{
    m_lineRenderRect = QRectF();
    m_subLineRenderRect = QRectF();
    m_isAppendLine = false;

    if (m_delegate) {
        p = m_delegate->drawViewShouldDrawBegin(this, p);
        m_delegate->drawViewWillDrawBegin(this, p);
    }
    altitude = QVDrawViewInputAltitude(altitude);
    if (enableRecogition())
        m_points.clear();

    const QPointF q = bufferPointForViewPoint(p);
    m_lastRenderObject = q;
    const LPPosition start{float(q.x()), float(q.y())};

    if (brushType() == 4 && !enableRecogition()) {
        m_leafDrawView->drawWithBegin(q);
    } else {
        if (needRepeatedlyRender()) {
            lpSetParaObj(m_subLineParaObj.get());
            if (m_subRender)
                m_subRender->resetLineProporty();
            lpStartLineWithParams(start, pressure, altitude);
        }
        if (isSmudgeType()) {
            if (m_smudgeRender)
                m_smudgeRender->resetLineProporty();
        } else if (m_extenRender) {
            m_extenRender->resetLineProporty();
            if (m_strokeInMemory && !m_strokeInMemory->isActive() && canDrawStrokeInMemory())
                m_strokeInMemory->start();
        }
        lpSetParaObj(m_lineParaObj.get());
        lpStartLineWithParams(start, pressure, altitude);
        if (enableRecogition())
            m_points.append(q / recogPointScale());
    }
    if (m_delegate)
        m_delegate->drawViewDidDrawBegin(this, q);
}

// The canvas is recomposed inside `dirty`, the union of what the segment's
// stamps touched on the stroke layers: at once for the smudge brush, else
// with the next drawing of what is queued.
void QVDrawView::composeSegment(const QRectF& dirty, bool online)
{
    m_tempRect = dirty;
    if (isSmudgeType()) {
        updateImage(online);
        return;
    }
    m_edited = true;
    if (dirty.width() == 0 || dirty.height() == 0 || !m_esContext)
        return;
    m_pendingCanvasRects->add(dirty);
    if (online)
        update(viewRectForBufferRect(dirty).toAlignedRect());
}

// Queues the stamps of the trace's last segment, from the `skip`th on, on
// `layerType` (the smudge layer draws them at once) and widens that layer's
// dirty rectangle. Answers the rectangle they touch, empty when there was
// nothing to draw.
QRectF QVDrawView::drawLastSegment(int layerType, uint32_t skip)
{
    std::vector<LPPoint> points;
    const uint32_t count = lpGetLastLineSegmentPoints1V(&points);
    if (count <= skip)
        return QRectF();
    const QRectF drawn = layerType == 3 ? drawPoints(points.data() + skip, count - skip, layerType)
                                        : queueStamps(points.data() + skip, count - skip, layerType);
    QRectF& layerRect = layerType == 2   ? m_subLineRenderRect
                        : layerType == 3 ? m_smudgeRenderRect
                                         : m_lineRenderRect;
    layerRect = layerRect.united(drawn);
    return drawn;
}

void QVDrawView::drawingWithMoveToPoint(QPointF p, float pressure, float altitude, bool online)
{
    if (m_delegate)
        p = m_delegate->drawViewShouldDrawMove(this, p);

    if (p.x() < 0 || p.y() < 0 || p.x() > width() || p.y() > height()) {
        // Leaving the view ends the stroke where it crossed the edge; the
        // delegate hears that end once.
        const QPointF clamped(std::clamp(p.x(), 0.0, double(width())),
                              std::clamp(p.y(), 0.0, double(height())));
        setPointBounds(true);
        cancelDrawWithPoint(clamped, pressure, altitude);
        m_isProcess = false;
        return;
    }

    if (m_delegate)
        m_delegate->drawViewWillDrawMove(this, p);
    const QPointF q = bufferPointForViewPoint(p);

    if (brushType() == 4 && !enableRecogition()) {
        m_leafDrawView->drawWithMove(q);
    } else {
        const float dx = float(q.x()) - float(m_lastRenderObject.x());
        const float dy = float(q.y()) - float(m_lastRenderObject.y());
        if (std::sqrt(dx * dx + dy * dy) <= 1.0f)
            return;

        altitude = QVDrawViewInputAltitude(altitude);
        m_lastRenderObject = q;
        const bool appendedBefore = m_isAppendLine;
        m_isAppendLine = true;
        const LPPosition position{float(q.x()), float(q.y())};

        QRectF subDirty;
        uint32_t subCount = 0;
        if (needRepeatedlyRender()) {
            lpSetParaObj(m_subLineParaObj.get());
            subCount = lpAppendingLineWithParams(position, false, pressure, altitude);
            subDirty = drawLastSegment(2, 0);
        }
        lpSetParaObj(m_lineParaObj.get());
        const uint32_t mainCount = lpAppendingLineWithParams(position, false, pressure, altitude);
        // The first segment's first stamp lies on the begin point; it is
        // left out.
        const QRectF mainDirty = drawLastSegment(isSmudgeType() ? 3 : 1, appendedBefore ? 0 : 1);
        if (subCount > 0 || mainCount > 0)
            composeSegment(subDirty.united(mainDirty), online);
        if (enableRecogition())
            m_points.append(q / recogPointScale());
    }
    if (m_delegate)
        m_delegate->drawViewDidDrawMove(this, q);
}

void QVDrawView::drawingWithEndPoint(QPointF p, float pressure, float altitude, bool online)
{
    if (m_delegate) {
        p = m_delegate->drawViewShouldDrawEnd(this, p);
        m_delegate->drawViewWillDrawEnd(this, p);
    }
    altitude = QVDrawViewInputAltitude(altitude);
    const QPointF q = bufferPointForViewPoint(p);
    m_isAppendLine = true;

    if (enableRecogition()) {
        endRecognisedStroke(q);
        return;
    }
    if (brushType() != 4) {
        const LPPosition position{float(q.x()), float(q.y())};
        QRectF subDirty;
        uint32_t subCount = 0;
        if (needRepeatedlyRender()) {
            lpSetParaObj(m_subLineParaObj.get());
            const uint32_t appended = lpAppendingLineWithParams(position, true, pressure, altitude);
            // An end within a pixel of the last traced point adds nothing to
            // the sub line.
            if (std::abs(q.x() - m_lastRenderObject.x()) >= 1.0 ||
                std::abs(q.y() - m_lastRenderObject.y()) >= 1.0) {
                subCount = appended;
                subDirty = drawLastSegment(2, 0);
            }
        }
        lpSetParaObj(m_lineParaObj.get());
        const uint32_t mainCount = lpAppendingLineWithParams(position, true, pressure, altitude);
        const QRectF mainDirty = drawLastSegment(isSmudgeType() ? 3 : 1, 0);
        if (subCount > 0 || mainCount > 0)
            composeSegment(subDirty.united(mainDirty), online);
        drawPendingStrokes();

        clearExtenBuffer();
        if (needRepeatedlyRender())
            clearSubBuffer();
        updateBGImage(autoMark() ? markAction() : QByteArray());
    } else {
        m_leafDrawView->drawWithEnd(q);
    }
    if (m_delegate)
        m_delegate->drawViewDidDrawEnd(this, q);
}

// In recognition mode the stroke is only a sketch of a shape: it is taken
// back out of the canvas, and the recogniser decides what to draw instead.
void QVDrawView::endRecognisedStroke(QPointF q)
{
    drawPendingStrokes();
    setNeglectTextureUpdate(true);
    setGlobalScissor(true);
    setScissorRect(m_lineRenderRect);
    clearExtenBuffer();
    if (needRepeatedlyRender())
        clearSubBuffer();
    m_points.append(q / recogPointScale());
    if (!curImageData().isEmpty()) {
        const QSizeF size = bufferSize();
        setData(reinterpret_cast<const uchar*>(curImageData().constData()), size, QRectF(QPointF(), size),
                true);
    } else if (m_esContext && m_esRender) {
        m_esContext->beginRenderForType(0);
        m_esRender->clear();
        m_canvasMirror->markCleared({0, 0, 0, 0});
        m_esContext->finishRender();
    }
    setNeglectTextureUpdate(false);
    setGlobalScissor(false);
    setScissorRect(QRectF());

    // A recognised shape takes the stroke's place and is marked like a
    // finished stroke; otherwise the stroke is simply gone.
    if (m_points.size() > 4) {
        m_recognizeSemaphore.acquire();
        const bool drawn = drawShape(Unitily::recogniseWithPoints(m_points));
        m_recognizeSemaphore.release();
        if (drawn)
            updateBGImage(autoMark() ? markAction() : QByteArray());
    }
    if (m_delegate)
        m_delegate->drawViewDidDrawEnd(this, q);
}

void QVDrawView::cancelDrawWithPoint(QPointF p, float pressure, float altitude)
{
    drawingWithEndPoint(p, pressure, altitude, true);
    setLineFinish(true);
    setLineMove(false);
    setMoveCount(0);
}

// --- Direct stamping -------------------------------------------------------

QRectF QVDrawView::queueStamps(const LPPoint* points, uint32_t count, int layerType)
{
    ESLineRender* render = layerType == 1 ? m_extenRender.get() : m_subRender.get();
    if (!m_esContext || !render)
        return QRectF();
    return QVDrawViewInputRounded(render->queuePoints(points, count));
}

QRectF QVDrawView::drawPoints(const LPPoint* points, uint32_t count, int layerType)
{
    drawPendingStrokes();
    ESBaseRender* render = nullptr;
    if (layerType == 1)
        render = m_extenRender.get();
    else if (layerType == 3)
        render = m_smudgeRender.get();
    else
        render = m_subRender.get();
    if (!m_esContext || !render)
        return QRectF();
    if (layerType == 1 && m_strokeInMemory->isActive())
        handOverStrokeInMemory();
    m_esContext->beginRenderForType(layerType);
    m_esContext->setBlendModelForType(1);
    const QRectF touched = QVDrawViewInputRounded(render->drawPoints(points, count));
    m_esContext->finishRender();
    return touched;
}

QRectF QVDrawView::drawPoints(const LPPoint* points, uint32_t count)
{
    return drawPoints(points, count, 1);
}

void QVDrawView::drawPoint(QPointF point, float size)
{
    const LPPoint stamp{{float(point.x()), float(point.y())}, size, {1.0f, 1.0f, 1.0f}};
    drawPoints(&stamp, 1);
}

bool QVDrawView::isLining() const
{
    return !lineFinish() && lineMove() && moveCount() > 9;
}

} // namespace inkpane
