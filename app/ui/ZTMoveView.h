#pragma once

#include "platform/ui/MouseEventMonitor.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

namespace app {

// A view that reports left-button presses, drags and releases to handlers
// and, with moving enabled, can be dragged around inside a limiting
// rectangle of its parent, reporting each new frame.
//
// With moving enabled, an application-wide monitor routes left-button events
// inside the view to it before its window dispatches them (children under
// it do not see them). Frames are in the parent's bottom-left terms.
//
// Main thread only.
class ZTMoveView : public QWidget
{
    Q_OBJECT

public:
    using MoveHander = std::function<void(ZTMoveView* view, const QRectF& frame)>;
    using MouseHandle = std::function<void(const platform::MouseEvent& event)>;

    explicit ZTMoveView(QWidget* parent = nullptr);

    // The frame after moving by `offset` inside `visableRect`: the upper
    // limit first, so a view larger than the rectangle sits on its left or
    // bottom edge.
    static QRectF clampedFrame(const QRectF& frame, const QRectF& visableRect, const QPointF& offset);

    bool moveEnable() const { return m_moveEnable; }
    void setMoveEnable(bool enable) { m_moveEnable = enable; }
    QRectF visableRect() const { return m_visableRect; }
    void setVisableRect(const QRectF& rect) { m_visableRect = rect; }
    void setMoveHander(MoveHander hander) { m_moveHander = std::move(hander); }
    void setMouseDownHandle(MouseHandle handle) { m_mouseDownHandle = std::move(handle); }
    void setDragHandle(MouseHandle handle) { m_dragHandle = std::move(handle); }
    void setMouseUpHandle(MouseHandle handle) { m_mouseUpHandle = std::move(handle); }
    QPointF lastPos() const { return m_lastPos; }
    // The view whose coordinates measure the pointer; the view itself unless set.
    QWidget* moveView() const { return m_moveView ? m_moveView.data() : const_cast<ZTMoveView*>(this); }
    void setMoveView(QWidget* view) { m_moveView = view; }

    // Moves the view by `offset`, clamped; returns the part of the offset
    // that the clamping left over.
    QPointF move(const QPointF& offset);

    void mouseDown(const platform::MouseEvent& event);
    void mouseDragged(const platform::MouseEvent& event);
    void mouseUp(const platform::MouseEvent& event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool routeMonitored(const platform::MouseEvent& event);
    QPointF locationInMoveView(const platform::MouseEvent& event) const;
    platform::MouseEvent eventFrom(QMouseEvent* event, platform::MouseEventKind kind) const;

    bool m_moveEnable = false;
    QRectF m_visableRect;
    MoveHander m_moveHander;
    MouseHandle m_mouseDownHandle;
    MouseHandle m_dragHandle;
    MouseHandle m_mouseUpHandle;
    QPointF m_lastPos;
    QPointer<QWidget> m_moveView;
    platform::MouseMonitorToken m_monitor;
};

} // namespace app
