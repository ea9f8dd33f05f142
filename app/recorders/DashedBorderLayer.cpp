#include "app/recorders/DashedBorderLayer.h"

#include <QPainter>

namespace app {

DashedBorderLayer::DashedBorderLayer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void DashedBorderLayer::setDash(int dashLength, int dashSpacing, const QColor& color)
{
    m_dashLength = dashLength;
    m_dashSpacing = dashSpacing;
    m_lineColor = color;
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    raise();
    show();
    update();
}

void DashedBorderLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_lineColor, kLineWidth);
    // Qt counts dashes in line widths.
    pen.setDashPattern({m_dashLength / kLineWidth, m_dashSpacing / kLineWidth});
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal inset = kLineWidth / 2;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

} // namespace app
