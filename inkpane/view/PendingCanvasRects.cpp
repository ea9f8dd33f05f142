#include "view/PendingCanvasRects.h"

#include <utility>

namespace inkpane {

void PendingCanvasRects::add(const QRectF& rect)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const QRectF covered = m_parts.empty() ? QRectF() : rect.intersected(m_last);
    m_last = rect;
    if (covered.isEmpty()) {
        m_parts.push_back(rect);
        return;
    }
    // What lies above and below the covered band, then what lies left and
    // right of it within the band.
    const QRectF pieces[] = {
        QRectF(QPointF(rect.left(), rect.top()), QPointF(rect.right(), covered.top())),
        QRectF(QPointF(rect.left(), covered.bottom()), QPointF(rect.right(), rect.bottom())),
        QRectF(QPointF(rect.left(), covered.top()), QPointF(covered.left(), covered.bottom())),
        QRectF(QPointF(covered.right(), covered.top()), QPointF(rect.right(), covered.bottom())),
    };
    for (const QRectF& piece : pieces)
        if (piece.width() > 0 && piece.height() > 0)
            m_parts.push_back(piece);
}

std::vector<QRectF> PendingCanvasRects::take()
{
    m_last = QRectF();
    return std::exchange(m_parts, {});
}

} // namespace inkpane
