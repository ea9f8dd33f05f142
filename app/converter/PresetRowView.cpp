#include "app/converter/PresetRowView.h"

#include "app/ui/LayerStyle.h"

#include <QAbstractButton>

namespace app {

PresetRowView::PresetRowView(const Colours& colours, QWidget* parent) : QWidget(parent), m_colours(colours)
{
}

void PresetRowView::setUpRow(QWidget* background, QAbstractButton* hoverButton)
{
    m_background = background;
    m_hoverButton = hoverButton;
    // Moves over the row's labels reach the row too.
    setMouseTracking(true);
    for (QWidget* child : findChildren<QWidget*>())
        child->setMouseTracking(true);
    hideHoverButton();
    updateBackground();
}

void PresetRowView::setIsSelected(bool selected)
{
    m_isSelected = selected;
    updateBackground();
}

void PresetRowView::setHoverButtonAllowed(bool allowed)
{
    m_hoverButtonAllowed = allowed;
    hideHoverButton();
}

void PresetRowView::hideHoverButton()
{
    if (m_hoverButton)
        m_hoverButton->hide();
}

void PresetRowView::clearHover()
{
    m_isHovered = false;
    hideHoverButton();
    updateBackground();
}

void PresetRowView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_isHovered = true;
    if (m_hoverButton && m_hoverButtonAllowed)
        m_hoverButton->show();
    updateBackground();
}

void PresetRowView::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (m_hoverButton && m_hoverButtonAllowed && m_isHovered)
        m_hoverButton->show();
}

void PresetRowView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_isHovered = false;
    if (m_hoverButtonAllowed)
        hideHoverButton();
    updateBackground();
}

void PresetRowView::updateBackground()
{
    if (!m_background)
        return;
    setLayerBackground(m_background, m_isSelected  ? std::optional<QColor>(m_colours.selected)
                                     : m_isHovered ? std::optional<QColor>(m_colours.hover)
                                                   : m_colours.normal);
}

} // namespace app
