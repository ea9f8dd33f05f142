#pragma once

#include "platform/ui/LayerView.h"

#include <QPointer>
#include <QWidget>

namespace platform {

// The one widget that shows a tree of LayerViews. It paints nothing of its
// own, so whatever lies below (an OpenGL picture) shows through, and it feeds
// the tree Qt's mouse, wheel and key events:
// - a press goes to the deepest view under the pointer; the drags and the
//   release of that button go to the same view, wherever the pointer is;
// - moves go to the view under the pointer, which is told when the pointer
//   enters or leaves it;
// - wheel events go to the view under the pointer, keys to the first responder
//   (while the host has the focus; its focus policy is the caller's);
// - an event that no view takes is ignored, so Qt offers it to the parent widget.
//
// Its root view always fills the widget; views are added under it. Window
// coordinates of the tree are the widget's, turned y-up.
//
// Main thread only. The host owns its root view, not the views under it.
class LayerViewHost : public QWidget
{
    Q_OBJECT

public:
    explicit LayerViewHost(QWidget* parent = nullptr);
    ~LayerViewHost() override;

    LayerView* rootView();

    // The view that receives key events, or null.
    LayerView* firstResponder() const { return m_firstResponder; }
    void setFirstResponder(LayerView* view) { m_firstResponder = view; }

    // A real widget (a text editor) laid over `view`: the view's rectangle
    // as it would be without turns, around the view's centre, in this
    // widget's coordinates. placeWidget makes `widget` a child of the host
    // (hidden, when it was not one), gives it that rectangle and raises it;
    // call it again after the view moves.
    QRectF unturnedRect(const LayerView* view) const;
    void placeWidget(QWidget* widget, const LayerView* view);

    // Window coordinates (y up) of a point in this widget, and back.
    QPointF windowPoint(const QPointF& widgetPoint) const;
    QPointF widgetPoint(const QPointF& windowPoint) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // A hidden widget gets no resize events until it is shown, so the root
    // view catches up with the widget's size whenever it is used.
    void syncRootFrame();
    void press(QMouseEvent* event, int clickCount);
    void updateHover(const QPointF& location, Qt::KeyboardModifiers modifiers, double timestamp);
    void deliverKey(QKeyEvent* event, LayerEvent::Type type);

    LayerView m_root;
    QPointer<LayerView> m_pressed;
    Qt::MouseButton m_pressedButton = Qt::NoButton;
    QPointer<LayerView> m_hovered;
    QPointF m_lastLocation;
    QPointer<LayerView> m_firstResponder;
};

} // namespace platform
