#include "app/editor/ToolPanelArea.h"

#include <QScrollArea>

namespace app {

void ToolPanelArea::show(QScrollArea* area, QWidget* panel)
{
    if (!area || !panel || area->widget() == panel)
        return;
    // Setting a widget would delete the one up before.
    area->takeWidget();
    area->setWidget(panel);
    // The area's colour shows through where the panel draws nothing; the
    // scroll area would fill it with the plain window colour.
    panel->setAutoFillBackground(false);
    panel->show();
}

void ToolPanelArea::takeOut(QScrollArea* area, QWidget* panel)
{
    if (area && panel && area->widget() == panel)
        area->takeWidget();
}

} // namespace app
