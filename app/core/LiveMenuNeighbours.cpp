#include "app/core/LiveMenuNeighbours.h"

#include "app/converter/ConvertWindow.h"
#include "app/core/AppDelegate.h"
#include "app/core/ConverterEntries.h"
#include "app/core/LiveQuickGifNeighbours.h"
#include "app/core/QuickGifConversion.h"
#include "app/ui/VideoOpenDialog.h"
#include "app/editor/EditWindow.h"
#include "app/home/GeneralSettingWindow.h"
#include "app/home/RateWindow.h"
#include "app/home/SNStatusBar.h"
#include "app/home/ViewController.h"
#include "app/library/PlayWindow.h"
#include "app/library/PlayerOpener.h"
#include "app/library/PlayerWindowBase.h"
#include "app/recorders/VSAccessableGuideModel.h"
#include "app/recorders/VSAccessableGuideWindow.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/WindowLevel.h"
#include "engine/model/QVConvertManager.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVSource.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QScreen>

namespace app {

namespace {

// Runs an open panel that deletes itself and hands on the chosen file.
void runOpenDialog(QFileDialog* dialog, Qt::WindowModality modality, std::function<void(const QString&)> done)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(modality);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done](const QString& path) { done(path); });
    dialog->open();
}

ViewController* viewController()
{
    AppDelegate* delegate = AppDelegate::sharedDelegate();
    return delegate ? delegate->viewController() : nullptr;
}

QWidget* homeWindow()
{
    AppDelegate* delegate = AppDelegate::sharedDelegate();
    return delegate ? delegate->window() : nullptr;
}

} // namespace

void LiveMenuNeighbours::setProjectDirectory(const QString& path)
{
    engine::QVProjectManager::defaultManager().setProjectDirectory(path);
}

QStringList LiveMenuNeighbours::projectPaths()
{
    return engine::QVProjectManager::defaultManager().projectPaths();
}

bool LiveMenuNeighbours::deleteProjectWithPath(const QString& path)
{
    return engine::QVProjectManager::defaultManager().deleteProjectWithPath(path);
}

QString LiveMenuNeighbours::currentProjectPath()
{
    const engine::QVProjectPtr project = engine::QVProjectManager::defaultManager().currentProject();
    return project ? project->projectPath() : QString();
}

QStringList LiveMenuNeighbours::projectMediaFiles(const QString& path)
{
    const engine::QVProjectPtr project = engine::QVProject::projectWithFilePath(path, false);
    QStringList files;
    if (!project)
        return files;
    if (!project->assetClips().isEmpty() && project->assetClips().first())
        files << project->assetClips().first()->filePath();
    if (!project->annotations().isEmpty() && project->annotations().first())
        files << project->annotations().first()->filePath();
    return files;
}

bool LiveMenuNeighbours::editorExists()
{
    return EditWindow::currentWindow() != nullptr;
}

void LiveMenuNeighbours::showEditor()
{
    if (EditWindow* editor = EditWindow::currentWindow())
        editor->bringForward();
}

void LiveMenuNeighbours::finishedCurrentEditForProject(const QString& path, std::function<void(bool)> block)
{
    EditWindow::finishedCurrentEditForProject(path, std::move(block));
}

void LiveMenuNeighbours::openProjectInEditor(const QString& path)
{
    EditWindow::windowWithProjectAtPath(path);
}

void LiveMenuNeighbours::closeEditorProject()
{
    if (EditWindow* editor = EditWindow::currentWindow())
        editor->closeProject();
}

void LiveMenuNeighbours::saveEditorProject()
{
    if (EditWindow* editor = EditWindow::currentWindow())
        editor->file_saveAction();
}

void LiveMenuNeighbours::exportEditorProject()
{
    if (EditWindow* editor = EditWindow::currentWindow())
        editor->file_exportAs();
}

QStringList LiveMenuNeighbours::cacheFiles()
{
    return PlayWindow::cacheFiles();
}

void LiveMenuNeighbours::saveCacheFile(const QString& path)
{
    PlayWindow::saveCacheFile(path);
}

void LiveMenuNeighbours::removeOpenRecentedList()
{
    PlayWindow::removeOpenRecentedList();
}

std::optional<bool> LiveMenuNeighbours::openPlayer(const QString& path)
{
    const PlayerKind kind = playerKindForFile(path);
    if (kind == PlayerKind::None)
        return std::nullopt;
    PlayerWindowBase* window = playerWindowWithFile(path, kind);
    if (!window)
        return false;
    presentPlayer(window);
    // A window shows only when its file loaded: a damaged one stays hidden
    // behind its alert and is not recorded as played.
    return window->isVisible();
}

void LiveMenuNeighbours::setStatusProjects(const QStringList& paths)
{
    SNStatusBar::statusBar()->setProjects(paths);
}

void LiveMenuNeighbours::setStatusFiles(const QStringList& paths)
{
    SNStatusBar::statusBar()->setFiles(paths);
}

void LiveMenuNeighbours::setStatusMenuActions(StatusMenuActions actions)
{
    SNStatusBar::statusBar()->setMenuActions(std::move(actions));
}

int LiveMenuNeighbours::statusRecordType()
{
    const ViewController* controller = viewController();
    return controller ? controller->recodeType() : 0;
}

bool LiveMenuNeighbours::screenPausing()
{
    return SNStatusBar::statusBar()->isScreenPausing();
}

bool LiveMenuNeighbours::pauseControlEnabled()
{
    const SNStatusBar* statusBar = SNStatusBar::statusBar();
    return statusBar->isScreenRecording() && statusBar->isEnabled();
}

// The menus' pause and stop are the status item's own buttons: the stop
// disables both until the recorder enables them again.
void LiveMenuNeighbours::pauseScreenRecording()
{
    SNStatusBar::statusBar()->screenPauseAction();
}

void LiveMenuNeighbours::stopScreenRecording()
{
    SNStatusBar* statusBar = SNStatusBar::statusBar();
    statusBar->stopRecordAction(statusBar->mainItemButton());
}

void LiveMenuNeighbours::screenRecord()
{
    if (ViewController* controller = viewController())
        controller->screenRecord();
}

void LiveMenuNeighbours::cameraRecord()
{
    if (ViewController* controller = viewController())
        controller->cameraRecod();
}

void LiveMenuNeighbours::audioRecord()
{
    if (ViewController* controller = viewController())
        controller->audioRecord();
}

void LiveMenuNeighbours::iOSRecord()
{
    if (ViewController* controller = viewController())
        controller->iOSRecod();
}

void LiveMenuNeighbours::openEditWindow()
{
    if (ViewController* controller = viewController())
        controller->openEditWindow();
}

void LiveMenuNeighbours::openConvertWindow()
{
    if (ViewController* controller = viewController())
        controller->openConvertWindow();
}

void LiveMenuNeighbours::openFilelistWindowWithRecodeType(int recodeType)
{
    if (ViewController* controller = viewController())
        controller->openFilelistWindowWithRecodeType(recodeType);
}

void LiveMenuNeighbours::showConverter()
{
    ConverterEntries::showConverter();
}

void LiveMenuNeighbours::hideConverter()
{
    ConvertWindow::window()->setIsVisible(false);
}

void LiveMenuNeighbours::addConvertTask(const QString& path, const QString& outputFileType)
{
    ConvertWindow::window()->addConvertTaskWithFilePath(path, outputFileType);
}

void LiveMenuNeighbours::showPreferences()
{
    GeneralSettingWindow* window = GeneralSettingWindow::window();
    window->show();
    // A raise alone is not always honoured by the window manager for a
    // window that is already shown; asking for it to become the active
    // window brings it forward as the menu item promises.
    window->raise();
    window->activateWindow();
}

void LiveMenuNeighbours::showHelp()
{
    HelpWindow::window()->show();
}

void LiveMenuNeighbours::showRecordingGuide()
{
    // The plain guide from its first page with something to tell, not a
    // step of a recording start.
    VSAccessableGuideWindow::window()->showWithGuide(0, false);
}

void LiveMenuNeighbours::rateDidTap()
{
    RateWindow::window()->setDidTapForCurrentVersion();
}

void LiveMenuNeighbours::rateCancel()
{
    RateWindow::window()->cancelForCurrentVersion();
}

// Missing only while its check fails, as the guide then has its page to
// show: a permission nobody was asked for is no warning.
bool LiveMenuNeighbours::checkAccessable(int kind)
{
    return !VSAccessableGuideModel::isNeeded(VSGuideAccessKindForId(quint64(kind)));
}

void LiveMenuNeighbours::runQuickGifConversion()
{
    QuickGifConversion(std::make_shared<LiveQuickGifNeighbours>()).run();
}

void LiveMenuNeighbours::activateApplication()
{
    QWidget* window = QApplication::activeWindow();
    if (!window)
        window = homeWindow();
    if (window && window->isVisible()) {
        window->raise();
        window->activateWindow();
    }
}

void LiveMenuNeighbours::openURL(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

void LiveMenuNeighbours::chooseVideoFile(QWidget* sheetParent, std::function<void(const QString&)> done)
{
    runOpenDialog(
        makeVideoOpenDialog(sheetParent, engine::QVConvertManager::deafultManager().supportVideoExtensions()),
        sheetParent ? Qt::WindowModal : Qt::ApplicationModal, std::move(done));
}

void LiveMenuNeighbours::choosePlayableFile(std::function<void(const QString&)> done)
{
    runOpenDialog(makePlayableOpenDialog(nullptr, playableFileExtensions()), Qt::ApplicationModal, std::move(done));
}

void LiveMenuNeighbours::showAlert(const QVariantMap& info, std::function<void(qint64)> done)
{
    FileNotFoundWindow* alert = FileNotFoundWindow::window();
    alert->updateInfoDict(info);
    alert->setOperationHandle([done](FileNotFoundWindow* window, qint64 code) {
        setWindowLevel(window, kNormalWindowLevel);
        window->hide();
        window->close();
        done(code);
    });
    setWindowLevel(alert, kMainMenuWindowLevel);
    alert->show();
    if (const QScreen* screen = alert->screen())
        alert->move(screen->availableGeometry().center() - alert->rect().center());
    alert->raise();
    alert->activateWindow();
}

} // namespace app
