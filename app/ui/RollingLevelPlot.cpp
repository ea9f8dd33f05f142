#include "app/ui/RollingLevelPlot.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace app {

RollingLevelPlot::RollingLevelPlot(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RollingLevelPlot::updateBuffer(const float* samples, qsizetype count)
{
    if (!samples || count <= 0)
        return;
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum += double(samples[i]) * double(samples[i]);
    m_history.append(float(std::sqrt(sum / double(count))));
    if (m_history.size() > kHistoryLength)
        m_history.remove(0, m_history.size() - kHistoryLength);
    update();
}

void RollingLevelPlot::clear()
{
    m_history.clear();
    update();
}

void RollingLevelPlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal middle = height() / 2.0;
    const qreal step = width() / qreal(kHistoryLength - 1);
    // The newest value stands at the right edge; older ones run leftwards.
    const qsizetype first = kHistoryLength - m_history.size();
    QPainterPath upper;
    upper.moveTo(first * step, middle);
    for (qsizetype i = 0; i < m_history.size(); ++i) {
        const qreal reach = std::min<qreal>(m_history.at(i) * kGain, 1.0) * middle;
        upper.lineTo((first + i) * step, middle - reach);
    }
    upper.lineTo(width(), middle);
    // The mirror half: the same outline reflected about the centre line.
    QPainterPath shape = upper;
    shape.connectPath(QTransform(1, 0, 0, -1, 0, 2 * middle).map(upper).toReversed());
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::white);
    painter.drawPath(shape);
    painter.drawLine(QPointF(0, middle), QPointF(first * step, middle));
}

} // namespace app
