#pragma once

#include "platform/ui/MouseEventMonitor.h"

#include <QCursor>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

namespace app {

// A strip that can be dragged, such as the splitter between the editor's
// preview and its timeline. It only recognises the drag and reports it: a
// left press inside its drag area begins one (state 1), each move of the
// held button continues it (2) and the release ends it (3). The handler gets
// the pointer's place in the view's own coordinates, measured when the event
// arrives, so a view that moves with the drag reports the steps since the
// last one.
//
// It watches its window's left-button events before the window hands them
// on, and never consumes one. Its cursor shows over it, and over the whole
// window while a drag lasts.
//
// Main thread only; owned by its Qt parent.
class DragView : public QWidget
{
public:
    enum State { Began = 1, Dragged = 2, Ended = 3 };
    using DragHander =
        std::function<void(DragView* view, int state, const platform::MouseEvent& event, const QPointF& location)>;

    explicit DragView(QWidget* parent = nullptr);
    ~DragView() override;

    // The part of the view that can begin a drag, in fractions of its width
    // (x) and height (y): {0, 0, 1, 1} is all of it.
    QRectF dragRect() const { return m_dragRect; }
    void setDragRect(const QRectF& rect) { m_dragRect = rect; }
    QCursor dragCursor() const { return m_dragCursor; }
    void setDragCursor(const QCursor& cursor);
    void setDragHander(DragHander hander) { m_dragHander = std::move(hander); }

    bool isDraging() const { return m_isDraging; }
    // While it changes, the drag cursor holds for the whole window.
    void setIsDraging(bool draging);
    // Where the press that began the current drag landed.
    QPointF dragPoint() const { return m_dragPoint; }

private:
    void addMonitor();
    void mouseEvent(const platform::MouseEvent& event);
    QString cursorKey() const;

    QRectF m_dragRect{0, 0, 1, 1};
    QCursor m_dragCursor{Qt::SizeVerCursor};
    DragHander m_dragHander;
    bool m_isDraging = false;
    QPointF m_dragPoint;
    // The window the drag cursor was registered for.
    QPointer<QWidget> m_cursorWindow;
    platform::MouseMonitorToken m_monitor;
};

} // namespace app
