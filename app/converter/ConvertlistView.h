#pragma once

#include "app/converter/ConvertItemDelegate.h"
#include "app/converter/FileDragView.h"
#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
namespace Ui {
class ConvertlistView;
}

namespace app {

class ConvertItemCellView;
class ConvertTask;

// The converter window's job list: one row per job, newest first, an empty
// state that invites the user to add files, a context menu, and a drop
// target for files with a highlight. As the rows' delegate it decides what
// their buttons do to the queue's jobs (start, cancel, reveal, remove);
// the window learns of the rest through five handlers.
//
// It keeps its own ordered copy of the queue's list, brought in step by
// reloadData, addConvertTask and deleteConvertTask. Main thread only.
class ConvertlistView : public QWidget, public ConvertItemDelegate, public FileDropTarget
{
    Q_OBJECT

public:
    using TaskPtr = std::shared_ptr<ConvertTask>;

    static inline const QString kConvertTasksChangeNoti = QStringLiteral("kConvertTasksChangeNoti");

    explicit ConvertlistView(QWidget* parent = nullptr);
    ~ConvertlistView() override;

    const QList<TaskPtr>& convertTasks() const { return m_convertTasks; }
    // The rows handed out since the last reset.
    const QList<QPointer<ConvertItemCellView>>& convertTaskCells() const { return m_convertTaskCells; }
    // The row that shows the job, or null.
    ConvertItemCellView* cellForTask(const TaskPtr& task) const;

    void reloadData();
    void reloadDataWithConvertTask(const TaskPtr& task);
    // Shows a new job at the top (and puts it in the queue when it is not).
    void addConvertTask(const TaskPtr& task);
    void deleteConvertTask(const TaskPtr& task);
    // The empty state follows the queue's job count.
    void convertFilesChanged();
    void updateStatus();
    bool disableMenu() const { return m_disableMenu; }
    // Withdraws (true) or gives back the context menus of the list and rows.
    void setDisableMenu(bool disable);
    void loadMenu();
    // The list's context menu; null while withdrawn.
    QMenu* menu() const { return m_menu; }
    void registerConvertVideoForDraggedTypes();
    void cancelRegisterDraggedTypes();
    // The "Add Files" and "Clear All" commands of the context menu.
    void importFiles();
    void removeAll();

    void setAddFileHandle(std::function<void(const QUrl&)> handle) { m_addFileHandle = std::move(handle); }
    void setImportClickHandle(std::function<void()> handle) { m_importClickHandle = std::move(handle); }
    void setRemoveTaskHandle(std::function<void()> handle) { m_removeTaskHandle = std::move(handle); }
    void setEditParamsHandle(std::function<void(ConvertlistView*, const TaskPtr&)> handle)
    {
        m_editParamsHandle = std::move(handle);
    }
    void setErrorAlertHandle(std::function<void(const TaskPtr&)> handle)
    {
        m_errorAlertHandle = std::move(handle);
    }

    // ConvertItemDelegate
    void convertItem(ConvertItemCellView* row, std::int32_t status) override;
    void convertItemDidEdit(ConvertItemCellView* row) override;
    void convertItemDidRemove(ConvertItemCellView* row) override;
    void convertItemNeedRemoveAll(ConvertItemCellView* row) override;

    // FileDropTarget
    Qt::DropAction draggingEntered(const QMimeData& data) override;
    Qt::DropAction draggingUpdated(const QMimeData& data) override { return draggingEntered(data); }
    void draggingExited(const QPoint& globalPosition) override;
    void draggingEnded() override;
    bool prepareForDragOperation(const QMimeData&) override { return true; }
    bool performDragOperation(const QMimeData& data) override;

    QWidget* contendView() const;
    QWidget* emptyInfoView() const;
    QWidget* eAddBGView() const;
    QLabel* eAddField() const;
    QWidget* filelistView() const;
    QWidget* tableView() const;
    QWidget* dragPopView() const;
    QLabel* dragTitleLbl() const;
    QLabel* dragMarkIV() const;
    FileDragView* dragView() const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void awakeFromNib();
    void rebuildRows();
    ConvertItemCellView* viewForRow(qsizetype row, ConvertItemCellView* reused);
    void removeRow(const TaskPtr& task);
    void updateEmptyState(qsizetype count);
    void convertStatusChange();
    void finishRemoval();
    void showError(const TaskPtr& task);
    bool canImportFiles() const;
    bool canRemoveAll() const;

    std::unique_ptr<Ui::ConvertlistView> ui;
    QList<TaskPtr> m_convertTasks;
    QList<QPointer<ConvertItemCellView>> m_convertTaskCells;
    bool m_disableMenu = false;
    QPointer<QMenu> m_menu;
    std::function<void(const QUrl&)> m_addFileHandle;
    std::function<void()> m_importClickHandle;
    std::function<void()> m_removeTaskHandle;
    std::function<void(ConvertlistView*, const TaskPtr&)> m_editParamsHandle;
    std::function<void(const TaskPtr&)> m_errorAlertHandle;
    std::vector<platform::ObserverToken> m_observers;
};

} // namespace app
