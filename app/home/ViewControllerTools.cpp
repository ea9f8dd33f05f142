// The home controller's entries into the editor and the converter.

#include "app/home/ViewController.h"

#include "app/audio/AutoAudioCenter.h"
#include "app/base/SNAnalytics.h"
#include "app/converter/ConvertWindow.h"
#include "app/editor/EditWindow.h"
#include "app/editor/EditWindowProcessWindow.h"
#include "app/editor/EditorNotices.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/VideoOpenDialog.h"
#include "app/ui/WindowLevel.h"
#include "app/ui/WindowPresentation.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVConvertManager.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"
#include "engine/model/QVVideoGeneral.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"

#include <QFileInfo>

namespace app {

namespace {

// The delay after the chooser's sheet and before the lost-media alert.
constexpr double kAfterSheetDelay = 0.3;
// The loading window starts its work once it is on the screen.
constexpr double kProcessStartDelay = 0.3;
constexpr QSize kProcessWindowSize(400, 106);

QStringList editorExtensions()
{
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::deafultManager();
    return catalogue.supportVideoExtensions() + catalogue.supportAudioExtensions();
}

bool fileExists(const engine::QVSourcePtr& source)
{
    return source && QFileInfo::exists(source->filePath());
}

} // namespace

void ViewController::editAction()
{
    hiddenSubViews();
    platform::Dispatch::global()->async([] {
        if (SNAnalytics::isNewUserForCurrentVersion() && !SNAnalyticsEdit::didFinishedRecord())
            SNAnalytics::trackEvent(QStringLiteral("HP_Edit"));
        SNAnalytics::trackEvent(QStringLiteral("Edit"), {{QStringLiteral("Status"), QStringLiteral("Enter")}});
    });
    if (EditWindow* editor = EditWindow::currentWindow())
        editor->bringForward();
    else
        openEditWindow();
}

void ViewController::openEditWindow()
{
    if (m_editFileDialog)
        m_editFileDialog->close();
    const bool homeMiniaturized = m_homeWindow && m_homeWindow->isMinimized();
    QFileDialog* dialog = makeVideoOpenDialog(homeMiniaturized ? nullptr : m_homeWindow.data(), editorExtensions());
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(homeMiniaturized ? Qt::ApplicationModal : Qt::WindowModal);
    m_editFileDialog = dialog;
    const QPointer<ViewController> self(this);
    const auto restoreHome = [self] {
        if (self)
            WindowPresentation::deminiaturize(self->m_homeWindow);
    };
    connect(dialog, &QFileDialog::rejected, this, restoreHome);
    connect(dialog, &QFileDialog::fileSelected, this, [self, homeMiniaturized](const QString& path) {
        const auto open = [self, path, homeMiniaturized] {
            if (!self)
                return;
            if (self->m_homeWindow)
                self->m_homeWindow->showMinimized();
            self->routeAudioForPlayback();
            // A modal chooser hands every file over as a movie.
            if (homeMiniaturized) {
                EditWindow* editor = EditWindow::window();
                const QPointer<EditWindow> guard(editor);
                editor->setVideoPath(path);
                if (guard && guard->hasVideoPath())
                    guard->bringForward();
            } else if (engine::QVVideoGeneral::isSupportMetal()) {
                self->showProcessWindow(QUrl::fromLocalFile(path));
            } else {
                self->showEditWindow(QUrl::fromLocalFile(path));
            }
        };
        if (homeMiniaturized)
            open();
        else
            platform::Dispatch::after(kAfterSheetDelay, open);
    });
    dialog->open();
}

void ViewController::showProcessWindow(const QUrl& url)
{
    m_selectFileURL = url;
    dropProcessWindow();
    EditWindowProcessWindow* window = EditWindowProcessWindow::window();
    m_processWindow = window;
    window->resize(kProcessWindowSize);
    window->show();
    centerWindow(window);
    // The loader ends on its own queue, and the window's user may close it:
    // both come back to the main queue before the windows change.
    const QPointer<ViewController> self(this);
    window->setDismissBlock([self, url] {
        platform::Dispatch::async([self, url] {
            if (!self)
                return;
            self->dropProcessWindow();
            self->showEditWindow(url.isEmpty() ? self->m_selectFileURL : url);
        });
    });
    window->setCloseBlock([self] {
        platform::Dispatch::async([self] {
            if (!self)
                return;
            self->dropProcessWindow();
            WindowPresentation::deminiaturize(self->m_homeWindow);
        });
    });
    const QPointer<EditWindowProcessWindow> started(window);
    platform::Dispatch::after(kProcessStartDelay, [started] {
        if (started)
            started->startProcess();
    });
}

void ViewController::dropProcessWindow()
{
    if (!m_processWindow)
        return;
    m_processWindow->hide();
    m_processWindow->deleteLater();
    m_processWindow = nullptr;
}

void ViewController::showEditWindow(const QUrl& url)
{
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
    const QPointer<EditWindow> editor = EditWindow::window();
    const QString extension = QFileInfo(url.path()).suffix();
    if (engine::QVConvertManager::deafultManager().supportAudioExtensions().contains(extension))
        editor->setAudioPath(path);
    else
        editor->setVideoPath(path);
    if (!editor || (!editor->hasVideoPath() && editor->audioPath().isNull()))
        return;
    setWindowLevel(editor, kNormalWindowLevel);
    editor->bringForward();
}

void ViewController::openProjectFromStatusItem(const QString& path)
{
    const QPointer<ViewController> self(this);
    EditWindow::finishedCurrentEditForProject(path, [self, path](bool finished) {
        if (!self || !finished)
            return;
        const engine::QVProjectPtr project = engine::QVProject::projectWithFilePath(path, false);
        const bool mediaThere =
            project && ((!project->assetClips().isEmpty() && fileExists(project->assetClips().first())) ||
                        (!project->annotations().isEmpty() && fileExists(project->annotations().first())));
        if (mediaThere) {
            EditWindow::windowWithProjectAtPath(path);
            return;
        }
        platform::Dispatch::after(kAfterSheetDelay, [path] {
            FileNotFoundWindow* alert = FileNotFoundWindow::window();
            alert->updateInfoDict({{kAlertWindowTitleKey, platform::localized("Note")},
                                   {kAlertWindowSubTitleKey, platform::localized("Video file lost, delete this file?")},
                                   {kAlertWindowCancelBtnKey, platform::localized("NO")},
                                   {kAlertWindowConfirmBtnKey, platform::localized("YES")}});
            alert->setOperationHandle([path](FileNotFoundWindow* window, qint64 code) {
                if (code == FileNotFoundWindow::ConfirmCode) {
                    engine::QVProjectManager::defaultManager().deleteProjectWithPath(path);
                    platform::NotificationCenter::defaultCenter().postNotificationName(
                        EditorNotices::kProjectUpdateNotification);
                }
                setWindowLevel(window, kNormalWindowLevel);
                window->hide();
                WindowPresentation::closeAndRelease(window);
            });
            setWindowLevel(alert, kMainMenuWindowLevel);
            alert->show();
            alert->raise();
        });
    });
}

void ViewController::routeAudioForPlayback()
{
    m_needResetAudioConfig = false;
    AutoAudioCenter& center = AutoAudioCenter::defaultCenter();
    if (center.hasVidlarkDriver())
        center.configOutputAudio(center.vidlarkPlugDevice());
    else
        center.resetAudioConfig();
}

void ViewController::convertAction()
{
    platform::Dispatch::global()->async([] {
        if (SNAnalytics::isNewUserForCurrentVersion())
            SNAnalytics::trackEvent(QStringLiteral("Convert"));
        SNAnalytics::trackEvent(QStringLiteral("Convert"), {{QStringLiteral("Status"), QStringLiteral("Enter")}});
    });
    openConvertWindow();
}

void ViewController::openConvertWindow()
{
    ConvertWindow* converter = ConvertWindow::window();
    if (ConvertWindow::hasConvertTask() || converter->isVisible()) {
        if (!converter->isVisible()) {
            if (m_homeWindow)
                m_homeWindow->showMinimized();
            converter->setIsVisible(true);
        }
        routeAudioForPlayback();
        WindowPresentation::deminiaturize(converter);
        converter->raise();
        converter->activateWindow();
        return;
    }
    if (m_convertFileDialog)
        m_convertFileDialog->close();
    const bool homeMiniaturized = m_homeWindow && m_homeWindow->isMinimized();
    QFileDialog* dialog = makeVideoOpenDialog(homeMiniaturized ? nullptr : m_homeWindow.data(),
                                              engine::QVConvertManager::deafultManager().supportVideoExtensions());
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setLabelText(QFileDialog::FileName, platform::localized("Tap Shift to choose more files"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(homeMiniaturized ? Qt::ApplicationModal : Qt::WindowModal);
    m_convertFileDialog = dialog;
    const QPointer<ViewController> self(this);
    connect(dialog, &QFileDialog::rejected, this, [self] {
        if (self)
            WindowPresentation::deminiaturize(self->m_homeWindow);
    });
    connect(dialog, &QFileDialog::filesSelected, this, [self, homeMiniaturized](const QStringList& paths) {
        const auto open = [self, paths] {
            if (!self)
                return;
            if (self->m_homeWindow)
                self->m_homeWindow->showMinimized();
            self->routeAudioForPlayback();
            ConvertWindow* window = ConvertWindow::window();
            window->setIsVisible(true);
            window->raise();
            window->activateWindow();
            for (const QString& path : paths)
                window->addConvertTaskWithFilePath(path);
        };
        if (homeMiniaturized)
            open();
        else
            platform::Dispatch::after(kAfterSheetDelay, open);
    });
    dialog->open();
}

} // namespace app
