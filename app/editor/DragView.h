#pragma once

#include <QCursor>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>

class QMouseEvent;

namespace app {

// The splitter between the preview and the timeline: it reports a press,
// each drag step and the release on it (states 0, 1, 2) with the pointer's
// place in the window, and shows its cursor over its drag area.
//
// Main thread only.
class DragView : public QWidget
{
public:
    enum State { Began = 0, Moved = 1, Ended = 2 };
    using DragHander = std::function<void(DragView* view, int state, QMouseEvent* event, const QPointF& location)>;

    explicit DragView(QWidget* parent = nullptr);

    // The area that takes the drag, as fractions of the view ({0, 0, 1, 1}:
    // all of it).
    QRectF dragRect() const { return m_dragRect; }
    void setDragRect(const QRectF& rect) { m_dragRect = rect; }
    void setDragCursor(const QCursor& cursor) { setCursor(cursor); }
    void setDragHander(DragHander hander) { m_dragHander = std::move(hander); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void report(int state, QMouseEvent* event);
    bool inDragArea(const QPointF& point) const;

    QRectF m_dragRect{0, 0, 1, 1};
    bool m_dragging = false;
    DragHander m_dragHander;
};

} // namespace app
