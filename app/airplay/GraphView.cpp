#include "app/airplay/GraphView.h"

#include <QPainter>

#include <algorithm>

namespace app {

GraphView::GraphView(QWidget* parent) : QWidget(parent)
{
    reloadViews();
}

void GraphView::reloadViews()
{
    setStep(quint64(std::max(0.0, double(width()) / kBarSpacing)));
}

void GraphView::setStep(quint64 count)
{
    if (count == m_step)
        return;
    m_step = count;
    while (quint64(m_views.size()) < count)
        m_views.append(QRectF(0, 0, kBarWidth, height()));
    while (quint64(m_views.size()) > count)
        m_views.removeLast();
    setItems(m_items);
}

void GraphView::setItems(const QList<float>& items)
{
    m_items = items.mid(0, qsizetype(std::min<quint64>(m_step, quint64(items.size()))));
    const float graphHeight = float(height());
    for (qsizetype i = 0; i < m_views.size(); ++i) {
        float barHeight = kMinimumBarHeight;
        if (i < m_items.size()) {
            const float value = std::clamp(m_items[i], 0.0f, 1.0f);
            barHeight = value * (graphHeight - kMinimumBarHeight) + kMinimumBarHeight;
        }
        m_views[i] =
            QRectF(double(i) * kBarSpacing + 1.5, (graphHeight - barHeight) * 0.5, kBarWidth, barHeight);
    }
    update();
}

void GraphView::addValue(float value)
{
    QList<float> items = m_items;
    items.prepend(value);
    setItems(items);
}

void GraphView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    reloadViews();
    // The bars follow a new height too, not only a new number of bars.
    setItems(m_items);
}

void GraphView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.5), 0.5));
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.87));
    const double radius = kBarWidth / 2;
    for (const QRectF& bar : m_views)
        painter.drawRoundedRect(bar, radius, radius);
}

} // namespace app
