#include "app/editor/timeline/ClipBorder.h"

#include <QPainter>

namespace app {

ClipBorder::ClipBorder(QWidget* clipView) : QWidget(clipView)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(clipView->rect());
}

void ClipBorder::setBorder(const QColor& color, qreal width)
{
    if (color == m_color && width == m_width)
        return;
    m_color = color;
    m_width = width;
    update();
}

void ClipBorder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_width / 2;
    painter.setPen(QPen(m_color, m_width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kCornerRadius, kCornerRadius);
}

} // namespace app
