#pragma once

#include "platform/ui/MouseEventMonitor.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;
namespace Ui {
class ZTMoveWindow;
}

namespace app {

// A small window (the camera picture in a screen recording) that the user
// drags around and resizes by its corners, keeping its aspect ratio and
// staying inside a rectangle of the screen. Left-button events on it are
// routed to its drag handling before anything under them sees them, except
// on its transform button; while moving is off they are swallowed.
//
// Frames are in bottom-left screen terms. Owned by its caller. Main thread
// only.
class ZTMoveWindow : public QWidget
{
    Q_OBJECT

public:
    // Drag handles, and the move.
    enum DragType : int {
        LeftTop = 1,
        Left = 2,
        LeftBottom = 4,
        Top = 8,
        Bottom = 16,
        RightTop = 32,
        Right = 64,
        RightBottom = 128,
        Move = 256,
    };
    using MoveHander = std::function<void(ZTMoveWindow* window, const QRectF& frame)>;

    struct Limits
    {
        QRectF visableRect;
        QSizeF minSize;
        QSizeF maxSize;
        QSizeF aspectRatio;
    };
    // One drag step: the frame after the pointer has moved by `offset` (the
    // point in the dragged view less where the drag started) for a move or a
    // corner drag. Edge handles do not drag.
    static QRectF dragStepFrame(const QRectF& frame, int dragType, const QPointF& offset,
                                const Limits& limits);

    explicit ZTMoveWindow(QWidget* parent = nullptr);
    ~ZTMoveWindow() override;

    bool moveEnable() const { return m_moveEnable; }
    void setMoveEnable(bool enable);
    int enableDragType() const { return m_enableDragType; }
    void setEnableDragType(int mask) { m_enableDragType = mask; }
    QSizeF minSize() const { return m_limits.minSize; }
    void setMinSize(const QSizeF& size);
    QSizeF maxSize() const { return m_limits.maxSize; }
    void setMaxSize(const QSizeF& size);
    QSizeF aspectRatio() const { return m_limits.aspectRatio; }
    void setAspectRatio(const QSizeF& ratio) { m_limits.aspectRatio = ratio; }
    QRectF visableRect() const { return m_limits.visableRect; }
    void setVisableRect(const QRectF& rect) { m_limits.visableRect = rect; }
    void setMoveHander(MoveHander hander) { m_moveHander = std::move(hander); }
    int dragType() const { return m_dragType; }

    // The size a resize by the window system may take: the proposed size
    // within the limits, or the current size while moving is off.
    QSizeF windowWillResize(const QSizeF& proposed) const;

    void addMonitor();
    void removeMonitor();

    QWidget* contentCV() const;
    QPushButton* transformBtn() const;
    // The handle for one drag bit (not Move).
    QWidget* handle(DragType type) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool route(const platform::MouseEvent& event);
    void mouseDown(const QPointF& global);
    void dragStep(const QPointF& global);
    QPointF inDragView(const QPointF& global) const;
    void applySizeLimits();
    void layoutHandles();

    std::unique_ptr<Ui::ZTMoveWindow> ui;
    bool m_moveEnable = false;
    int m_enableDragType = 0;
    Limits m_limits;
    MoveHander m_moveHander;
    QPointer<QWidget> m_dragView;
    int m_dragType = Move;
    QPointF m_lastPos;
    bool m_dragging = false;
    platform::MouseMonitorToken m_monitor;
};

} // namespace app
