#include "app/editor/EditorPanelArea.h"

#include "app/ui/LayerStyle.h"

#include <QScrollBar>

namespace app {

void EditorPanelArea::styleArea(QScrollArea* scroll)
{
    setLayerBackground(scroll, Qt::transparent);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 8px; margin: 0; background: transparent; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 64); border-radius: 4px; min-height: 32px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
}

void EditorPanelArea::show(QWidget* panel)
{
    if (!panel || !m_scroll)
        return;
    if (m_scroll->widget() != panel) {
        if (QWidget* shown = m_scroll->widget())
            keep(shown);
        m_scroll->setWidget(panel);
        // The scroll area gives its document a background of the window's
        // colour; the panel area's own colour shows through instead.
        panel->setAutoFillBackground(false);
    }
    panel->show();
}

void EditorPanelArea::keep(QWidget* panel)
{
    if (!panel)
        return;
    panel->hide();
    takeOut(panel);
}

void EditorPanelArea::drop(QWidget* panel)
{
    if (!panel)
        return;
    panel->hide();
    takeOut(panel);
    panel->deleteLater();
}

void EditorPanelArea::takeOut(QWidget* panel)
{
    if (!m_scroll || m_scroll->widget() != panel)
        return;
    m_scroll->takeWidget();
    // Taken out, it would be a window of its own.
    panel->setParent(m_scroll->parentWidget() ? m_scroll->parentWidget() : m_scroll.data());
    panel->hide();
}

} // namespace app
