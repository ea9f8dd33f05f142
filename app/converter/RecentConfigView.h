#pragma once

#include "app/converter/RecentItemView.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
namespace Ui {
class RecentConfigView;
}

namespace app {

class VideoParams;

// The Recent tab of the output settings pane: the output sets of recent
// conversions, newest first, or a note that there are none. A click on a
// row hands its set to the select handler; a row's forget button takes
// every occurrence of that set out of the preset store's recent list and
// saves the store at once. Main thread only.
class RecentConfigView : public QWidget, public RecentItemViewDelegate
{
    Q_OBJECT

public:
    using SelectHandle = std::function<void(const std::shared_ptr<VideoParams>&)>;

    explicit RecentConfigView(QWidget* parent = nullptr);
    ~RecentConfigView() override;

    // Reads the store's recent list afresh.
    void reloadData();
    void setSelectHandle(SelectHandle handle) { m_selectHandle = std::move(handle); }
    const QList<std::shared_ptr<VideoParams>>& recentArrM() const { return m_recentArrM; }

    // RecentItemViewDelegate
    void recentItemViewDidSelect(RecentItemView* row) override;
    void recentItemViewDidDelete(RecentItemView* row) override;

    QWidget* contendView() const;
    QListWidget* tableView() const;
    QWidget* emptyView() const;
    QLabel* emptyLabel() const;
    // The rows shown now, in order.
    QList<RecentItemView*> rows() const;

private:
    std::unique_ptr<Ui::RecentConfigView> ui;
    QList<std::shared_ptr<VideoParams>> m_recentArrM;
    SelectHandle m_selectHandle;
};

} // namespace app
