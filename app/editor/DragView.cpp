#include "app/editor/DragView.h"

#include "app/base/CursorManager.h"
#include "app/ui/LayerStyle.h"

#include <QGuiApplication>

namespace app {

DragView::DragView(QWidget* parent) : QWidget(parent)
{
    // Practically invisible, but there to be pointed at.
    setLayerBackground(this, QColor(255, 255, 255, 3));
    setCursor(m_dragCursor);
    addMonitor();
}

DragView::~DragView()
{
    m_monitor.reset();
    setIsDraging(false);
}

void DragView::setDragCursor(const QCursor& cursor)
{
    m_dragCursor = cursor;
    setCursor(cursor);
}

void DragView::addMonitor()
{
    const QPointer<DragView> self(this);
    m_monitor = platform::MouseEventMonitor::addLocalMonitor(
        platform::MouseEventKind::LeftDown | platform::MouseEventKind::LeftUp | platform::MouseEventKind::LeftDragged,
        [self](const platform::MouseEvent& event) {
            if (self)
                self->mouseEvent(event);
            return false;
        });
}

void DragView::mouseEvent(const platform::MouseEvent& event)
{
    if (event.widget != window() || !m_dragHander)
        return;
    const QPointF location = mapFrom(window(), event.windowPos);
    const QRectF area(m_dragRect.x() * width(), m_dragRect.y() * height(), m_dragRect.width() * width(),
                      m_dragRect.height() * height());
    // A view laid over the strip (the preview board) keeps its presses.
    if (event.kind == platform::MouseEventKind::LeftDown)
        setIsDraging(area.contains(location) && window()->childAt(event.windowPos.toPoint()) == this);
    if (!m_isDraging)
        return;
    int state = Dragged;
    if (event.kind == platform::MouseEventKind::LeftDown) {
        m_dragPoint = location;
        state = Began;
    } else if (event.kind == platform::MouseEventKind::LeftUp) {
        setIsDraging(false);
        state = Ended;
    }
    // The handler may take the view away.
    const DragHander hander = m_dragHander;
    hander(this, state, event, location);
}

QString DragView::cursorKey() const
{
    return QStringLiteral("DragView 0x%1").arg(quintptr(this), 0, 16);
}

void DragView::setIsDraging(bool draging)
{
    if (draging == m_isDraging)
        return;
    m_isDraging = draging;
    if (draging) {
        // The cursor stays while the pointer leaves the strip.
        m_cursorWindow = window();
        addCursorRect(m_cursorWindow, m_cursorWindow->rect(), m_dragCursor, cursorKey());
        QGuiApplication::setOverrideCursor(m_dragCursor);
    } else {
        removeCursorRect(m_cursorWindow, cursorKey());
        QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace app
