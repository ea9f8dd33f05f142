#include "app/ui/ProgressView.h"

#include "app/ui/LayerStyle.h"
#include "app/ui/ViewGeometry.h"

#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

constexpr qreal kTrackThickness = 4;
constexpr qreal kKnobSize = 12;
constexpr float kAheadOpacity = 0.3f;

QColor partColor()
{
    QColor color(Qt::white);
    color.setAlphaF(0.87f);
    return color;
}

} // namespace

ProgressView::ProgressView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_leftView = new QWidget(this);
    m_rightView = new QWidget(this);
    m_barView = new QWidget(this);
    m_leftView->resize(qRound(kTrackThickness), qRound(kTrackThickness));
    m_rightView->resize(qRound(kTrackThickness), qRound(kTrackThickness));
    m_barView->resize(qRound(kKnobSize), qRound(kKnobSize));
    for (QWidget* part : {m_leftView, m_rightView, m_barView}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        setLayer(part, Layer{partColor(), 0, 0, {}});
    }
    // The track ahead of the knob at 0.3 of the colour's opacity. A flat
    // fill takes it in its colour: an opacity effect would do the same, but
    // Qt readies the whole window for every repaint of a widget that has one.
    QColor ahead = partColor();
    ahead.setAlphaF(ahead.alphaF() * kAheadOpacity);
    setLayerBackground(m_rightView, ahead);
    Layer knob = layerOf(m_barView);
    knob.cornerRadius = m_barView->height() / 2.0;
    setLayer(m_barView, knob);
    m_isVertical = height() > width();
    setCurrentValue(1.0f);
}

ProgressView::Layout ProgressView::layoutFor(const QSizeF& viewSize, bool vertical, float value,
                                             const QSizeF& leftSize, const QSizeF& rightSize,
                                             const QSizeF& barSize)
{
    const float length = float((vertical ? viewSize.height() : viewSize.width()) - 20);
    // Ties go to even, as the default rounding mode does.
    const qreal k = std::nearbyint(value * length);
    Layout layout;
    if (!vertical) {
        const qreal h = viewSize.height();
        layout.left = QRectF(5, (h - leftSize.height()) / 2, k + 5, leftSize.height());
        layout.right =
            QRectF(layout.left.right(), (h - rightSize.height()) / 2, length + 5 - k, rightSize.height());
        layout.bar = QRectF(k + 10 - barSize.width() / 2, (h - barSize.height()) / 2, barSize.width(),
                            barSize.height());
    } else {
        const qreal w = viewSize.width();
        layout.left = QRectF((w - leftSize.width()) / 2, 5, leftSize.width(), k + 5);
        layout.right =
            QRectF((w - rightSize.width()) / 2, layout.left.bottom(), rightSize.width(), length + 5 - k);
        layout.bar = QRectF((w - barSize.width()) / 2, k + 10 - barSize.height() / 2, barSize.width(),
                            barSize.height());
    }
    return layout;
}

float ProgressView::valueForLocation(const QSizeF& viewSize, bool vertical, const QPointF& location)
{
    const float length = float((vertical ? viewSize.height() : viewSize.width()) - 20);
    if (length <= 0)
        return 0.0f;
    const float d = float(vertical ? location.y() : location.x());
    return std::max(0.0f, std::min(d - 10, length)) / length;
}

void ProgressView::setCurrentValue(float value)
{
    m_currentValue = std::clamp(value, 0.0f, 1.0f);
    layoutParts();
}

void ProgressView::setIsVertical(bool vertical)
{
    m_isVertical = vertical;
    m_orientationChosen = true;
    layoutParts();
}

void ProgressView::layoutParts()
{
    // The track's ends are rounded along its thickness.
    for (QWidget* part : {m_leftView, m_rightView}) {
        Layer layer = layerOf(part);
        layer.cornerRadius = (m_isVertical ? part->width() : part->height()) / 2.0;
        setLayer(part, layer);
    }
    const Layout layout = layoutFor(QSizeF(size()), m_isVertical, m_currentValue, QSizeF(m_leftView->size()),
                                    QSizeF(m_rightView->size()), QSizeF(m_barView->size()));
    setViewFrame(m_leftView, layout.left);
    setViewFrame(m_rightView, layout.right);
    setViewFrame(m_barView, layout.bar);
}

bool ProgressView::event(QEvent* event)
{
    // A slider placed by a layout file gets its frame after construction; its
    // orientation follows that first frame unless it was set explicitly.
    if (event->type() == QEvent::Polish && !m_orientationChosen) {
        m_isVertical = height() > width();
        layoutParts();
    }
    return QWidget::event(event);
}

void ProgressView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void ProgressView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        setAlphaValue(this, isEnabled() ? 1.0 : 0.5);
    QWidget::changeEvent(event);
}

void ProgressView::track(QMouseEvent* event, State state)
{
    if (!isEnabled())
        return;
    const QPointF location(event->position().x(), height() - event->position().y());
    setCurrentValue(valueForLocation(QSizeF(size()), m_isVertical, location));
    m_state = state;
    if (m_valueHander)
        m_valueHander(m_state, m_currentValue);
}

void ProgressView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        track(event, Pressed);
}

void ProgressView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        track(event, Dragged);
}

void ProgressView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        track(event, Released);
}

} // namespace app
