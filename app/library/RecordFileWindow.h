#pragma once

#include "app/library/RecordFileCell.h"
#include "app/library/RecordFileManager.h"
#include "app/library/RecordFileMenuItems.h"
#include "app/library/RecordListRules.h"
#include "app/ui/FileRightMenuView.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QMenu;
class QTableWidget;
namespace Ui {
class RecordFileWindow;
}

namespace app {

class ExportProgressPanel;
class FileListHeaderView;
class FileNotFoundWindow;

// The "File List" window: every recording the store keeps, newest first,
// one row each, with the header bar's buttons and the keys to play, rename
// and delete them.
//
// Files change behind the program's back, so the window reads whether each
// listed file exists when it shows and again before every action; a row
// whose file is gone stays, dimmed, and acting on it shows the missing-file
// sheet and changes nothing, except that deleting it drops the row once the
// sheet is answered.
//
// A right click opens the context menu of every list action; the header's
// share button opens the share menu (mail, the video sites). Both are built
// afresh from the selection each time (see RecordFileMenuItems) and every
// entry, like the header buttons and keys, ends in fileRightMenuView().
//
// Files play through openInPlayer unless another player opener is set; the
// editor and the converter are reached through hand-offs the program sets
// (without one the request does nothing); files are shown in the file manager,
// web pages in the browser and mail composed by the desktop unless tests
// set their own. One window serves the program (window()); tests make their
// own. Main thread only.
class RecordFileWindow : public QWidget, public RecordFileCellDelegate, public FileRightMenuViewDelegate
{
    Q_OBJECT

public:
    // The list actions the header and keys use (all codes: FileMenuAction).
    enum FileMenuActions {
        PlayAction = FileMenuPlay,
        DeleteAction = FileMenuDelete,
        EditAction = FileMenuEdit,
        ShowInFinderAction = FileMenuShowInFinder,
    };
    // Opens the file in a player; false when no player opened.
    using PlayerOpener = std::function<bool(const QString& path)>;
    // Opens the file in the editor once the editor has given way.
    using EditorOpener = std::function<void(const QString& path)>;
    using FolderRevealer = std::function<void(const QString& folder)>;
    // Shows the files selected in the file manager.
    using FileRevealer = std::function<void(const QStringList& paths)>;
    using URLOpener = std::function<void(const QUrl& url)>;
    // Passes the files on by e-mail; false when that could not start.
    using MailComposer = std::function<bool(const QList<QUrl>& files)>;
    // Queues a conversion of the file; an empty format takes the
    // converter's own output settings.
    using ConverterOpener = std::function<void(const QString& path, const QString& formatType)>;
    using DisapperHandle = std::function<void(RecordFileWindow*)>;

    static inline const QString kProjectUpdateNotification = QStringLiteral("kProjectUpdateNotification");
    // How long a second request to play or to edit is ignored.
    static constexpr double kBusySeconds = 1.0;

    // The program's window, made on the first call.
    static RecordFileWindow* window();
    // The player every opener uses: the fitting player window, shown and
    // playing; false when the file takes none.
    static bool openInPlayer(const QString& path);

    explicit RecordFileWindow(QWidget* parent = nullptr);
    ~RecordFileWindow() override;

    int recodeType() const { return m_recodeType; }
    void setRecodeType(int type) { m_recodeType = type; }
    void setDisapperHandle(DisapperHandle handle) { m_disapperHandle = std::move(handle); }
    void setPlayerOpener(PlayerOpener opener) { m_playerOpener = std::move(opener); }
    void setEditorOpener(EditorOpener opener) { m_editorOpener = std::move(opener); }
    void setFolderRevealer(FolderRevealer revealer) { m_folderRevealer = std::move(revealer); }
    void setFileRevealer(FileRevealer revealer) { m_fileRevealer = std::move(revealer); }
    void setURLOpener(URLOpener opener) { m_urlOpener = std::move(opener); }
    void setMailComposer(MailComposer composer) { m_mailComposer = std::move(composer); }
    void setConverterOpener(ConverterOpener opener) { m_converterOpener = std::move(opener); }

    // Rebuilds the rows from the store and selects the newest entry.
    void reloadData();
    // Selects row 0 alone and scrolls to it.
    void scrollToTop();

    RecordFileList selectedFilesArr() const { return m_selectedFilesArr; }
    // Stores the selection and derives its kind and the header buttons.
    void setSelectedFilesArr(const RecordFileList& files);
    RecordSelectionKind selectFileType() const { return m_selectFileType; }
    // The picture size of the last single video selected.
    QSizeF videoSize() const { return m_videoSize; }

    // Opens the file in a player, unless one opened less than a second ago;
    // true when a player opened.
    bool playFileWithPath(const QString& path);
    void editFileWithPath(const QString& path);
    // Tells the user the selected file is gone; `afterAnswer` runs once the
    // sheet is answered, either way.
    void showFileNotFoundWindow(std::function<void()> afterAnswer = {});
    // Starts renaming the selected row (Return).
    void clickKeyWordEditName();
    void cancelSelectAllRow();
    // Runs a list action on the selection, as the header and keys do.
    void fileRightMenuViewDidClick(int code);
    // A menu entry's action (null `view` for the header and keys). Closes
    // the open menu first; the file actions show the missing-file sheet
    // instead when the recording is gone.
    void fileRightMenuView(FileRightMenuView* view, quint64 didClick) override;

    // The context menu for the selection, popped up at `screenPoint`.
    void showFileRightMenuFromPoint(const QPoint& screenPoint);
    // The share menu, under the header's share button.
    void showShareView();
    // Rebuilds the share menu's list of video sites.
    void showUploadListView();
    // Closes whichever menu is open.
    void closeFileRightMenu();
    // The menu last built (context or share menu) and the site list.
    QMenu* fileRightMenu() const;
    QMenu* fileRightSubMenu() const;

    void emailAction();
    void messageAction();
    void airDropAction();
    // Hands the first selected recording to the converter.
    void convertFileWithFilePath(const QString& path, const QString& formatType);
    // Asks where to save the first selected recording re-encoded at medium
    // (FileMenuMediumQuality) or low quality, and makes that file behind the
    // progress sheet; a file made joins the list and is shown in the file
    // manager, a failure says so.
    void zipVideoWithType(unsigned type);
    // The name the compression's panel suggests: "clip_LowQuality.mov".
    static QString compressedFileName(const QString& fileName, unsigned type);
    // Asks where to save the first selected recording as a GIF, with the
    // GIF options, and makes it; nothing for a recording shorter than a
    // second.
    void exportGIFAction();
    // Makes the GIF at `gifPath` from the first selected recording, with
    // the progress sheet on the window; a written GIF joins the list and is
    // shown in the file manager, then `block` runs. A failure says so.
    void processWithGIFUrl(const QString& gifPath, unsigned fps, const QSizeF& exportSize,
                           std::function<void()> block = {});
    // The progress sheet of a GIF or a compression being made, else null.
    ExportProgressPanel* progressPanel() const;
    // The save-as, compression or GIF panel while it shows, else null.
    QFileDialog* savePanel() const;
    // Reads again whether each listed file exists and dims the rows of
    // those that are gone.
    void refreshFilesExist();

    bool isDeleteAlert() const { return m_isDeleteAlert; }
    bool isCompressing() const { return m_isCompressing; }
    void setIsCompressing(bool compressing) { m_isCompressing = compressing; }
    static bool isCurrentLanguageFrench();

    FileListHeaderView* listHeaderView() const { return m_listHeaderView; }
    QTableWidget* tableView() const;
    RecordFileCell* cellAtRow(int row) const;
    // The sheet on the window (missing file or delete confirmation), if any.
    FileNotFoundWindow* shownAlert() const;

    // Row hand-offs.
    bool recordFileCellShouldBeginEditName(RecordFileCell* cell) override;
    void recordFileCellDidUpdateFileName(RecordFileCell* cell, std::optional<int> errorCode) override;
    void recordFileCellDidRightMouseDown(RecordFileCell* cell, QPoint screenPoint) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tableViewSelectionDidChange();
    void processSelection();
    void tableViewDoubleClicked();
    bool handleKey(int key);
    void layoutColumns();
    bool selectedFileExists();
    void deleteFlow();
    void askToDeleteFiles(const QStringList& paths);
    // After rows went: nothing is selected and the header has nothing to act on.
    void clearSelectionAfterRemoval();
    void saveAsFlow();
    void showInFinderFlow();
    void showAlert(FileNotFoundWindow* alert);
    // Shows the files in the file manager.
    void revealFiles(const QStringList& paths) const;
    void compressToPath(const QString& source, const QString& target, unsigned type);
    void compressionFinished(const QString& target, const std::optional<platform::Error>& error);
    RecordMenuSelection menuSelection() const;
    QList<QUrl> sharedFileURLs() const;

    std::unique_ptr<Ui::RecordFileWindow> ui;
    FileListHeaderView* m_listHeaderView = nullptr;
    RecordFileList m_selectedFilesArr;
    RecordSelectionKind m_selectFileType = SelectNothing;
    QSizeF m_videoSize;
    int m_recodeType = 0;
    bool m_isDeleteAlert = false;
    bool m_isCompressing = false;
    bool m_selectionPending = false;
    DisapperHandle m_disapperHandle;
    PlayerOpener m_playerOpener = &RecordFileWindow::openInPlayer;
    EditorOpener m_editorOpener;
    FolderRevealer m_folderRevealer;
    FileRevealer m_fileRevealer;
    URLOpener m_urlOpener;
    MailComposer m_mailComposer;
    ConverterOpener m_converterOpener;
    QPointer<QMenu> m_fileRightMenu;
    QPointer<QMenu> m_fileRightSubMenu;
    QPointer<QFileDialog> m_savePanel;
    std::unique_ptr<ExportProgressPanel> m_compressPanel;
    QPointer<FileNotFoundWindow> m_alert;
    platform::ObserverToken m_updateObserver;
};

} // namespace app
