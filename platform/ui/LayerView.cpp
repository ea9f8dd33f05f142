#include "platform/ui/LayerView.h"

#include "platform/ui/LayerViewHost.h"

#include <QImage>
#include <QLoggingCategory>
#include <QPainter>

#include <cmath>

Q_LOGGING_CATEGORY(lcLayerView, "vd.ui.layerview")

namespace platform {

namespace {

// A vector turned counter-clockwise by `degrees` in a y-up plane.
QPointF layerViewTurned(const QPointF& vector, double degrees)
{
    return QTransform().rotate(degrees).map(vector);
}

QPointF layerViewAnchorOffset(const QPointF& anchor, const QSizeF& size)
{
    return {anchor.x() * size.width(), anchor.y() * size.height()};
}

} // namespace

LayerEvent LayerEvent::mouse(Type type, const QPointF& locationInWindow, Qt::KeyboardModifiers modifiers,
                             int clickCount, double timestamp)
{
    LayerEvent event;
    event.m_type = type;
    event.m_location = locationInWindow;
    event.m_modifiers = modifiers;
    event.m_clickCount = clickCount;
    event.m_timestamp = timestamp;
    return event;
}

LayerEvent LayerEvent::scroll(const QPointF& locationInWindow, const QPointF& scrollingDelta,
                              Qt::KeyboardModifiers modifiers, double timestamp)
{
    LayerEvent event = mouse(Type::ScrollWheel, locationInWindow, modifiers, 0, timestamp);
    event.m_scrollingDelta = scrollingDelta;
    return event;
}

LayerEvent LayerEvent::keyboard(Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text,
                                bool isARepeat, double timestamp)
{
    LayerEvent event;
    event.m_type = type;
    event.m_key = key;
    event.m_modifiers = modifiers;
    event.m_text = text;
    event.m_isARepeat = isARepeat;
    event.m_timestamp = timestamp;
    return event;
}

QPointF LayerEvent::locationInView(const LayerView* view) const
{
    return view ? view->convertPointFromView(m_location, nullptr) : m_location;
}

LayerView::LayerView(const QRectF& frame)
    : m_origin(frame.topLeft()), m_bounds(QPointF(), frame.size())
{
}

LayerView::~LayerView()
{
    detachFromSuperview();
    for (LayerView* view : std::as_const(m_subviews))
        view->m_superview = nullptr;
}

QRectF LayerView::frame() const
{
    return {m_origin, m_bounds.size()};
}

void LayerView::setFrame(const QRectF& frame)
{
    resetLayerGeometry();
    m_origin = frame.topLeft();
    applySize(frame.size());
    setNeedsDisplay();
}

void LayerView::setFrameOrigin(const QPointF& origin)
{
    setFrame(QRectF(origin, m_bounds.size()));
}

void LayerView::setFrameSize(const QSizeF& size)
{
    setFrame(QRectF(m_origin, size));
}

void LayerView::setBoundsOrigin(const QPointF& origin)
{
    m_bounds.moveTopLeft(origin);
    setNeedsDisplay();
}

void LayerView::setFrameRotation(double degrees)
{
    resetLayerGeometry();
    m_frameRotation = degrees;
    setNeedsDisplay();
}

void LayerView::setFrameCenterRotation(double degrees)
{
    const QPointF half(m_bounds.width() / 2, m_bounds.height() / 2);
    const QPointF centre = m_origin + layerViewTurned(half, m_frameRotation);
    setFrameRotation(degrees);
    m_origin = centre - layerViewTurned(half, degrees);
}

void LayerView::setAnchorPoint(const QPointF& anchorPoint)
{
    const QPointF fixed = position();
    m_anchorPoint = anchorPoint;
    setPosition(fixed);
}

QPointF LayerView::position() const
{
    return m_origin + layerViewTurned(layerViewAnchorOffset(m_anchorPoint, m_bounds.size()), m_frameRotation);
}

void LayerView::setPosition(const QPointF& position)
{
    m_origin = position - layerViewTurned(layerViewAnchorOffset(m_anchorPoint, m_bounds.size()), m_frameRotation);
    setNeedsDisplay();
}

void LayerView::setAffineTransform(const QTransform& transform)
{
    m_affineTransform = transform;
    setNeedsDisplay();
}

void LayerView::setSublayerTransform(const QTransform& transform)
{
    m_sublayerTransform = transform;
    setNeedsDisplay();
}

void LayerView::setAlphaValue(double alpha)
{
    m_alpha = alpha;
    setNeedsDisplay();
}

void LayerView::setHidden(bool hidden)
{
    m_hidden = hidden;
    setNeedsDisplay();
}

void LayerView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    setNeedsDisplay();
}

void LayerView::setBorderWidth(double width)
{
    m_borderWidth = width;
    setNeedsDisplay();
}

void LayerView::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    setNeedsDisplay();
}

void LayerView::resetLayerGeometry()
{
    m_anchorPoint = QPointF();
    m_affineTransform.reset();
}

void LayerView::applySize(const QSizeF& size)
{
    const QSizeF oldSize = m_bounds.size();
    if (oldSize == size)
        return;
    m_bounds.setSize(size);
    if (m_autoresizesSubviews)
        resizeSubviewsWithOldSize(oldSize);
}

void LayerView::resizeSubviewsWithOldSize(const QSizeF& oldSize)
{
    // A subview may leave the list while it resizes.
    const QList<LayerView*> views = m_subviews;
    for (LayerView* view : views)
        view->resizeWithOldSuperviewSize(oldSize);
}

void LayerView::resizeWithOldSuperviewSize(const QSizeF& oldSize)
{
    if (!m_superview || m_autoresizingMask == ViewNotSizable)
        return;
    const QSizeF newSize = m_superview->bounds().size();
    const QRectF old = frame();

    // The change along an axis is shared evenly among the flexible parts:
    // the near margin, the size and the far margin.
    const auto share = [](double delta, bool nearFlexible, bool sizeFlexible, bool farFlexible,
                          double& nearMargin, double& length) {
        const int parts = int(nearFlexible) + int(sizeFlexible) + int(farFlexible);
        if (parts == 0)
            return;
        const double each = delta / parts;
        if (nearFlexible)
            nearMargin += each;
        if (sizeFlexible)
            length += each;
    };
    double x = old.x(), width = old.width(), y = old.y(), height = old.height();
    share(newSize.width() - oldSize.width(), m_autoresizingMask & ViewMinXMargin,
          m_autoresizingMask & ViewWidthSizable, m_autoresizingMask & ViewMaxXMargin, x, width);
    share(newSize.height() - oldSize.height(), m_autoresizingMask & ViewMinYMargin,
          m_autoresizingMask & ViewHeightSizable, m_autoresizingMask & ViewMaxYMargin, y, height);
    const QRectF resized(x, y, std::max(0.0, width), std::max(0.0, height));
    if (resized != old)
        setFrame(resized);
}

void LayerView::addSubview(LayerView* view)
{
    addSubview(view, WindowOrder::Above, nullptr);
}

void LayerView::addSubview(LayerView* view, WindowOrder order, LayerView* relativeTo)
{
    if (!view)
        return;
    if (isDescendantOf(view)) {
        qCWarning(lcLayerView) << "A view cannot become a subview of itself or of its own subtree";
        return;
    }
    view->detachFromSuperview();
    view->m_superview = this;
    qsizetype index = relativeTo ? m_subviews.indexOf(relativeTo) : -1;
    if (index < 0)
        index = order == WindowOrder::Above ? m_subviews.size() : 0;
    else if (order == WindowOrder::Above)
        ++index;
    m_subviews.insert(index, view);
    setNeedsDisplay();
}

void LayerView::removeFromSuperview()
{
    detachFromSuperview();
}

void LayerView::detachFromSuperview()
{
    LayerView* superview = m_superview;
    if (!superview)
        return;
    superview->m_subviews.removeOne(this);
    m_superview = nullptr;
    superview->setNeedsDisplay();
}

bool LayerView::isDescendantOf(const LayerView* view) const
{
    for (const LayerView* v = this; v; v = v->m_superview)
        if (v == view)
            return true;
    return false;
}

LayerViewHost* LayerView::host() const
{
    const LayerView* top = this;
    while (top->m_superview)
        top = top->m_superview;
    return top->m_host;
}

QTransform LayerView::transformToFrame() const
{
    const QPointF anchor = layerViewAnchorOffset(m_anchorPoint, m_bounds.size());
    return QTransform::fromTranslate(-m_bounds.x() - anchor.x(), -m_bounds.y() - anchor.y()) * m_affineTransform
           * QTransform::fromTranslate(anchor.x(), anchor.y()) * QTransform().rotate(m_frameRotation)
           * QTransform::fromTranslate(m_origin.x(), m_origin.y());
}

QTransform LayerView::transformToSuperview() const
{
    if (!m_superview || m_superview->m_sublayerTransform.isIdentity())
        return transformToFrame();
    const QRectF& b = m_superview->m_bounds;
    const QPointF c = b.topLeft() + layerViewAnchorOffset(m_superview->m_anchorPoint, b.size());
    return transformToFrame() * QTransform::fromTranslate(-c.x(), -c.y()) * m_superview->m_sublayerTransform
           * QTransform::fromTranslate(c.x(), c.y());
}

QTransform LayerView::transformToWindow() const
{
    QTransform transform;
    for (const LayerView* v = this; v; v = v->m_superview)
        transform *= v->transformToSuperview();
    return transform;
}

QPointF LayerView::convertPoint(const QPointF& point, const LayerView* toView) const
{
    const QPointF inWindow = transformToWindow().map(point);
    return toView ? toView->transformToWindow().inverted().map(inWindow) : inWindow;
}

QPointF LayerView::convertPointFromView(const QPointF& point, const LayerView* fromView) const
{
    const QPointF inWindow = fromView ? fromView->transformToWindow().map(point) : point;
    return transformToWindow().inverted().map(inWindow);
}

QRectF LayerView::convertRect(const QRectF& rect, const LayerView* toView) const
{
    QTransform transform = transformToWindow();
    if (toView)
        transform *= toView->transformToWindow().inverted();
    return transform.mapRect(rect);
}

QRectF LayerView::convertRectFromView(const QRectF& rect, const LayerView* fromView) const
{
    QTransform transform = fromView ? fromView->transformToWindow() : QTransform();
    transform *= transformToWindow().inverted();
    return transform.mapRect(rect);
}

LayerView* LayerView::hitTest(const QPointF& point)
{
    if (m_hidden)
        return nullptr;
    bool invertible = false;
    const QTransform toLocal = transformToSuperview().inverted(&invertible);
    if (!invertible)
        return nullptr;
    const QPointF local = toLocal.map(point);
    // Half-open like a pixel grid, so two views that share an edge do not both take a press on it.
    if (local.x() < m_bounds.left() || local.x() >= m_bounds.right() || local.y() < m_bounds.top()
        || local.y() >= m_bounds.bottom())
        return nullptr;
    for (qsizetype i = m_subviews.size() - 1; i >= 0; --i)
        if (LayerView* hit = m_subviews[i]->hitTest(local))
            return hit;
    return this;
}

void LayerView::drawRect(QPainter&, const QRectF&) {}

void LayerView::setNeedsDisplay(bool needsDisplay)
{
    m_needsDisplay = needsDisplay;
    if (!needsDisplay)
        return;
    if (LayerViewHost* h = host())
        h->update();
}

void LayerView::displayTree(QPainter& painter)
{
    painter.save();
    if (m_backgroundColor.isValid())
        painter.fillRect(m_bounds, m_backgroundColor);
    painter.setClipRect(m_bounds, Qt::IntersectClip);
    drawRect(painter, m_bounds);
    painter.restore();
    m_needsDisplay = false;

    const QTransform base = painter.transform();
    const double opacity = painter.opacity();
    // A subview may leave the list while it draws.
    const QList<LayerView*> views = m_subviews;
    for (LayerView* view : views) {
        if (view->m_hidden || view->m_alpha <= 0)
            continue;
        painter.save();
        painter.setTransform(view->transformToSuperview() * base);
        painter.setOpacity(opacity * view->m_alpha);
        view->displayTree(painter);
        painter.restore();
    }

    if (m_borderWidth > 0) {
        painter.save();
        painter.setPen(QPen(m_borderColor, m_borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        const double inset = m_borderWidth / 2;
        painter.drawRect(m_bounds.adjusted(inset, inset, -inset, -inset));
        painter.restore();
    }
}

QImage LayerView::snapshot()
{
    const QSize size(int(std::ceil(m_bounds.width())), int(std::ceil(m_bounds.height())));
    QImage image(size.expandedTo(QSize(0, 0)), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Bounds coordinates, y up, onto the image's rows, y down.
    painter.setTransform(QTransform(1, 0, 0, -1, -m_bounds.x(), m_bounds.height() + m_bounds.y()));
    displayTree(painter);
    return image;
}

void LayerView::passToSuperview(LayerEvent& event)
{
    if (m_superview)
        m_superview->dispatchEvent(event);
    else
        event.setAccepted(false);
}

void LayerView::mouseDown(LayerEvent& event)
{
    passToSuperview(event);
}

void LayerView::mouseDragged(LayerEvent& event)
{
    passToSuperview(event);
}

void LayerView::mouseUp(LayerEvent& event)
{
    passToSuperview(event);
}

void LayerView::rightMouseDown(LayerEvent& event)
{
    passToSuperview(event);
}

void LayerView::rightMouseDragged(LayerEvent& event)
{
    passToSuperview(event);
}

void LayerView::rightMouseUp(LayerEvent& event)
{
    passToSuperview(event);
}

void LayerView::mouseMoved(LayerEvent& event)
{
    passToSuperview(event);
}

void LayerView::mouseEntered(LayerEvent&) {}

void LayerView::mouseExited(LayerEvent&) {}

void LayerView::scrollWheel(LayerEvent& event)
{
    passToSuperview(event);
}

void LayerView::keyDown(LayerEvent& event)
{
    passToSuperview(event);
}

void LayerView::keyUp(LayerEvent& event)
{
    passToSuperview(event);
}

void LayerView::dispatchEvent(LayerEvent& event)
{
    switch (event.type()) {
    case LayerEvent::Type::MouseDown:
        return mouseDown(event);
    case LayerEvent::Type::MouseDragged:
        return mouseDragged(event);
    case LayerEvent::Type::MouseUp:
        return mouseUp(event);
    case LayerEvent::Type::RightMouseDown:
        return rightMouseDown(event);
    case LayerEvent::Type::RightMouseDragged:
        return rightMouseDragged(event);
    case LayerEvent::Type::RightMouseUp:
        return rightMouseUp(event);
    case LayerEvent::Type::MouseMoved:
        return mouseMoved(event);
    case LayerEvent::Type::MouseEntered:
        return mouseEntered(event);
    case LayerEvent::Type::MouseExited:
        return mouseExited(event);
    case LayerEvent::Type::ScrollWheel:
        return scrollWheel(event);
    case LayerEvent::Type::KeyDown:
        return keyDown(event);
    case LayerEvent::Type::KeyUp:
        return keyUp(event);
    }
}

} // namespace platform
