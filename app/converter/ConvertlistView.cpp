#include "app/converter/ConvertlistView.h"

#include "ui_ConvertlistView.h"

#include "app/base/VideoParams.h"
#include "app/converter/ConvertAlerts.h"
#include "app/converter/ConvertDataManager.h"
#include "app/converter/ConvertItemCellView.h"
#include "app/converter/ConvertTask.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "engine/model/QVConvertManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/FileManagerReveal.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QMimeData>

namespace app {

namespace {

constexpr double kMenuRefreshDelay = 0.3;

QString urlExtension(const QUrl& url)
{
    const QString path = url.path().isEmpty() ? url.toString() : url.path();
    return QFileInfo(path).suffix();
}

bool isHighlightedExtension(const QString& extension)
{
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::deafultManager();
    return catalogue.videoFormat().contains(extension.toUpper()) ||
           catalogue.supportVideoExtensions().contains(extension.toLower());
}

bool isAcceptedExtension(const QString& extension)
{
    return engine::QVConvertManager::deafultManager().supportVideoExtensions().contains(extension.toLower());
}

} // namespace

ConvertlistView::ConvertlistView(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ConvertlistView>())
{
    ui->setupUi(this);
    awakeFromNib();
}

ConvertlistView::~ConvertlistView() = default;

void ConvertlistView::awakeFromNib()
{
    setLayer(ui->contendView, Layer{HexColors::hex("#29272E")});
    setLayer(ui->eAddBGView, Layer{HexColors::accentColor(), 4});
    ui->eAddField->setText(platform::localized("Add Files"));
    ui->eAddField->setFont(UiFonts::named(QStringLiteral("Helvetica Bold"), 14));
    setTextColor(ui->eAddField, Qt::white);
    ui->eAddField->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(ui->eAddBGView, &QPushButton::clicked, this, &ConvertlistView::importFiles);

    ui->dragPopView->hide();
    setLayer(ui->dragPopView, Layer{HexColors::colorWithRGB(0x138CFB, 0.2), 0, 5, HexColors::hex("#138CFB")});
    ui->dragTitleLbl->setText(platform::localized(
        "Drag files here or click Add Files to import. There you can import multiple files simultaneously."));
    ui->dragTitleLbl->setFont(UiFonts::system(14));
    setTextColor(ui->dragTitleLbl, Qt::white);
    ui->dragTitleLbl->adjustSize();
    // The drop view lies behind the empty state's button, so that the
    // button still takes clicks while files may be dropped around it.
    ui->dragView->setParent(ui->emptyInfoView);
    ui->dragView->lower();
    ui->dragView->setDelegate(this);
    ui->emptyInfoView->installEventFilter(this);

    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    for (const QString& name :
         {ConvertDataManager::kConvertFailedNotification, ConvertDataManager::kConvertFinishNotification,
          ConvertDataManager::kConvertStatusChangeNoti})
        m_observers.push_back(center.addObserverForName(
            name, nullptr, [this](const platform::Notification&) { convertStatusChange(); }));
    m_observers.push_back(center.addObserverForName(
        kConvertTasksChangeNoti, nullptr, [this](const platform::Notification&) { convertFilesChanged(); }));
    m_observers.push_back(center.addObserverForName(ConvertTask::kConvertTaskslistChangeNoti, nullptr,
                                                    [this](const platform::Notification&) {
                                                        reloadData();
                                                        ConvertDataManager::defaultManager().saveData();
                                                    }));
    reloadData();
    loadMenu();
}

// --- Rows

void ConvertlistView::reloadData()
{
    m_convertTasks = ConvertDataManager::defaultManager().convertTasks();
    rebuildRows();
    updateEmptyState(m_convertTasks.size());
}

void ConvertlistView::rebuildRows()
{
    // Rows are kept for jobs that stay, so their thumbnails do too; the
    // others go once the event that removed them has ended.
    QHash<const ConvertTask*, ConvertItemCellView*> previous;
    QLayout* rows = ui->tableView->layout();
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (auto* cell = qobject_cast<ConvertItemCellView*>(item->widget()))
            previous.insert(cell->convertTask().get(), cell);
        delete item;
    }
    m_convertTaskCells.clear();
    for (qsizetype row = 0; row < m_convertTasks.size(); ++row)
        rows->addWidget(viewForRow(row, previous.take(m_convertTasks.at(row).get())));
    for (ConvertItemCellView* unused : std::as_const(previous)) {
        unused->hide();
        unused->deleteLater();
    }
}

ConvertItemCellView* ConvertlistView::viewForRow(qsizetype row, ConvertItemCellView* reused)
{
    ConvertItemCellView* view = reused ? reused : new ConvertItemCellView(ui->tableView);
    view->setObjectName(QStringLiteral("convertItemCellView"));
    view->setConvertTask(m_convertTasks.at(row));
    view->setDelegate(this);
    view->setRowIndex(row);
    view->setDisableMenu(m_disableMenu);
    m_convertTaskCells.append(view);
    return view;
}

ConvertItemCellView* ConvertlistView::cellForTask(const TaskPtr& task) const
{
    for (const QPointer<ConvertItemCellView>& cell : m_convertTaskCells) {
        if (cell && cell->convertTask() == task)
            return cell;
    }
    return nullptr;
}

void ConvertlistView::reloadDataWithConvertTask(const TaskPtr& task)
{
    if (!m_convertTasks.contains(task))
        return;
    if (ConvertItemCellView* cell = cellForTask(task))
        cell->setConvertTask(task);
    updateEmptyState(m_convertTasks.size());
}

void ConvertlistView::addConvertTask(const TaskPtr& task)
{
    if (!task)
        return;
    if (!m_convertTasks.contains(task))
        m_convertTasks.prepend(task);
    if (!ConvertDataManager::defaultManager().convertTasks().contains(task))
        ConvertDataManager::defaultManager().addTask(task);
    rebuildRows();
    updateEmptyState(m_convertTasks.size());
}

void ConvertlistView::deleteConvertTask(const TaskPtr& task)
{
    if (!m_convertTasks.contains(task))
        return;
    m_convertTasks.removeAll(task);
    ConvertDataManager::defaultManager().removeTask(task);
    rebuildRows();
    updateEmptyState(m_convertTasks.size());
}

void ConvertlistView::removeRow(const TaskPtr& task)
{
    const qsizetype index = m_convertTasks.indexOf(task);
    if (index < 0)
        return;
    m_convertTasks.removeAt(index);
    // The rows below move up and alternate their colours again.
    rebuildRows();
    platform::NotificationCenter::defaultCenter().postNotificationName(kConvertTasksChangeNoti);
}

void ConvertlistView::updateEmptyState(qsizetype count)
{
    ui->emptyInfoView->setVisible(count == 0);
    ui->filelistView->setVisible(count != 0);
}

void ConvertlistView::convertFilesChanged()
{
    updateEmptyState(ConvertDataManager::defaultManager().convertTasks().size());
}

void ConvertlistView::updateStatus()
{
    for (const QPointer<ConvertItemCellView>& cell : m_convertTaskCells) {
        if (cell)
            cell->updateStatus();
    }
}

// --- Menu

void ConvertlistView::setDisableMenu(bool disable)
{
    m_disableMenu = disable;
    for (const QPointer<ConvertItemCellView>& cell : m_convertTaskCells) {
        if (cell)
            cell->setDisableMenu(disable);
    }
    loadMenu();
}

void ConvertlistView::loadMenu()
{
    delete m_menu.data();
    if (m_disableMenu || ConvertDataManager::defaultManager().isConverting())
        return;
    m_menu = new QMenu(this);
    QAction* addFiles =
        m_menu->addAction(platform::localized("Add Files"), this, &ConvertlistView::importFiles);
    QAction* clearAll =
        m_menu->addAction(platform::localized("Clear All"), this, &ConvertlistView::removeAll);
    connect(m_menu, &QMenu::aboutToShow, this, [this, addFiles, clearAll] {
        addFiles->setEnabled(canImportFiles());
        clearAll->setEnabled(canRemoveAll());
    });
}

bool ConvertlistView::canImportFiles() const
{
    return !ConvertDataManager::defaultManager().isConverting();
}

bool ConvertlistView::canRemoveAll() const
{
    return !ConvertDataManager::defaultManager().convertTasks().isEmpty();
}

void ConvertlistView::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_menu)
        m_menu->popup(event->globalPos());
    event->accept();
}

void ConvertlistView::convertStatusChange()
{
    if (ConvertTask::supportMetal())
        return;
    const QPointer<ConvertlistView> self(this);
    platform::Dispatch::after(kMenuRefreshDelay, [self] {
        if (self)
            self->loadMenu();
    });
}

void ConvertlistView::importFiles()
{
    if (m_importClickHandle)
        m_importClickHandle();
}

void ConvertlistView::removeAll()
{
    convertItemNeedRemoveAll(nullptr);
}

// --- The rows' requests

void ConvertlistView::showError(const TaskPtr& task)
{
    if (m_errorAlertHandle)
        m_errorAlertHandle(task);
    reloadData();
}

void ConvertlistView::convertItem(ConvertItemCellView* row, std::int32_t status)
{
    const TaskPtr task = row ? row->convertTask() : nullptr;
    if (!task)
        return;
    if (!task->canConvert() || !task->inputParams() || !QFileInfo::exists(task->inputParams()->filePath())) {
        showError(task);
        return;
    }
    switch (status) {
    case ConvertTask::Ready:
    case ConvertTask::Failed:
        ConvertDataManager::defaultManager().startConvertWithTask(task, 0);
        break;
    case ConvertTask::Waiting:
    case ConvertTask::Converting:
        ConvertDataManager::defaultManager().cancelConvertWithTask(task);
        break;
    case ConvertTask::Succeeded: {
        const QString output = task->outputParams() ? task->outputParams()->filePath() : QString();
        if (!output.isEmpty() && QFileInfo::exists(output))
            platform::FileManagerReveal::revealFiles({output});
        else
            ConvertDataManager::defaultManager().startConvertWithTask(task, 0);
        break;
    }
    default:
        break;
    }
    reloadDataWithConvertTask(task);
}

void ConvertlistView::convertItemDidEdit(ConvertItemCellView* row)
{
    const TaskPtr task = row ? row->convertTask() : nullptr;
    if (!task)
        return;
    if (task->canConvert() && task->inputParams() && QFileInfo::exists(task->inputParams()->filePath())) {
        if (m_editParamsHandle)
            m_editParamsHandle(this, task);
        return;
    }
    showError(task);
}

void ConvertlistView::convertItemDidRemove(ConvertItemCellView* row)
{
    const TaskPtr task = row ? row->convertTask() : nullptr;
    if (!task)
        return;
    if (task->status() == ConvertTask::Waiting)
        ConvertDataManager::defaultManager().cancelConvertWithTask(task);
    ConvertDataManager::defaultManager().removeTask(task);
    if (m_convertTasks.contains(task))
        removeRow(task);
    else
        reloadData();
    finishRemoval();
}

void ConvertlistView::convertItemNeedRemoveAll(ConvertItemCellView*)
{
    const QPointer<ConvertlistView> self(this);
    ConvertAlerts::showSheet(
        window(), platform::localized("Do you want to remove all converting tasks?"),
        platform::localized("Cancel"), platform::localized("Clear All"), [self](bool confirmed) {
            if (!self || !confirmed)
                return;
            const QList<TaskPtr> tasks = ConvertDataManager::defaultManager().convertTasks();
            for (const TaskPtr& task : tasks) {
                if (task->status() == ConvertTask::Waiting)
                    ConvertDataManager::defaultManager().cancelConvertWithTask(task);
                ConvertDataManager::defaultManager().removeTask(task);
                self->removeRow(task);
            }
            self->reloadData();
            self->finishRemoval();
        });
}

void ConvertlistView::finishRemoval()
{
    ConvertDataManager::defaultManager().saveData();
    if (m_removeTaskHandle)
        m_removeTaskHandle();
}

// --- Dragged files

void ConvertlistView::registerConvertVideoForDraggedTypes()
{
    setAcceptDrops(true);
    ui->dragView->setAcceptDrops(true);
}

void ConvertlistView::cancelRegisterDraggedTypes()
{
    setAcceptDrops(false);
    ui->dragView->setAcceptDrops(false);
}

Qt::DropAction ConvertlistView::draggingEntered(const QMimeData& data)
{
    if ((!ConvertTask::supportMetal() && ConvertDataManager::defaultManager().isConverting()) ||
        !data.hasUrls()) {
        ui->dragPopView->hide();
        return Qt::IgnoreAction;
    }
    for (const QUrl& url : data.urls()) {
        if (isHighlightedExtension(urlExtension(url))) {
            ui->dragPopView->setGeometry(rect());
            ui->dragPopView->show();
            ui->dragPopView->raise();
            return Qt::CopyAction;
        }
    }
    return Qt::IgnoreAction;
}

void ConvertlistView::draggingExited(const QPoint& globalPosition)
{
    if (!rect().contains(mapFromGlobal(globalPosition)))
        ui->dragPopView->hide();
}

void ConvertlistView::draggingEnded()
{
    ui->dragPopView->hide();
}

bool ConvertlistView::performDragOperation(const QMimeData& data)
{
    if (!data.hasUrls())
        return true;
    for (const QUrl& url : data.urls()) {
        if (isAcceptedExtension(urlExtension(url)) && m_addFileHandle)
            m_addFileHandle(url);
    }
    return true;
}

void ConvertlistView::dragEnterEvent(QDragEnterEvent* event)
{
    FileDragView::enter(this, event);
}

void ConvertlistView::dragMoveEvent(QDragMoveEvent* event)
{
    FileDragView::move(this, event);
}

void ConvertlistView::dragLeaveEvent(QDragLeaveEvent*)
{
    FileDragView::leave(this);
}

void ConvertlistView::dropEvent(QDropEvent* event)
{
    FileDragView::drop(this, event);
}

void ConvertlistView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ui->dragPopView->setGeometry(rect());
}

bool ConvertlistView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->emptyInfoView && event->type() == QEvent::Resize)
        ui->dragView->setGeometry(ui->emptyInfoView->rect());
    return QWidget::eventFilter(watched, event);
}

QWidget* ConvertlistView::contendView() const
{
    return ui->contendView;
}
QWidget* ConvertlistView::emptyInfoView() const
{
    return ui->emptyInfoView;
}
QWidget* ConvertlistView::eAddBGView() const
{
    return ui->eAddBGView;
}
QLabel* ConvertlistView::eAddField() const
{
    return ui->eAddField;
}
QWidget* ConvertlistView::filelistView() const
{
    return ui->filelistView;
}
QWidget* ConvertlistView::tableView() const
{
    return ui->tableView;
}
QWidget* ConvertlistView::dragPopView() const
{
    return ui->dragPopView;
}
QLabel* ConvertlistView::dragTitleLbl() const
{
    return ui->dragTitleLbl;
}
QLabel* ConvertlistView::dragMarkIV() const
{
    return ui->dragMarkIV;
}
FileDragView* ConvertlistView::dragView() const
{
    return ui->dragView;
}

} // namespace app
