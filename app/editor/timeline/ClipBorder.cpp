#include "app/editor/timeline/ClipBorder.h"

#include "app/editor/timeline/ClipShapes.h"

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
    ClipShapes::paintBorder(painter, size(), m_color, m_width);
}

} // namespace app
