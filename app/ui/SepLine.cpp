#include "app/ui/SepLine.h"

#include "app/ui/LayerStyle.h"

namespace app {

SepLine::SepLine(QWidget* parent, const QColor& color) : QWidget(parent), m_color(color)
{
    m_color.setAlphaF(0.87f);
    applyLook();
}

void SepLine::applyLook()
{
    setLayer(this, Layer{m_color, qreal(std::min(width(), height())), 0, {}});
}

void SepLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyLook();
}

} // namespace app
