#pragma once

#include "app/base/VideoParams.h"
#include "app/base/VideoParamsManager.h"
#include "app/converter/ConfigContendView.h"
#include "app/converter/VideoConfigItem.h"
#include "app/converter/VideoConfigView.h"

#include "support/QtApp.h"

#include <QCoreApplication>
#include <QEnterEvent>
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

// The pointer coming over a row and leaving it, as the window system
// reports it to the row; sent to the row itself, so that the real pointer
// of a display shared with other test programs plays no part.
inline void hover(QWidget* row)
{
    const QPointF inside(row->rect().center());
    QEnterEvent enter(inside, inside, row->mapToGlobal(inside));
    QCoreApplication::sendEvent(row, &enter);
}
inline void unhover(QWidget* row)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row, &leave);
}

// The list's type cell of that name, or null.
inline VideoTypeItemView* typeCell(const PresetListView* list, const QString& name)
{
    for (VideoTypeItemView* cell : list->typeCells()) {
        if (cell->videoType() == name)
            return cell;
    }
    return nullptr;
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

// The preset store's lists as they stand, each preset copied: the store is
// the program's, and tests edit its presets in place. Put back, as copies
// again, when it goes.
class StoredPresets
{
public:
    using List = QList<std::shared_ptr<VideoParams>>;

    StoredPresets()
        : m_all(copies(manager().allVideoParams())), m_recent(copies(manager().recentParamsArrM())),
          m_devices(copies(manager().deviceParams()))
    {}
    ~StoredPresets()
    {
        manager().allVideoParams() = copies(m_all);
        manager().recentParamsArrM() = copies(m_recent);
        manager().deviceParams() = copies(m_devices);
    }
    StoredPresets(const StoredPresets&) = delete;
    StoredPresets& operator=(const StoredPresets&) = delete;

    // The device presets as they stood, as new copies.
    List devices() const { return copies(m_devices); }

private:
    static VideoParamsManager& manager() { return VideoParamsManager::defaultManager(); }
    static List copies(const List& list)
    {
        List copied;
        for (const std::shared_ptr<VideoParams>& params : list)
            copied.append(params->copy());
        return copied;
    }

    const List m_all;
    const List m_recent;
    const List m_devices;
};

} // namespace app
