#include "app/core/LiveNeighbours.h"

#include "app/audio/AutoAudioCenter.h"
#include "app/converter/ConvertDataManager.h"
#include "app/converter/ConvertTask.h"
#include "app/core/ConverterEntries.h"
#include "app/core/EditorEntries.h"
#include "app/core/Logging.h"
#include "app/editor/EditWindow.h"
#include "app/editor/ScreenExportManager.h"
#include "app/home/GeneralSettingWindow.h"
#include "app/home/MainWindow.h"
#include "app/home/SNStatusBar.h"
#include "app/home/ViewController.h"
#include "app/library/RecordFileManager.h"
#include "app/library/RecordFileWindow.h"
#include "app/library/VideoDocument.h"
#include "app/recorders/SystemAlertWindow.h"
#include "app/settings/GeneralSettings.h"
#include "platform/foundation/Dispatch.h"
#include "platform/services/Telemetry.h"
#include "platform/ui/SingleInstanceChannel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMenuBar>
#include <QPointer>

namespace app {

namespace {

// The one list window, with the player it opens files in; the home window
// steps aside for a player, as it does for a recorder.
void showRecordFileWindow(int recodeType, std::function<void()> closed, QPointer<QWidget> home)
{
    RecordFileWindow* window = RecordFileWindow::window();
    window->setPlayerOpener([home](const QString& path) {
        const bool opened = RecordFileWindow::openInPlayer(path);
        if (opened && home)
            home->showMinimized();
        return opened;
    });
    window->setEditorOpener(&EditorEntries::openMovieWhenEditorIsFree);
    window->setConverterOpener([](const QString& path, const QString& formatType) {
        ConverterEntries::convertFile(path, formatType);
    });
    window->setRecodeType(recodeType);
    window->setDisapperHandle([closed = std::move(closed)](RecordFileWindow*) {
        if (closed)
            closed();
    });
    window->show();
    window->raise();
    window->activateWindow();
    window->scrollToTop();
}

// Ends the editors one at a time: each one's prompt waits for the answer to
// the one before.
void finishNextEditForQuit(const std::shared_ptr<QList<QPointer<EditWindow>>>& waiting,
                           std::function<void()> done)
{
    while (!waiting->isEmpty()) {
        const QPointer<EditWindow> editor = waiting->takeFirst();
        if (!editor)
            continue;
        editor->finishedEditForQuit([waiting, done] { finishNextEditForQuit(waiting, done); });
        return;
    }
    done();
}

} // namespace

LiveNeighbours::LiveNeighbours(platform::SingleInstanceChannel& channel) : m_channel(channel) {}

LiveNeighbours::~LiveNeighbours() = default;

void LiveNeighbours::becomeServicesProvider(ServiceHandlers handlers)
{
    QObject::connect(&m_channel, &platform::SingleInstanceChannel::requestReceived, &m_context,
                     [handlers](const platform::ServiceRequest& request) {
                         if (request.isReopen())
                             handlers.reopen();
                         else
                             handlers.service(request.url, request.userData);
                     });
}

void LiveNeighbours::setUserNotificationHandler(
    std::function<void(const platform::UserNotification&, int)> handler)
{
    QObject::connect(&platform::UserNotificationCenter::defaultUserNotificationCenter(),
                     &platform::UserNotificationCenter::didActivateNotification, &m_context, handler);
}

void LiveNeighbours::startTelemetry()
{
    platform::Telemetry::shared().start(platform::Telemetry::Crashes | platform::Telemetry::Analytics);
}

void LiveNeighbours::createExportPresetManager()
{
    ScreenExportManager::manager();
}

AppNeighbours::Home LiveNeighbours::loadHome()
{
    // The recorder windows report to the status item and open the
    // preferences through these two.
    SNStatusBar::statusBar();
    GeneralSettingWindow::install();
    auto viewController = std::make_unique<ViewController>();
    viewController->setFolderOpener(
        [](const QString& folder) { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
    auto window = std::make_unique<MainWindow>();
    viewController->setFilelistOpener(
        [home = QPointer<QWidget>(window.get())](int recodeType, std::function<void()> closed) {
            showRecordFileWindow(recodeType, std::move(closed), home);
        });
    window->setCentralWidget(viewController->view());
    viewController->setHomeWindow(window.get());
    window->recordPopoverTouchBar().setDelegate(viewController.get());
    // The main menu's bar reaches the window once launching has placed it.
    const QPointer<ViewController> controller = viewController.get();
    const QPointer<MainWindow> home = window.get();
    platform::Dispatch::async([controller, home] {
        if (controller && home)
            controller->setMainMenuBar(qobject_cast<QMenuBar*>(home->menuWidget()));
    });
    return Home{std::move(viewController), std::move(window)};
}

void LiveNeighbours::registerRecording(const QString& path)
{
    if (!RecordFileManager::manager().addFileWithPath(path))
        qCInfo(lcCore) << "no recording to list at" << path;
}

bool LiveNeighbours::hasVidlarkDriver()
{
    return AutoAudioCenter::defaultCenter().hasVidlarkDriver();
}

void LiveNeighbours::configAudioForVidlarkDriver()
{
    AutoAudioCenter& center = AutoAudioCenter::defaultCenter();
    center.configOutputAudio(center.vidlarkPlugDevice());
    center.configInputTJAudio(center.defaultInputDevice());
}

void LiveNeighbours::configAudioFromPreferences()
{
    AutoAudioCenter& center = AutoAudioCenter::defaultCenter();
    GeneralSettings& settings = GeneralSettings::defaults();
    center.configInputAudio(settings.inputDevice());
    center.configOutputAudio(settings.outputDevice());
}

void LiveNeighbours::resetAudioConfig()
{
    AutoAudioCenter::defaultCenter().resetAudioConfig();
}

void LiveNeighbours::finishedEditsForQuit(std::function<void()> done)
{
    auto waiting = std::make_shared<QList<QPointer<EditWindow>>>();
    for (EditWindow* editor : EditWindow::openWindows())
        waiting->append(editor);
    finishNextEditForQuit(waiting, std::move(done));
}

void LiveNeighbours::endEventLoop()
{
    QCoreApplication::exit(0);
}

void LiveNeighbours::setCanPopWindow(bool canPop)
{
    SystemAlertWindow::setCanPopWindow(canPop);
}

void LiveNeighbours::startUpdater(platform::Updater::Handler updateFound)
{
    platform::Updater& updater = platform::Updater::sharedUpdater();
    updater.setUpdateFoundHandler(std::move(updateFound));
    updater.setSendsSystemProfile(true);
    updater.setAutomaticallyChecksForUpdates(true);
}

bool LiveNeighbours::converterSupportsMetal()
{
    return ConvertTask::supportMetal();
}

bool LiveNeighbours::isConverting()
{
    return ConvertDataManager::defaultManager().isConverting();
}

void LiveNeighbours::finishedCurrentEditWithBlock(std::function<void(bool)> block)
{
    EditWindow::finishedCurrentEditWithBlock(std::move(block));
}

void LiveNeighbours::openInEditor(const QString& path)
{
    EditorEntries::openMovie(path);
}

void LiveNeighbours::openInConverter(const QString& path)
{
    ConverterEntries::convertFile(path);
}

void LiveNeighbours::openDocument(const QString& path)
{
    VideoDocument::readFromURL(QUrl::fromLocalFile(path));
}

void LiveNeighbours::deliverNotification(const platform::UserNotification& notification)
{
    platform::UserNotificationCenter::defaultUserNotificationCenter().deliverNotification(notification);
}

void LiveNeighbours::removeDeliveredNotification(const QString& identifier)
{
    platform::UserNotificationCenter::defaultUserNotificationCenter().removeDeliveredNotification(identifier);
}

void LiveNeighbours::openURL(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

} // namespace app
