#include "app/ui/ZTMoveView.h"

#include "app/ui/ViewGeometry.h"

#include <QMouseEvent>

namespace app {

using platform::MouseEvent;
using platform::MouseEventKind;

ZTMoveView::ZTMoveView(QWidget* parent) : QWidget(parent)
{
    QPointer<ZTMoveView> self(this);
    m_monitor = platform::MouseEventMonitor::addLocalMonitor(
        MouseEventKind::LeftDown | MouseEventKind::LeftUp | MouseEventKind::LeftDragged,
        [self](const MouseEvent& event) { return self && self->routeMonitored(event); });
}

QRectF ZTMoveView::clampedFrame(const QRectF& frame, const QRectF& visableRect, const QPointF& offset)
{
    const qreal x =
        std::max(visableRect.x(),
                 std::min(frame.x() + offset.x(), visableRect.x() + visableRect.width() - frame.width()));
    const qreal y =
        std::max(visableRect.y(),
                 std::min(frame.y() + offset.y(), visableRect.y() + visableRect.height() - frame.height()));
    return QRectF(x, y, frame.width(), frame.height());
}

QPointF ZTMoveView::move(const QPointF& offset)
{
    const QRectF frame = viewFrame(this);
    const QRectF moved = clampedFrame(frame, m_visableRect, offset);
    setViewFrame(this, moved);
    update();
    if (m_moveHander)
        m_moveHander(this, moved);
    return QPointF(offset.x() - (moved.x() - frame.x()), offset.y() - (moved.y() - frame.y()));
}

QPointF ZTMoveView::locationInMoveView(const MouseEvent& event) const
{
    return pointInView(moveView(), event.globalPos);
}

bool ZTMoveView::routeMonitored(const MouseEvent& event)
{
    if (!m_moveEnable || !isVisible() || event.widget != window())
        return false;
    const QPointF local = mapFromGlobal(event.globalPos);
    if (!rect().contains(local.toPoint()))
        return false;
    switch (event.kind) {
    case MouseEventKind::LeftDown:
        mouseDown(event);
        break;
    case MouseEventKind::LeftDragged:
        mouseDragged(event);
        break;
    case MouseEventKind::LeftUp:
        mouseUp(event);
        break;
    case MouseEventKind::Moved:
        return false;
    }
    return true;
}

void ZTMoveView::mouseDown(const MouseEvent& event)
{
    if (m_mouseDownHandle)
        m_mouseDownHandle(event);
    if (m_moveEnable)
        m_lastPos = locationInMoveView(event);
}

void ZTMoveView::mouseDragged(const MouseEvent& event)
{
    if (m_dragHandle)
        m_dragHandle(event);
    if (m_moveEnable)
        move(locationInMoveView(event) - m_lastPos);
}

void ZTMoveView::mouseUp(const MouseEvent& event)
{
    if (m_mouseUpHandle)
        m_mouseUpHandle(event);
    if (m_moveEnable)
        move(locationInMoveView(event) - m_lastPos);
}

MouseEvent ZTMoveView::eventFrom(QMouseEvent* event, MouseEventKind kind) const
{
    MouseEvent info;
    info.kind = kind;
    info.window = window()->windowHandle();
    info.widget = window();
    info.globalPos = event->globalPosition();
    info.windowPos = window()->mapFromGlobal(event->globalPosition());
    return info;
}

void ZTMoveView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(eventFrom(event, MouseEventKind::LeftDown));
}

void ZTMoveView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        mouseDragged(eventFrom(event, MouseEventKind::LeftDragged));
}

void ZTMoveView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mouseUp(eventFrom(event, MouseEventKind::LeftUp));
}

} // namespace app
