#pragma once

#include <QList>
#include <QListWidget>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace app {

class VideoConfigItem;
class VideoConfigItemDelegate;
class VideoParams;
class VideoTypeItemView;
class VideoTypeItemViewDelegate;

// The two tables the Video and Device lists share: a list of type names
// (containers or devices) in type cells and a list of presets in
// 72-point items. A table is refilled whole; its old cells go once the event
// that refilled it has ended, so a cell may refill its own table from its
// click. Main thread only.
namespace PresetTables {

// Adds a row of `height` points that shows `cell`; the table owns it.
void addRow(QListWidget* table, QWidget* cell, int height);

// The cells of class Cell shown now, in row order.
template <typename Cell> QList<Cell*> cells(const QListWidget* table)
{
    QList<Cell*> found;
    for (int row = 0; row < table->count(); ++row) {
        if (auto* cell = qobject_cast<Cell*>(table->itemWidget(table->item(row))))
            found << cell;
    }
    return found;
}

// One cell per type, the selected one marked, each reporting to `delegate`.
void fillTypeTable(QListWidget* table, const QStringList& types, const QString& selected,
                   VideoTypeItemViewDelegate* delegate);

// How one preset item is shown.
struct PresetLook
{
    bool selected = false;
    bool showCloseBtn = false;
};
// One item per preset, in order, each reporting to `delegate`.
void fillPresetTable(QListWidget* table, const QList<std::shared_ptr<VideoParams>>& presets,
                     const std::function<PresetLook(const VideoParams&)>& look,
                     VideoConfigItemDelegate* delegate);

} // namespace PresetTables

} // namespace app
