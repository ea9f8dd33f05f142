#include "app/library/RecordFileWindow.h"

#include "ui_RecordFileWindow.h"

#include "app/capture/AVCombiner.h"
#include "app/library/ExportProgressPanel.h"
#include "app/library/ExportSavePanel.h"
#include "app/library/FileListHeaderView.h"
#include "app/library/GifExportFlow.h"
#include "app/library/PlayWindow.h"
#include "app/library/PlayerOpener.h"
#include "app/library/PlayerWindowBase.h"
#include "app/library/RecordFileMenuBuilder.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/VLAlertView.h"
#include "app/ui/WindowMenuEntries.h"
#include "app/ui/WindowPresentation.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileReplacement.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/StoredValues.h"
#include "platform/media/MediaAsset.h"
#include "platform/ui/FileManagerReveal.h"
#include "platform/ui/SharingService.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QLoggingCategory>
#include <QTableWidget>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace app {

Q_LOGGING_CATEGORY(lcRecordFileWindow, "vd.library.list")

namespace {

constexpr double kSelectionDelay = 0.01;
// The menu closes, then the save panel opens, each after this pause.
constexpr double kSaveAsStepDelay = 0.15;
// A compression starts this long after its panel closed, at this frame
// rate, and its file is shown this long after it is listed.
constexpr double kCompressStartDelay = 0.1;
constexpr float kCompressFps = 30.0f;
constexpr double kRevealAfterCompressDelay = 0.3;
// How long a second Show in Finder is ignored.
constexpr double kRevealBusySeconds = 1.0;
constexpr int kNameColumnWidth = 330;
constexpr int kDurationColumnWidth = 120;
constexpr int kSizeColumnWidth = 110;

// Process-wide: a second player or editor request within a second of the
// first is a double click's echo, not a wish for two windows.
bool recordListPlayBusy = false;
bool recordListEditBusy = false;
bool recordListRevealBusy = false;

QSizeF recordListPictureSize(const QString& path)
{
    const std::optional<platform::media::MediaAsset> asset = platform::media::MediaAsset::open(path);
    if (!asset)
        return {};
    const QList<platform::media::MediaTrackInfo> pictures =
        asset->tracksWithMediaType(platform::media::MediaType::Video);
    if (pictures.isEmpty())
        return {};
    const platform::media::MediaTrackInfo& track = pictures.first();
    return track.preferredTransform.mapRect(QRectF(QPointF(), QSizeF(track.size))).size();
}

GifExportFlow::Video recordListGifVideo(const QString& path)
{
    const std::optional<platform::media::MediaAsset> asset = platform::media::MediaAsset::open(path);
    return {path, recordListPictureSize(path), asset ? asset->duration() : 0};
}

} // namespace

RecordFileWindow* RecordFileWindow::window()
{
    static QPointer<RecordFileWindow> shared;
    if (!shared)
        shared = new RecordFileWindow;
    return shared;
}

bool RecordFileWindow::openInPlayer(const QString& path)
{
    const PlayerKind kind = playerKindForFile(path);
    if (kind == PlayerKind::None)
        return false;
    PlayerWindowBase* player = playerWindowWithFile(path, kind);
    if (!player)
        return false;
    // A listed recording is already kept: closing never deletes it, and
    // the player offers no export or edit of its own.
    player->setNeedSave(false);
    player->setIsRecordFile(true);
    presentPlayer(player);
    // A damaged file's window stays hidden behind its alert.
    return player->isVisible();
}

RecordFileWindow::RecordFileWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::RecordFileWindow>())
{
    ui->setupUi(this);
    setWindowTitle(tr("File List"));

    m_listHeaderView = new FileListHeaderView(ui->headerContainer);
    auto* headerLayout = new QVBoxLayout(ui->headerContainer);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(m_listHeaderView);
    m_listHeaderView->setButtonClickHandle([this](int index) {
        switch (index) {
        case FileListHeaderView::PlayButton:
            fileRightMenuViewDidClick(PlayAction);
            break;
        case FileListHeaderView::FolderButton:
            fileRightMenuViewDidClick(ShowInFinderAction);
            break;
        case FileListHeaderView::DeleteButton:
            fileRightMenuViewDidClick(DeleteAction);
            break;
        case FileListHeaderView::EditButton:
            fileRightMenuViewDidClick(EditAction);
            break;
        case FileListHeaderView::ShareButton:
            showShareView();
            break;
        default:
            break;
        }
    });

    QTableWidget* table = ui->tableView;
    table->setHorizontalHeaderLabels({tr("File Name"), tr("Duration"), tr("Size"), tr("Date")});
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(RecordFileCell::kRowHeight);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setHighlightSections(false);
    const QColor background = HexColors::hex("#36353D");
    setLayer(this, Layer{background, 0, 0, {}});
    // The rows draw their own selection; the table only keeps it.
    table->setStyleSheet(QStringLiteral("QTableWidget { background: #36353D; border: none; "
                                        "selection-background-color: transparent; }"
                                        "QHeaderView::section { background: #2D2C33; color: rgba(255,255,255,222);"
                                        " border: none; padding-left: 12px; }"));
    table->installEventFilter(this);
    layoutColumns();

    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RecordFileWindow::tableViewSelectionDidChange);
    connect(table, &QTableWidget::cellDoubleClicked, this, &RecordFileWindow::tableViewDoubleClicked);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    reloadData();
    m_updateObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        RecordFileManager::kRecordFilesUpdatedNoti, nullptr, [this](const platform::Notification&) { reloadData(); });
}

RecordFileWindow::~RecordFileWindow()
{
    WindowMenuEntries::shared().removeWindowsItem(this);
}

QTableWidget* RecordFileWindow::tableView() const
{
    return ui->tableView;
}

RecordFileCell* RecordFileWindow::cellAtRow(int row) const
{
    return qobject_cast<RecordFileCell*>(ui->tableView->cellWidget(row, 0));
}

FileNotFoundWindow* RecordFileWindow::shownAlert() const
{
    return m_alert && m_alert->isVisible() ? m_alert.data() : nullptr;
}

void RecordFileWindow::layoutColumns()
{
    QTableWidget* table = ui->tableView;
    table->setColumnWidth(0, kNameColumnWidth);
    table->setColumnWidth(1, kDurationColumnWidth);
    table->setColumnWidth(2, kSizeColumnWidth);
}

void RecordFileWindow::reloadData()
{
    const RecordFileList files = RecordFileManager::manager().recordFiles();
    QTableWidget* table = ui->tableView;
    const QSignalBlocker blocker(table->selectionModel());
    table->clearSpans();
    table->setRowCount(0);
    table->setRowCount(int(files.size()));
    for (int row = 0; row < files.size(); ++row) {
        auto* cell = new RecordFileCell;
        cell->setDelegate(this);
        cell->setRowIndex(row);
        cell->setColumnWidths(kNameColumnWidth, kDurationColumnWidth, kSizeColumnWidth);
        cell->setFileData(files.at(row));
        table->setSpan(row, 0, 1, table->columnCount());
        table->setCellWidget(row, 0, cell);
    }
    if (files.isEmpty()) {
        setSelectedFilesArr({});
        return;
    }
    table->selectRow(0);
    cellAtRow(0)->setIsCellSelected(true);
    setSelectedFilesArr({files.first()});
}

void RecordFileWindow::scrollToTop()
{
    if (ui->tableView->rowCount() == 0)
        return;
    ui->tableView->clearSelection();
    ui->tableView->selectRow(0);
    ui->tableView->scrollToTop();
}

void RecordFileWindow::tableViewSelectionDidChange()
{
    if (m_selectionPending)
        return;
    m_selectionPending = true;
    QPointer<RecordFileWindow> self(this);
    platform::Dispatch::after(kSelectionDelay, [self] {
        if (self) {
            self->m_selectionPending = false;
            self->processSelection();
        }
    });
}

void RecordFileWindow::processSelection()
{
    QTableWidget* table = ui->tableView;
    QList<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    for (int row = 0; row < table->rowCount(); ++row) {
        if (RecordFileCell* cell = cellAtRow(row))
            cell->setIsCellSelected(rows.contains(row));
    }
    RecordFileList selected;
    for (int row : rows) {
        if (RecordFileCell* cell = cellAtRow(row))
            selected << cell->fileData();
    }
    setSelectedFilesArr(selected);
}

void RecordFileWindow::setSelectedFilesArr(const RecordFileList& files)
{
    m_selectedFilesArr = files;
    if (files.isEmpty()) {
        m_selectFileType = SelectNothing;
    } else if (files.size() > 1) {
        m_selectFileType = SelectSeveral;
    } else {
        const RecordFilePtr& file = files.first();
        const RecordSelectionKind kind = selectionKindForFileName(file->fileName());
        if (kind == SelectVideo && file->checkExists()) {
            // A video whose picture cannot be measured leaves the selection's
            // kind as it was.
            const QSizeF size = recordListPictureSize(file->filePath());
            if (!size.isEmpty()) {
                m_videoSize = size;
                m_selectFileType = kind;
            }
        } else {
            m_selectFileType = kind;
        }
    }
    const HeaderButtonStates states =
        headerButtonStatesFor(files.size() == 1 && m_selectFileType == SelectNothing ? SelectVideo : m_selectFileType);
    m_listHeaderView->playBtn()->setEnabled(states.play);
    m_listHeaderView->folderBtn()->setEnabled(states.folder);
    m_listHeaderView->deleteBtn()->setEnabled(states.remove);
    m_listHeaderView->editBtn()->setEnabled(states.edit);
    m_listHeaderView->uploadBtn()->setEnabled(states.share);
}

void RecordFileWindow::refreshFilesExist()
{
    for (int row = 0; row < ui->tableView->rowCount(); ++row) {
        if (RecordFileCell* cell = cellAtRow(row))
            cell->refreshFileExists();
    }
}

bool RecordFileWindow::selectedFileExists()
{
    refreshFilesExist();
    return !m_selectedFilesArr.isEmpty() && m_selectedFilesArr.first()->checkExists();
}

void RecordFileWindow::tableViewDoubleClicked()
{
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    const int row = ui->tableView->currentRow() >= 0 && ui->tableView->selectionModel()->isRowSelected(
                                                            ui->tableView->currentRow(), {})
                        ? ui->tableView->currentRow()
                        : rows.first().row();
    RecordFileCell* cell = cellAtRow(row);
    if (!cell)
        return;
    setSelectedFilesArr({cell->fileData()});
    if (!selectedFileExists()) {
        showFileNotFoundWindow();
        return;
    }
    if (m_selectFileType == SelectVideo || m_selectFileType == SelectAudio)
        playFileWithPath(cell->fileData()->filePath());
}

bool RecordFileWindow::playFileWithPath(const QString& path)
{
    if (recordListPlayBusy)
        return false;
    if (!m_playerOpener || !m_playerOpener(path))
        return false;
    recordListPlayBusy = true;
    platform::Dispatch::after(kBusySeconds, [] { recordListPlayBusy = false; });
    PlayWindow::saveCacheFile(path);
    platform::NotificationCenter::defaultCenter().postNotificationName(kProjectUpdateNotification);
    return true;
}

void RecordFileWindow::editFileWithPath(const QString& path)
{
    if (recordListEditBusy)
        return;
    recordListEditBusy = true;
    platform::Dispatch::after(kBusySeconds, [] { recordListEditBusy = false; });
    if (m_editorOpener)
        m_editorOpener(path);
}

void RecordFileWindow::showAlert(FileNotFoundWindow* alert)
{
    if (m_alert)
        m_alert->close();
    m_alert = alert;
    WindowPresentation::beginSheet(this, alert);
}

void RecordFileWindow::showFileNotFoundWindow(std::function<void()> afterAnswer)
{
    if (!afterAnswer && m_alert && m_alert->isVisible() && !m_isDeleteAlert)
        return;
    FileNotFoundWindow* alert = FileNotFoundWindow::window();
    alert->updateInfoDict({{kAlertWindowTitleKey, tr("The File Cannot Be Found")},
                           {kAlertWindowSubTitleKey, tr("The file has been moved or deleted.")},
                           {kAlertWindowCancelBtnKey, tr("Cancel")},
                           {kAlertWindowConfirmBtnKey, tr("Show in Folder")}});
    const QString folder =
        m_selectedFilesArr.isEmpty() ? QString() : QFileInfo(m_selectedFilesArr.first()->filePath()).absolutePath();
    QPointer<RecordFileWindow> self(this);
    alert->setOperationHandle([self, folder, afterAnswer](FileNotFoundWindow* shown, qint64 code) {
        if (code == FileNotFoundWindow::ConfirmCode && !folder.isEmpty() && QFileInfo(folder).isDir() && self) {
            if (self->m_folderRevealer)
                self->m_folderRevealer(folder);
            else
                QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        }
        if (self)
            WindowPresentation::endSheet(self, shown);
        shown->hide();
        shown->close();
        if (afterAnswer)
            afterAnswer();
    });
    showAlert(alert);
}

void RecordFileWindow::deleteFlow()
{
    QTableWidget* table = ui->tableView;
    QList<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty() && table->rowCount() > 0)
        rows << 0;
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end());
    QStringList present;
    QStringList gone;
    refreshFilesExist();
    for (int row : rows) {
        if (RecordFileCell* cell = cellAtRow(row)) {
            const QString path = cell->fileData()->filePath();
            (QFileInfo::exists(path) ? present : gone) << path;
        }
    }
    if (gone.isEmpty()) {
        askToDeleteFiles(present);
        return;
    }
    // A file that went away behind our back leaves only its row to delete.
    // The user learns it is gone first; then its row goes, and the files
    // still there are asked about as usual.
    QPointer<RecordFileWindow> self(this);
    showFileNotFoundWindow([self, gone, present] {
        for (const QString& path : gone) {
            // One that came back meanwhile is the user's again.
            if (!QFileInfo::exists(path))
                RecordFileManager::manager().removeFileWithPath(path);
        }
        if (!self)
            return;
        if (present.isEmpty())
            self->clearSelectionAfterRemoval();
        else
            self->askToDeleteFiles(present);
    });
}

void RecordFileWindow::askToDeleteFiles(const QStringList& paths)
{
    const QString message = paths.size() == ui->tableView->rowCount()
                                ? tr("Are you sure to delete all files?")
                                : tr("Are you sure to delete the file(s)?");
    FileNotFoundWindow* alert = FileNotFoundWindow::window();
    alert->updateInfoDict({{kAlertWindowTitleKey, tr("Note")},
                           {kAlertWindowSubTitleKey, message},
                           {kAlertWindowCancelBtnKey, tr("Cancel")},
                           {kAlertWindowConfirmBtnKey, tr("Delete")}});
    QPointer<RecordFileWindow> self(this);
    alert->setOperationHandle([self, paths](FileNotFoundWindow* shown, qint64 code) {
        if (self)
            self->m_isDeleteAlert = false;
        if (code == FileNotFoundWindow::ConfirmCode) {
            for (const QString& path : paths)
                RecordFileManager::manager().removeFileWithPath(path);
            if (self)
                self->clearSelectionAfterRemoval();
        }
        if (self)
            WindowPresentation::endSheet(self, shown);
        shown->hide();
        shown->close();
    });
    m_isDeleteAlert = true;
    showAlert(alert);
    // The sheet is a window of its own here and blocks the list's keys, so
    // it listens for the Return that confirms the deletion itself.
    alert->installEventFilter(this);
    alert->activateWindow();
}

void RecordFileWindow::clearSelectionAfterRemoval()
{
    setSelectedFilesArr({});
    closeFileRightMenu();
    cancelSelectAllRow();
    m_listHeaderView->setButtonEnable(false);
}

void RecordFileWindow::cancelSelectAllRow()
{
    const QSignalBlocker blocker(ui->tableView->selectionModel());
    ui->tableView->clearSelection();
    for (int row = 0; row < ui->tableView->rowCount(); ++row) {
        if (RecordFileCell* cell = cellAtRow(row))
            cell->setIsCellSelected(false);
    }
}

void RecordFileWindow::fileRightMenuViewDidClick(int code)
{
    fileRightMenuView(nullptr, quint64(code));
}

void RecordFileWindow::fileRightMenuView(FileRightMenuView* view, quint64 didClick)
{
    closeFileRightMenu();
    const int code = int(didClick);
    // The file actions act on the first selected recording, and only while
    // its file is there.
    auto withFile = [this](const std::function<void(const QString& path)>& action) {
        if (!selectedFileExists())
            showFileNotFoundWindow();
        else
            action(m_selectedFilesArr.first()->filePath());
    };
    switch (code) {
    case FileMenuPlay:
        withFile([this](const QString& path) { playFileWithPath(path); });
        break;
    case FileMenuEdit:
        withFile([this](const QString& path) { editFileWithPath(path); });
        break;
    case FileMenuDelete:
        deleteFlow();
        break;
    case FileMenuSaveAs:
        withFile([this](const QString&) { saveAsFlow(); });
        break;
    case FileMenuGif:
        withFile([this](const QString&) { exportGIFAction(); });
        break;
    case FileMenuConvertOthers:
        withFile([this](const QString& path) { convertFileWithFilePath(path, QString()); });
        break;
    case FileMenuConvertMovOrMp4:
        withFile([this](const QString& path) {
            convertFileWithFilePath(path, isMp4Named(path) ? QStringLiteral("MOV") : QStringLiteral("MP4"));
        });
        break;
    case FileMenuConvertMkv:
        withFile([this](const QString& path) { convertFileWithFilePath(path, QStringLiteral("MKV")); });
        break;
    case FileMenuMediumQuality:
    case FileMenuLowQuality:
        withFile([this, code](const QString&) { zipVideoWithType(unsigned(code)); });
        break;
    case FileMenuShowInFinder:
        showInFinderFlow();
        break;
    case FileMenuTencentVideo:
    case FileMenuYouTube:
    case FileMenuIQIYI:
    case FileMenuOtherSite:
    case FileMenuVimeo: {
        const QUrl url = view ? QUrl(platform::storedString(view->dict().value(kFileRightMenuURLKey)))
                              : uploadSiteURL(code);
        if (!url.isValid() || url.isEmpty())
            break;
        if (m_urlOpener)
            m_urlOpener(url);
        else
            QDesktopServices::openUrl(url);
        break;
    }
    case FileMenuEmail:
        emailAction();
        break;
    case FileMenuMessage:
        messageAction();
        break;
    case FileMenuAirdrop:
        airDropAction();
        break;
    default:
        // The entries that only open a sub-menu.
        break;
    }
}

RecordMenuSelection RecordFileWindow::menuSelection() const
{
    RecordMenuSelection selection;
    selection.kind = m_selectFileType;
    if (!m_selectedFilesArr.isEmpty())
        selection.fileName = m_selectedFilesArr.first()->fileName();
    for (const RecordFilePtr& file : m_selectedFilesArr)
        selection.filePaths << file->filePath();
    return selection;
}

void RecordFileWindow::closeFileRightMenu()
{
    for (QMenu* menu : {m_fileRightSubMenu.data(), m_fileRightMenu.data()}) {
        if (!menu)
            continue;
        for (QMenu* subMenu : menu->findChildren<QMenu*>())
            subMenu->close();
        menu->close();
    }
}

void RecordFileWindow::showFileRightMenuFromPoint(const QPoint& screenPoint)
{
    closeFileRightMenu();
    if (m_fileRightMenu)
        m_fileRightMenu->deleteLater();
    // The context menu's own spacers and separators take the French width;
    // its entries and sub-menus keep theirs.
    const int width =
        isCurrentLanguageFrench() ? RecordFileMenuBuilder::kFrenchMenuWidth : RecordFileMenuBuilder::kMenuWidth;
    QMenu* menu = RecordFileMenuBuilder::newMenu(QStringLiteral("Contextual Menu"), this);
    const QStringList separatorAfter = contextMenuSeparatorTitles();
    for (const QVariant& entry : contextMenuItems(menuSelection())) {
        const QVariantMap item = entry.toMap();
        RecordFileMenuBuilder::addEntry(menu, item, this);
        if (separatorAfter.contains(platform::storedString(item.value(kFileRightMenuTextKey))))
            RecordFileMenuBuilder::addSeparator(menu, width);
    }
    RecordFileMenuBuilder::addTopAndBottomItem(menu, QRect(0, 0, width, RecordFileMenuBuilder::kSpacerHeight));
    // The rows highlight themselves as the pointer moves over them; moving
    // onto anything else (or by the keys) drops every highlight.
    connect(menu, &QMenu::hovered, this, [](QAction* action) {
        if (!RecordFileMenuBuilder::entryView(action))
            platform::NotificationCenter::defaultCenter().postNotificationName(kFileRightMenuViewSelectedChanged);
    });
    m_fileRightMenu = menu;
    menu->popup(screenPoint);
}

void RecordFileWindow::showShareView()
{
    if (!selectedFileExists()) {
        showFileNotFoundWindow();
        return;
    }
    closeFileRightMenu();
    if (m_fileRightMenu)
        m_fileRightMenu->deleteLater();
    QMenu* menu = RecordFileMenuBuilder::newMenu(QStringLiteral("Contextual Menu"), this);
    for (const QVariant& entry : shareMenuItems()) {
        const QVariantMap item = entry.toMap();
        if (platform::storedBool(item.value(kFileRightMenuSubMenuKey))) {
            showUploadListView();
            RecordFileMenuBuilder::addEntry(menu, item, this, m_fileRightSubMenu);
        } else {
            RecordFileMenuBuilder::addEntry(menu, item, this);
        }
    }
    RecordFileMenuBuilder::addTopAndBottomItem(
        menu, QRect(0, 0, RecordFileMenuBuilder::kMenuWidth, RecordFileMenuBuilder::kSpacerHeight));
    m_fileRightMenu = menu;
    const QPushButton* button = m_listHeaderView->uploadBtn();
    // Under the button, reaching back from its right edge.
    menu->popup(button->mapToGlobal(QPoint(button->width() - 20, button->height())));
}

void RecordFileWindow::showUploadListView()
{
    if (!selectedFileExists()) {
        showFileNotFoundWindow();
        return;
    }
    if (!m_fileRightSubMenu)
        m_fileRightSubMenu = RecordFileMenuBuilder::newMenu(QStringLiteral("ContextualSub Menu"), this);
    m_fileRightSubMenu->clear();
    for (const QVariant& entry : uploadSiteItems(isUploadableSelection(menuSelection()), prefersChineseSites()))
        RecordFileMenuBuilder::addEntry(m_fileRightSubMenu, entry.toMap(), this);
    RecordFileMenuBuilder::addTopAndBottomItem(
        m_fileRightSubMenu, QRect(0, 0, RecordFileMenuBuilder::kMenuWidth, RecordFileMenuBuilder::kSpacerHeight));
}

QList<QUrl> RecordFileWindow::sharedFileURLs() const
{
    if (m_selectedFilesArr.isEmpty())
        return {};
    return {QUrl::fromLocalFile(m_selectedFilesArr.first()->filePath())};
}

void RecordFileWindow::emailAction()
{
    const QList<QUrl> files = sharedFileURLs();
    const bool started = m_mailComposer
                             ? m_mailComposer(files)
                             : platform::SharingService::sharingServiceNamed(platform::SharingService::ComposeEmail)
                                   .performWithItems(files);
    if (!started)
        qCInfo(lcRecordFileWindow) << "no mail could be composed for" << files;
}

void RecordFileWindow::messageAction()
{
    platform::SharingService::sharingServiceNamed(platform::SharingService::ComposeMessage)
        .performWithItems(sharedFileURLs());
}

void RecordFileWindow::airDropAction()
{
    platform::SharingService::sharingServiceNamed(platform::SharingService::SendViaAirDrop)
        .performWithItems(sharedFileURLs());
}

void RecordFileWindow::convertFileWithFilePath(const QString& path, const QString& formatType)
{
    if (m_converterOpener)
        m_converterOpener(path, formatType);
}

QMenu* RecordFileWindow::fileRightMenu() const
{
    return m_fileRightMenu;
}

QMenu* RecordFileWindow::fileRightSubMenu() const
{
    return m_fileRightSubMenu;
}

QFileDialog* RecordFileWindow::savePanel() const
{
    return m_savePanel && m_savePanel->isVisible() ? m_savePanel.data() : nullptr;
}

void RecordFileWindow::saveAsFlow()
{
    const RecordFilePtr file = m_selectedFilesArr.first();
    QPointer<RecordFileWindow> self(this);
    platform::Dispatch::after(kSaveAsStepDelay, [self, file] {
        if (!self)
            return;
        self->closeFileRightMenu();
        platform::Dispatch::after(kSaveAsStepDelay, [self, file] {
            if (!self)
                return;
            auto* panel = new QFileDialog(self, QString(), QFileInfo(file->filePath()).absolutePath());
            panel->setOption(QFileDialog::DontUseNativeDialog);
            panel->setAcceptMode(QFileDialog::AcceptSave);
            panel->setFileMode(QFileDialog::AnyFile);
            panel->setWindowModality(Qt::WindowModal);
            panel->setAttribute(Qt::WA_DeleteOnClose);
            panel->selectFile(file->fileName());
            self->m_savePanel = panel;
            connect(panel, &QFileDialog::fileSelected, self, [source = file->filePath()](const QString& target) {
                if (target.isEmpty() || QFileInfo(target) == QFileInfo(source))
                    return;
                // The panel has asked before a file is replaced; the copy
                // takes the name only once it is whole.
                if (const std::optional<platform::Error> error = platform::copyFileReplacing(source, target)) {
                    qCWarning(lcRecordFileWindow).noquote() << "could not save a copy at" << target << ":"
                                                            << error->message();
                    return;
                }
                RecordFileManager::manager().addFileWithPath(target);
            });
            panel->open();
        });
    });
}

QString RecordFileWindow::compressedFileName(const QString& fileName, unsigned type)
{
    const QFileInfo name(fileName);
    return QStringLiteral("%1_%2.%3")
        .arg(name.completeBaseName(),
             type == FileMenuMediumQuality ? QStringLiteral("MediumQuality") : QStringLiteral("LowQuality"),
             name.suffix());
}

void RecordFileWindow::zipVideoWithType(unsigned type)
{
    if (m_selectedFilesArr.isEmpty() || progressPanel())
        return;
    const RecordFilePtr file = m_selectedFilesArr.first();
    const QString name = compressedFileName(file->fileName(), type);
    QFileDialog* panel = openExportSavePanel(
        this, platform::localized("Export to MP4"), QFileInfo(file->filePath()).absolutePath(), name,
        QStringLiteral("Movies (*.mp4 *.MP4 *.mov *.MOV)"), QFileInfo(name).suffix());
    m_savePanel = panel;
    QPointer<RecordFileWindow> self(this);
    connect(panel, &QFileDialog::fileSelected, this, [self, file, type](const QString& target) {
        if (target.isEmpty())
            return;
        platform::Dispatch::after(kCompressStartDelay, [self, file, type, target] {
            if (self)
                self->compressToPath(file->filePath(), target, type);
        });
    });
}

void RecordFileWindow::compressToPath(const QString& source, const QString& target, unsigned type)
{
    if (progressPanel())
        return;
    m_isCompressing = true;
    m_compressPanel = ExportProgressPanel::panel();
    m_compressPanel->setTitleString(platform::localized("Export to MP4"));
    m_compressPanel->beginSheetForJob(this, WindowJobLock::Buttons::Keep);
    QPointer<RecordFileWindow> self(this);
    const unsigned level = type == FileMenuMediumQuality ? 1 : 2;
    // The completion reports every outcome, at once when the work cannot
    // start.
    AVCombiner::compressVideoPath(
        source, QString(), target, m_videoSize, kCompressFps, level,
        [self](float fraction) {
            qCInfo(lcRecordFileWindow, "Progress:%f", double(fraction));
            if (self && self->m_compressPanel)
                self->m_compressPanel->setProgress(fraction);
        },
        [self, target](const QString&, const std::optional<platform::Error>& error) {
            if (self)
                self->compressionFinished(target, error);
        });
}

void RecordFileWindow::compressionFinished(const QString& target, const std::optional<platform::Error>& error)
{
    m_isCompressing = false;
    if (m_compressPanel) {
        m_compressPanel->endSheet();
        m_compressPanel.reset();
    }
    // A failed compression is said so; nothing is listed or shown.
    if (error) {
        qCWarning(lcRecordFileWindow).noquote()
            << "could not compress into" << target << ":" << error->message();
        showAlert(
            FileNotFoundWindow::noteSheet(this, platform::localized("The video could not be compressed.")));
        return;
    }
    RecordFileManager::manager().addFileWithPath(target);
    QPointer<RecordFileWindow> self(this);
    platform::Dispatch::after(kRevealAfterCompressDelay, [self, target] {
        if (self)
            self->revealFiles({target});
    });
}

void RecordFileWindow::revealFiles(const QStringList& paths) const
{
    if (m_fileRevealer)
        m_fileRevealer(paths);
    else
        platform::FileManagerReveal::revealFiles(paths);
}

ExportProgressPanel* RecordFileWindow::progressPanel() const
{
    if (m_compressPanel)
        return m_compressPanel.get();
    const auto* flow = findChild<GifExportFlow*>(QString(), Qt::FindDirectChildrenOnly);
    return flow ? flow->progressPanel() : nullptr;
}

void RecordFileWindow::exportGIFAction()
{
    if (m_selectedFilesArr.isEmpty())
        return;
    const GifExportFlow::Video video = recordListGifVideo(m_selectedFilesArr.first()->filePath());
    if (!(std::trunc(video.duration) >= 1))
        return;
    QPointer<RecordFileWindow> self(this);
    if (QFileDialog* panel = GifExportFlow::of(this)->openSavePanel(
            video, [self](const QString& gifPath, unsigned fps, const QSizeF& size) {
                if (self)
                    self->processWithGIFUrl(gifPath, fps, size);
            }))
        m_savePanel = panel;
}

void RecordFileWindow::processWithGIFUrl(const QString& gifPath, unsigned fps, const QSizeF& exportSize,
                                         std::function<void()> block)
{
    if (m_selectedFilesArr.isEmpty())
        return;
    QPointer<RecordFileWindow> self(this);
    GifExportFlow::Outcome outcome;
    outcome.written = [self, block = std::move(block)](const QString& written) {
        if (!self)
            return;
        RecordFileManager::manager().addFileWithPath(written);
        self->revealFiles({written});
        if (block)
            block();
    };
    outcome.showAlert = [self](FileNotFoundWindow* alert) {
        if (self)
            self->showAlert(alert);
    };
    // Only closing, minimising and resizing stop while the GIF is made.
    GifExportFlow::of(this)->make(recordListGifVideo(m_selectedFilesArr.first()->filePath()), gifPath, fps,
                                  exportSize, WindowJobLock::Buttons::Keep, std::move(outcome));
}

void RecordFileWindow::showInFinderFlow()
{
    if (recordListRevealBusy)
        return;
    refreshFilesExist();
    QStringList existing;
    for (const RecordFilePtr& file : m_selectedFilesArr) {
        if (file->checkExists())
            existing << file->filePath();
    }
    if (existing.isEmpty()) {
        showFileNotFoundWindow();
        return;
    }
    recordListRevealBusy = true;
    platform::Dispatch::after(kRevealBusySeconds, [] { recordListRevealBusy = false; });
    revealFiles(existing);
}

void RecordFileWindow::clickKeyWordEditName()
{
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    if (RecordFileCell* cell = cellAtRow(rows.first().row()))
        cell->editName();
}

bool RecordFileWindow::recordFileCellShouldBeginEditName(RecordFileCell* cell)
{
    {
        const QSignalBlocker blocker(ui->tableView->selectionModel());
        ui->tableView->clearSelection();
        ui->tableView->selectRow(int(cell->rowIndex()));
    }
    for (int row = 0; row < ui->tableView->rowCount(); ++row) {
        if (RecordFileCell* other = cellAtRow(row))
            other->setIsCellSelected(other == cell);
    }
    setSelectedFilesArr({cell->fileData()});
    if (selectedFileExists())
        return true;
    showFileNotFoundWindow();
    return false;
}

void RecordFileWindow::recordFileCellDidUpdateFileName(RecordFileCell*, std::optional<int> errorCode)
{
    VLAlertView::alertView()->showFromView(this, renameOutcomeText(errorCode));
}

void RecordFileWindow::recordFileCellDidRightMouseDown(RecordFileCell* cell, QPoint screenPoint)
{
    if (!isActiveWindow() || m_isCompressing)
        return;
    // A right click acts on what it points at, unless it points into a
    // selection of several rows.
    const bool pointsIntoSelection = m_selectedFilesArr.size() > 1 || m_selectedFilesArr.contains(cell->fileData());
    if (!pointsIntoSelection) {
        ui->tableView->clearSelection();
        ui->tableView->selectRow(int(cell->rowIndex()));
    }
    // The selection's kind follows the click a moment later.
    QPointer<RecordFileWindow> self(this);
    platform::Dispatch::after(kSelectionDelay * 2, [self, screenPoint] {
        if (self)
            self->showFileRightMenuFromPoint(screenPoint);
    });
}

bool RecordFileWindow::isCurrentLanguageFrench()
{
    const QStringList languages = QLocale().uiLanguages();
    return !languages.isEmpty() && languages.first().toLower().contains(QLatin1String("fr"));
}

bool RecordFileWindow::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Space:
        if (!m_isDeleteAlert && !m_selectedFilesArr.isEmpty())
            fileRightMenuViewDidClick(PlayAction);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_isDeleteAlert)
            clickKeyWordEditName();
        else if (m_alert)
            platform::NotificationCenter::defaultCenter().postNotificationName(kNotificationDeleteFile,
                                                                               m_alert.data());
        return true;
    default:
        return false;
    }
}

void RecordFileWindow::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event->key()))
        QWidget::keyPressEvent(event);
}

bool RecordFileWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The table would take Space and Return for its own selection and
    // editing; the list means play and rename by them.
    if (watched == m_alert && m_isDeleteAlert && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return handleKey(key);
    }
    if (watched == ui->tableView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)
            return handleKey(key->key());
    }
    return QWidget::eventFilter(watched, event);
}

void RecordFileWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    WindowMenuEntries::shared().addWindowsItem(this, windowTitle());
    refreshFilesExist();
}

void RecordFileWindow::closeEvent(QCloseEvent* event)
{
    hide();
    if (m_disapperHandle)
        m_disapperHandle(this);
    WindowMenuEntries::shared().removeWindowsItem(this);
    event->accept();
}

} // namespace app
