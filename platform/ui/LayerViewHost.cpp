#include "platform/ui/LayerViewHost.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace platform {

namespace {

double layerHostSeconds(const QInputEvent* event)
{
    return double(event->timestamp()) / 1000.0;
}

} // namespace

LayerViewHost::LayerViewHost(QWidget* parent) : QWidget(parent), m_root(QRectF(0, 0, width(), height()))
{
    m_root.m_host = this;
    setMouseTracking(true);
}

LayerViewHost::~LayerViewHost()
{
    m_root.m_host = nullptr;
}

QPointF LayerViewHost::windowPoint(const QPointF& widgetPoint) const
{
    return {widgetPoint.x(), height() - widgetPoint.y()};
}

QPointF LayerViewHost::widgetPoint(const QPointF& windowPoint) const
{
    return {windowPoint.x(), height() - windowPoint.y()};
}

QRectF LayerViewHost::unturnedRect(const LayerView* view) const
{
    const QTransform toWindow = view->transformToWindow();
    const QRectF bounds = view->bounds();
    const QPointF centre = widgetPoint(toWindow.map(bounds.center()));
    // Lengths of the mapped unit axes: the scale the view is shown at, without its turn.
    const double sx = std::hypot(toWindow.m11(), toWindow.m12());
    const double sy = std::hypot(toWindow.m21(), toWindow.m22());
    const QSizeF size(bounds.width() * sx, bounds.height() * sy);
    return {centre - QPointF(size.width() / 2, size.height() / 2), size};
}

void LayerViewHost::placeWidget(QWidget* widget, const LayerView* view)
{
    if (!widget || !view)
        return;
    if (widget->parentWidget() != this)
        widget->setParent(this);
    widget->setGeometry(unturnedRect(view).toRect());
    widget->raise();
}

void LayerViewHost::paintEvent(QPaintEvent*)
{
    if (m_root.isHidden())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(m_root.transformToSuperview() * QTransform(1, 0, 0, -1, 0, height()));
    painter.setOpacity(m_root.alphaValue());
    m_root.displayTree(painter);
}

LayerView* LayerViewHost::rootView()
{
    syncRootFrame();
    return &m_root;
}

void LayerViewHost::syncRootFrame()
{
    const QRectF frame(0, 0, width(), height());
    if (m_root.frame() != frame)
        m_root.setFrame(frame);
}

bool LayerViewHost::event(QEvent* event)
{
    syncRootFrame();
    return QWidget::event(event);
}

void LayerViewHost::press(QMouseEvent* event, int clickCount)
{
    LayerEvent::Type type;
    if (event->button() == Qt::LeftButton)
        type = LayerEvent::Type::MouseDown;
    else if (event->button() == Qt::RightButton)
        type = LayerEvent::Type::RightMouseDown;
    else
        return event->ignore();
    const QPointF location = windowPoint(event->position());
    LayerView* hit = m_root.hitTest(location);
    if (!hit)
        return event->ignore();
    m_pressed = hit;
    m_pressedButton = event->button();
    LayerEvent layerEvent =
        LayerEvent::mouse(type, location, event->modifiers(), clickCount, layerHostSeconds(event));
    hit->dispatchEvent(layerEvent);
    if (!layerEvent.isAccepted()) {
        m_pressed.clear();
        m_pressedButton = Qt::NoButton;
    }
    event->setAccepted(layerEvent.isAccepted());
}

void LayerViewHost::mousePressEvent(QMouseEvent* event)
{
    press(event, 1);
}

void LayerViewHost::mouseDoubleClickEvent(QMouseEvent* event)
{
    press(event, 2);
}

void LayerViewHost::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF location = windowPoint(event->position());
    const double timestamp = layerHostSeconds(event);
    updateHover(location, event->modifiers(), timestamp);
    LayerView* target = m_pressed ? m_pressed.data() : m_hovered.data();
    if (!target)
        return event->ignore();
    LayerEvent::Type type = LayerEvent::Type::MouseMoved;
    if (m_pressed)
        type = m_pressedButton == Qt::RightButton ? LayerEvent::Type::RightMouseDragged
                                                  : LayerEvent::Type::MouseDragged;
    LayerEvent layerEvent = LayerEvent::mouse(type, location, event->modifiers(), 0, timestamp);
    target->dispatchEvent(layerEvent);
    event->setAccepted(layerEvent.isAccepted());
}

void LayerViewHost::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != m_pressedButton || !m_pressed) {
        if (event->button() == m_pressedButton)
            m_pressedButton = Qt::NoButton;
        return event->ignore();
    }
    LayerView* target = m_pressed;
    const auto type =
        m_pressedButton == Qt::RightButton ? LayerEvent::Type::RightMouseUp : LayerEvent::Type::MouseUp;
    m_pressed.clear();
    m_pressedButton = Qt::NoButton;
    LayerEvent layerEvent = LayerEvent::mouse(type, windowPoint(event->position()), event->modifiers(), 1,
                                              layerHostSeconds(event));
    target->dispatchEvent(layerEvent);
    event->setAccepted(layerEvent.isAccepted());
}

void LayerViewHost::leaveEvent(QEvent*)
{
    if (LayerView* old = m_hovered) {
        m_hovered.clear();
        LayerEvent exited = LayerEvent::mouse(LayerEvent::Type::MouseExited, m_lastLocation, {}, 0);
        old->dispatchEvent(exited);
    }
}

void LayerViewHost::updateHover(const QPointF& location, Qt::KeyboardModifiers modifiers, double timestamp)
{
    m_lastLocation = location;
    LayerView* hit = m_root.hitTest(location);
    if (hit == m_hovered)
        return;
    LayerView* old = m_hovered;
    m_hovered = hit;
    if (old) {
        LayerEvent exited = LayerEvent::mouse(LayerEvent::Type::MouseExited, location, modifiers, 0, timestamp);
        old->dispatchEvent(exited);
    }
    if (hit) {
        LayerEvent entered = LayerEvent::mouse(LayerEvent::Type::MouseEntered, location, modifiers, 0, timestamp);
        hit->dispatchEvent(entered);
    }
}

void LayerViewHost::wheelEvent(QWheelEvent* event)
{
    const QPointF location = windowPoint(event->position());
    LayerView* hit = m_root.hitTest(location);
    if (!hit)
        return event->ignore();
    const QPointF delta =
        event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 8.0 : QPointF(event->pixelDelta());
    LayerEvent layerEvent = LayerEvent::scroll(location, delta, event->modifiers(), layerHostSeconds(event));
    hit->dispatchEvent(layerEvent);
    event->setAccepted(layerEvent.isAccepted());
}

void LayerViewHost::deliverKey(QKeyEvent* event, LayerEvent::Type type)
{
    if (!m_firstResponder || !m_firstResponder->isDescendantOf(&m_root))
        return event->ignore();
    LayerEvent layerEvent = LayerEvent::keyboard(type, event->key(), event->modifiers(), event->text(),
                                                 event->isAutoRepeat(), layerHostSeconds(event));
    m_firstResponder->dispatchEvent(layerEvent);
    event->setAccepted(layerEvent.isAccepted());
}

void LayerViewHost::keyPressEvent(QKeyEvent* event)
{
    deliverKey(event, LayerEvent::Type::KeyDown);
}

void LayerViewHost::keyReleaseEvent(QKeyEvent* event)
{
    deliverKey(event, LayerEvent::Type::KeyUp);
}

} // namespace platform
