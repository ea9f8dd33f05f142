#include "engine/annotation/DottedView.h"

#include "engine/annotation/QVBaseItemView.h"
#include "engine/annotation/QVVideoCustomConfig.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVVideoGeneral.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace engine {

namespace {

// A pen of `width` (0 draws one pixel wide) dashed `on`, `off` from `phase`
// when asked; Qt counts dashes in pen widths.
QPen dottedViewPen(const QColor& color, double width, bool dashed, double on, double off, double phase)
{
    QPen pen(color, width);
    if (dashed) {
        const double unit = width > 0 ? width : 1;
        pen.setDashPattern({on / unit, off / unit});
        pen.setDashOffset(phase / unit);
    }
    return pen;
}

void dottedViewStrokeEllipse(QPainter& painter, const QRectF& rect, const QPen& pen)
{
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(rect);
}

void dottedViewFillEllipse(QPainter& painter, const QRectF& rect, const QColor& color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(rect);
}

// One handle in its square's inner rectangles `s1` and `s2` (s1 inset by 2.5).
void dottedViewDrawNode(QPainter& painter, const QVSourceItemViewConfig& config, const QRectF& s1,
                        const QRectF& s2)
{
    const QPen nodePen = dottedViewPen(config.nodeColor(), 1, config.nodeIsDotted(), 3, 1.5, 3);
    const QPen outerPen = dottedViewPen(config.nodeOuterCircle(), 1, config.nodeOuterIsDotted(), 3, 1.5, 3);
    switch (config.frameNodeType()) {
    case 1:
        painter.fillRect(s1, config.nodeColor());
        break;
    case 2:
        painter.setPen(nodePen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(s1);
        break;
    case 3:
        dottedViewFillEllipse(painter, s1, config.nodeColor());
        break;
    case 4:
        dottedViewStrokeEllipse(painter, s1, nodePen);
        break;
    case 5:
        dottedViewStrokeEllipse(painter, s1, outerPen);
        dottedViewFillEllipse(painter, s2, config.nodeColor());
        break;
    case 6:
        dottedViewStrokeEllipse(painter, s1, outerPen);
        dottedViewStrokeEllipse(painter, s2, nodePen);
        break;
    case 7:
        if (!config.nodeImage().isNull()) {
            // The painter is y-up; flip about the square so the picture stands upright.
            painter.translate(0, s1.top() + s1.bottom());
            painter.scale(1, -1);
            painter.drawImage(s1, config.nodeImage());
        }
        break;
    default:
        break;
    }
}

} // namespace

DottedView::DottedView(const QRectF& frame) : LayerView(frame)
{
    setAutoresizingMask(ViewWidthSizable | ViewHeightSizable);
}

double DottedView::nodeHalfWidth()
{
    const float nodeWidth = QVVideoCustomConfig::sourceItemViewConfig().nodeWidth();
    return nodeWidth > 0 ? nodeWidth / 2.0 : kDefaultNodeHalfWidth;
}

void DottedView::setFrame(const QRectF& frame)
{
    if (!QVVideoGeneral::isNormalRect(frame) || !std::isfinite(frame.x()) || !std::isfinite(frame.y()))
        return;
    LayerView::setFrame(frame);
    setNeedsDisplay();
}

void DottedView::setGestureOperationType(std::int64_t type)
{
    m_gestureOperationType = type;
    setNeedsDisplay();
}

bool DottedView::isTextLike() const
{
    if (!m_source)
        return false;
    return m_source->sourceType() == QVSource::TextSource ||
           (m_source->sourceType() == QVSource::ImageSource &&
            m_source->subType() == QVSource::DrawingSubType);
}

void DottedView::drawRect(QPainter& painter, const QRectF&)
{
    if (isTextLike() && m_state == QVBaseItemView::StateEditing)
        return;

    const QVSourceItemViewConfig& config = QVVideoCustomConfig::sourceItemViewConfig();
    const double inset = float(config.width() + config.lineWidth());
    const QRectF frameRect = bounds().adjusted(inset, inset, -inset, -inset);

    const bool showsHandles =
        !(isTextLike() && m_isHodleCommand) && m_gestureOperationType != kRotateOperation;
    if (showsHandles) {
        m_verticesP.reset();
        if (config.frameNodeType() != 0) {
            Vertices vertices;
            const double xs[] = {frameRect.left(), frameRect.center().x(), frameRect.right()};
            const double ys[] = {frameRect.top(), frameRect.center().y(), frameRect.bottom()};
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    vertices[row * 3 + column] = QPointF(xs[column], ys[row]);
            m_verticesP = vertices;
        }
    }

    // A handle's square is kept clear of the frame line, so the line stops at
    // each handle instead of running through it.
    const double h = nodeHalfWidth();
    QPainterPath frameArea;
    frameArea.addRect(bounds());
    if (showsHandles && m_verticesP) {
        for (std::size_t i = 0; i < m_verticesP->size(); ++i) {
            if (i == 4)
                continue;
            QPainterPath square;
            square.addRect(QRectF(m_verticesP->at(i) - QPointF(h, h), QSizeF(2 * h, 2 * h)));
            frameArea = frameArea.subtracted(square);
        }
    }

    painter.save();
    painter.setClipPath(frameArea, Qt::IntersectClip);
    painter.setPen(dottedViewPen(config.lineColor(), config.lineWidth(), config.isDotted(), 5, 5, 5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frameRect);
    painter.restore();

    if (!showsHandles || !m_verticesP)
        return;
    for (std::size_t i = 0; i < m_verticesP->size(); ++i) {
        if (i == 4)
            continue;
        const QRectF s(m_verticesP->at(i) - QPointF(h, h), QSizeF(2 * h, 2 * h));
        const QRectF s1 = s.adjusted(1, 1, -1, -1);
        const QRectF s2 = s1.adjusted(2.5, 2.5, -2.5, -2.5);
        painter.save();
        dottedViewDrawNode(painter, config, s1, s2);
        painter.restore();
    }
}

void DottedView::mouseDown(platform::LayerEvent& event)
{
    m_itemView ? m_itemView->mouseDown(event) : LayerView::mouseDown(event);
}

void DottedView::mouseUp(platform::LayerEvent& event)
{
    m_itemView ? m_itemView->mouseUp(event) : LayerView::mouseUp(event);
}

void DottedView::mouseDragged(platform::LayerEvent& event)
{
    m_itemView ? m_itemView->mouseDragged(event) : LayerView::mouseDragged(event);
}

void DottedView::rightMouseDown(platform::LayerEvent& event)
{
    m_itemView ? m_itemView->rightMouseDown(event) : LayerView::rightMouseDown(event);
}

} // namespace engine
