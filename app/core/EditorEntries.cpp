#include "app/core/EditorEntries.h"

#include "app/core/EditorMenuBar.h"
#include "app/core/MainMenu.h"
#include "app/editor/EditWindow.h"
#include "app/editor/EditorHandOffs.h"
#include "app/home/TutorialPlayView.h"
#include "app/library/ExportProgressPanel.h"
#include "app/library/PlayerHandOffs.h"
#include "app/library/RecordFileManager.h"
#include "platform/foundation/Dispatch.h"

#include <QAction>
#include <QPointer>

namespace app {

namespace {

// The recordings library's progress panel behind the editor's GIF export.
class LibraryProgressPanel : public EditorHandOffs::ProgressPanel
{
public:
    void setTitleString(const QString& title) override { m_panel->setTitleString(title); }
    void setProgress(float progress) override { m_panel->setProgress(progress); }
    void beginSheet(QWidget* window) override { m_panel->beginSheetForJob(window); }
    void endSheet() override { m_panel->endSheet(); }

private:
    std::unique_ptr<ExportProgressPanel> m_panel = ExportProgressPanel::panel();
};

} // namespace

void EditorEntries::install(MainMenu& menu)
{
    const QPointer<QAction> save = menu.saveMenuItem;
    const QPointer<QAction> fileList = menu.filelistMenuItem;
    const QPointer<QAction> exportItem = menu.exportMenuItem;
    EditorHandOffs::shared().setMenuItemEnabled = [save, fileList, exportItem](EditorHandOffs::MenuItem item,
                                                                               bool enabled) {
        const QPointer<QAction>& action = item == EditorHandOffs::MenuItem::Save       ? save
                                          : item == EditorHandOffs::MenuItem::FileList ? fileList
                                                                                       : exportItem;
        if (action)
            action->setEnabled(enabled);
    };
    EditorHandOffs::shared().installMenuBar = [&menu](EditWindow& editor) { EditorMenuBar::install(menu, editor); };
    EditorHandOffs::shared().tutorialDidPlay = [] { return TutorialPlayView::didPlay(); };
    EditorHandOffs::shared().setTutorialDidPlay = [](bool didPlay) { TutorialPlayView::setDidPlay(didPlay); };
    EditorHandOffs::shared().showTutorial = [](const QUrl& movie) -> EditorHandOffs::TutorialStart {
        const QPointer<TutorialPlayView> tutorial = TutorialPlayView::windowWithFile(movie);
        tutorial->setVisible(true);
        tutorial->coverShow(true);
        tutorial->raise();
        return [tutorial] {
            if (tutorial)
                tutorial->autoPlay();
        };
    };
    EditorHandOffs::shared().addFileWithPath = [](const QString& path) {
        RecordFileManager::manager().addFileWithPath(path);
    };
    EditorHandOffs::shared().progressPanel = []() -> std::unique_ptr<EditorHandOffs::ProgressPanel> {
        return std::make_unique<LibraryProgressPanel>();
    };
    PlayerHandOffs& players = PlayerHandOffs::shared();
    players.finishedCurrentEdit = [](std::function<void(bool)> block) {
        EditWindow::finishedCurrentEditWithBlock(std::move(block));
    };
    players.openInEditor = [](const QString& videoPath, const QString& audioPath) {
        return openMovie(videoPath, audioPath);
    };
}

bool EditorEntries::openMovie(const QString& videoPath, const QString& audioPath)
{
    const QPointer<EditWindow> editor = EditWindow::window();
    editor->setVideoPath(videoPath);
    if (!editor || !editor->hasVideoPath())
        return false;
    if (!audioPath.isEmpty())
        editor->setAudioPath(audioPath);
    editor->bringForward();
    return true;
}

void EditorEntries::openMovieWhenEditorIsFree(const QString& videoPath)
{
    EditWindow::finishedCurrentEditWithBlock([videoPath](bool) {
        platform::Dispatch::after(kOpenDelay, [videoPath] { openMovie(videoPath); });
    });
}

} // namespace app
