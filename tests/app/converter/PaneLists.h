#pragma once

#include "app/converter/ConfigContendView.h"
#include "app/converter/VideoConfigItem.h"
#include "app/converter/VideoConfigView.h"

#include "support/QtApp.h"

#include <QListWidget>

namespace app {

// Waits until the table has placed the cells of the rows it shows, so that
// clicks reach them where they are drawn.
inline bool laidOut(QListWidget* table)
{
    return vdtest::waitUntil([table] {
        for (int row = 0; row < table->count(); ++row) {
            const QRect place = table->visualItemRect(table->item(row));
            const QWidget* cell = table->itemWidget(table->item(row));
            if (cell && place.intersects(table->viewport()->rect()) &&
                (!cell->isVisible() || cell->y() != place.y()))
                return false;
        }
        return true;
    });
}

// The preset of the pane's Video list with the given bit rate, once the
// list has placed it; null when there is none.
inline VideoConfigItem* presetItem(ConfigContendView* pane, std::uint64_t kbps)
{
    if (!pane || !pane->videoConfigView() || !laidOut(pane->videoConfigView()->configTableView()))
        return nullptr;
    for (VideoConfigItem* item : pane->videoConfigView()->presetItems()) {
        if (item->videoParams()->videoBitRate() == kbps)
            return item;
    }
    return nullptr;
}

} // namespace app
