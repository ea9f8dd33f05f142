#include "app/converter/RecentConfigView.h"

#include "ui_RecentConfigView.h"

#include "app/base/VideoParams.h"
#include "app/base/VideoParamsManager.h"
#include "app/converter/PresetTables.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "platform/foundation/Localized.h"

#include <QListWidget>

namespace app {

RecentConfigView::RecentConfigView(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::RecentConfigView>())
{
    ui->setupUi(this);
    setLayer(ui->contendView, Layer{HexColors::hex("#36343D")});
    ui->emptyLabel->setText(platform::localized("No conversion record yet"));
    ui->emptyLabel->setFont(UiFonts::system(14));
    setTextColor(ui->emptyLabel, HexColors::colorWithRGB(0xFFFFFF, 0.6));
}

RecentConfigView::~RecentConfigView() = default;

void RecentConfigView::reloadData()
{
    m_recentArrM = VideoParamsManager::defaultManager().recentParamsArrM();
    ui->emptyView->setVisible(m_recentArrM.isEmpty());
    ui->tableView->setVisible(!m_recentArrM.isEmpty());
    ui->tableView->clear();
    for (qsizetype row = 0; row < m_recentArrM.size(); ++row) {
        auto* view = new RecentItemView;
        view->setVideoParams(m_recentArrM.at(row));
        view->setDelegate(this);
        view->setIsSelected(false);
        view->setRowIndex(row);
        PresetTables::addRow(ui->tableView, view, RecentItemView::kRowHeight);
    }
}

void RecentConfigView::recentItemViewDidSelect(RecentItemView* row)
{
    if (m_selectHandle)
        m_selectHandle(row->videoParams());
}

void RecentConfigView::recentItemViewDidDelete(RecentItemView* row)
{
    VideoParamsManager& store = VideoParamsManager::defaultManager();
    store.recentParamsArrM().removeAll(row->videoParams());
    reloadData();
    store.saveData();
}

QWidget* RecentConfigView::contendView() const
{
    return ui->contendView;
}
QListWidget* RecentConfigView::tableView() const
{
    return ui->tableView;
}
QWidget* RecentConfigView::emptyView() const
{
    return ui->emptyView;
}
QLabel* RecentConfigView::emptyLabel() const
{
    return ui->emptyLabel;
}

QList<RecentItemView*> RecentConfigView::rows() const
{
    return PresetTables::cells<RecentItemView>(ui->tableView);
}

} // namespace app
