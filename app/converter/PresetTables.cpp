#include "app/converter/PresetTables.h"

#include "app/converter/VideoConfigItem.h"
#include "app/editor/VideoTypeItemView.h"


namespace app {

namespace PresetTables {

void addRow(QListWidget* table, QWidget* cell, int height)
{
    auto* item = new QListWidgetItem(table);
    item->setSizeHint(QSize(table->viewport()->width(), height));
    table->setItemWidget(item, cell);
}

void fillTypeTable(QListWidget* table, const QStringList& types, const QString& selected,
                   VideoTypeItemViewDelegate* delegate)
{
    table->clear();
    for (const QString& type : types) {
        auto* cell = new VideoTypeItemView;
        cell->setObjectName(QStringLiteral("videoTypeItemView"));
        cell->setVideoType(type);
        cell->setIsSelected(false);
        cell->setIsSelected(type == selected);
        cell->setDelegate(delegate);
        addRow(table, cell, VideoTypeItemView::kRowHeight);
    }
}

void fillPresetTable(QListWidget* table, const QList<std::shared_ptr<VideoParams>>& presets,
                     const std::function<PresetLook(const VideoParams&)>& look, VideoConfigItemDelegate* delegate)
{
    table->clear();
    for (qsizetype row = 0; row < presets.size(); ++row) {
        const std::shared_ptr<VideoParams>& preset = presets.at(row);
        const PresetLook shown = look(*preset);
        auto* item = new VideoConfigItem;
        item->setDelegate(delegate);
        item->setVideoParams(preset);
        item->setIsSelected(shown.selected);
        item->setShowCloseBtn(shown.showCloseBtn);
        item->setRowIndex(row);
        addRow(table, item, VideoConfigItem::kRowHeight);
    }
}

} // namespace PresetTables

} // namespace app
