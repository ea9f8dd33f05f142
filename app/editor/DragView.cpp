#include "app/editor/DragView.h"

#include <QMouseEvent>

namespace app {

DragView::DragView(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::SizeVerCursor);
}

bool DragView::inDragArea(const QPointF& point) const
{
    const QRectF area(m_dragRect.x() * width(), m_dragRect.y() * height(), m_dragRect.width() * width(),
                      m_dragRect.height() * height());
    return area.contains(point);
}

void DragView::report(int state, QMouseEvent* event)
{
    if (m_dragHander)
        m_dragHander(this, state, event, mapTo(window(), event->position().toPoint()));
}

void DragView::mousePressEvent(QMouseEvent* event)
{
    m_dragging = event->button() == Qt::LeftButton && inDragArea(event->position());
    if (m_dragging)
        report(Began, event);
}

void DragView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        report(Moved, event);
}

void DragView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    report(Ended, event);
}

} // namespace app
