#include "app/core/AppDelegate.h"

#include "app/base/SNAnalytics.h"
#include "app/capture/RecordingRecovery.h"
#include "app/capture/XRAccessableTool.h"
#include "app/core/ConverterEntries.h"
#include "app/core/EditorEntries.h"
#include "app/core/Logging.h"
#include "app/core/SysConfigRequest.h"
#include "app/core/WindowMenuSection.h"
#include "app/home/RateWindow.h"
#include "app/home/RecordingMenuItems.h"
#include "app/home/SNStatusBar.h"
#include "app/home/ViewController.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/WindowPresentation.h"
#include "engine/model/QVConvertManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserFolders.h"
#include "platform/ui/ServiceRequest.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace app {

using platform::Dispatch;

namespace {

AppDelegate* g_sharedDelegate = nullptr;

bool isWebAddress(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

bool anyWindowVisible()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](QWidget* w) { return w->isWindow() && w->isVisible(); });
}

} // namespace

// What the delegate shares with its worker and timer blocks, which may run
// after the delegate is gone: the neighbours, the flag that the first device
// check has run, and the delegate itself (read on the main thread only).
struct AppDelegate::Shared
{
    std::shared_ptr<AppNeighbours> neighbours;
    Timings timings;
    std::atomic<bool> didFinishedPlugFeature{false};
    QPointer<AppDelegate> delegate;
};

AppDelegate::AppDelegate(std::shared_ptr<AppNeighbours> neighbours,
                         std::shared_ptr<MenuNeighbours> menuNeighbours, Timings timings)
    : m_shared(std::make_shared<Shared>()), m_menuNeighbours(std::move(menuNeighbours))
{
    m_shared->neighbours = std::move(neighbours);
    m_shared->timings = timings;
    m_shared->delegate = this;
    g_sharedDelegate = this;
}

AppDelegate::~AppDelegate()
{
    if (g_sharedDelegate == this)
        g_sharedDelegate = nullptr;
    // Blocks still scheduled find no delegate; the routing goes back even when
    // the program ends without its termination step.
    m_shared->delegate = nullptr;
    m_shared->neighbours->resetAudioConfig();
    if (m_window)
        m_window->setWindowDelegate(nullptr);
}

AppDelegate* AppDelegate::sharedDelegate()
{
    return g_sharedDelegate;
}

bool AppDelegate::didFinishedPlugFeature() const
{
    return m_shared->didFinishedPlugFeature.load();
}

void AppDelegate::applicationDidFinishLaunching()
{
    AppNeighbours& neighbours = *m_shared->neighbours;
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    // Before anything asks whether this is a new user.
    XRAccessableTool::updateVersionMarker();
    // What instances that ended without quitting left behind; before this
    // instance puts anything of its own there.
    platform::removeAbandonedTemporaryFolders();

    const QPointer<AppDelegate> self = this;
    neighbours.becomeServicesProvider({[self](const QString& url, const QString& userData) {
                                           if (self)
                                               self->editDocumentFromURL(url, userData);
                                       },
                                       [self] {
                                           if (self)
                                               self->applicationShouldHandleReopen(anyWindowVisible());
                                       }});
    neighbours.setUserNotificationHandler([self](const platform::UserNotification& notification, int type) {
        if (self)
            self->didActivateNotification(notification, type);
    });
    defaults.registerDefaults({{kCrashOnExceptionsKey, true}});
    neighbours.createExportPresetManager();
    neighbours.startTelemetry();

    if (!defaults.objectForKey(kSetCanPopWindowKey).isValid())
        recordFirstRun();
    SNAnalytics::startNewUserEvents();

    buildMenus();
    AppNeighbours::Home home = neighbours.loadHome();
    m_viewController = std::move(home.viewController);
    m_window = std::move(home.window);
    if (m_window && m_viewController) {
        m_window->setSubViewsHider([controller = QPointer<ViewController>(m_viewController.get())] {
            if (controller)
                controller->hiddenSubViews();
        });
    }
    installRatePrompt();

    std::weak_ptr<Shared> weakShared = m_shared;
    const auto registerRecording = [weakShared](const QString& path) {
        if (const std::shared_ptr<Shared> shared = weakShared.lock())
            shared->neighbours->registerRecording(path);
    };
    if (m_viewController)
        connect(m_viewController.get(), &ViewController::recordingFinished, this, registerRecording);
    RecordingRecovery::recoverUnfinishedRecordings(registerRecording);

    Dispatch::global()->after(m_shared->timings.sysConfigDelay, [weakShared] {
        if (const std::shared_ptr<Shared> shared = weakShared.lock())
            runSysConfigRequest(shared);
    });

    GeneralSettings::defaults().setUseAutoAudioSetting(true);
    runPlugCheck(weakShared, std::make_shared<int>(0));
    m_shared->didFinishedPlugFeature = true;

    if (m_window) {
        m_window->setMenuBar(m_menu->takeMenuBar());
        SNStatusBar::statusBar()->hostMenuInBar(m_window->menuBar());
    }
    showHomeWindow();
    m_menus->initMenus();
    defaults.registerDefaults({{kCrashOnExceptionsKey, true}});
    configAudioFromCurrentState();
}

void AppDelegate::recordFirstRun()
{
    SNAnalytics::setEnableRecordAnalytics(true);
    SNAnalytics::trackEvent(kNewUserEvent);
    SNAnalytics::setIsNewUser(true);
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool(false, kSetCanPopWindowKey);
    defaults.synchronize();
}

void AppDelegate::installRatePrompt()
{
    RateWindow* prompt = RateWindow::window();
    const QString subject = MenuActions::supportMailSubject(QStringLiteral("Give a suggestion"));
    prompt->setLinks({MenuActions::reviewPageURL(),
                      MenuActions::mailURL(MenuActions::kSupportAddress, subject),
                      [neighbours = m_menuNeighbours](const QUrl& url) { neighbours->openURL(url); }});
    RatePrompt::setRatePrompt(prompt);
}

void AppDelegate::buildMenus()
{
    m_menu = std::make_unique<MainMenu>();
    m_menuActions = std::make_unique<MenuActions>(*m_menu, m_menuNeighbours, [this] { return window(); });
    m_menuActions->connectMenu();
    m_menus = std::make_unique<AppMenus>(*m_menu, m_menuNeighbours, *m_menuActions);
    EditorEntries::install(*m_menu);
    ConverterEntries::install(*m_menu);
    installStatusMenuActions();
    connect(m_menu->action(QStringLiteral("updateApp")), &QAction::triggered, this, &AppDelegate::updateApp);
    connect(m_menu->pauseMenuItem, &QAction::triggered, m_menus.get(), &AppMenus::pauseScreenRecord);
    connect(m_menu->stopMenuItem, &QAction::triggered, m_menus.get(), &AppMenus::stopScreenRecord);
    RecordingMenuItems::setItems(m_menu->pauseSeplineItem, m_menu->pauseMenuItem, m_menu->stopMenuItem);
    QAction* terminateItem = m_menu->action(QStringLiteral("terminate"));
    // Its key quits from every window of the program, as the item does.
    terminateItem->setShortcutContext(Qt::ApplicationShortcut);
    connect(terminateItem, &QAction::triggered, this, &AppDelegate::terminate);
    connect(m_menu->action(QStringLiteral("performMiniaturize")), &QAction::triggered, this, [] {
        if (QWidget* active = QApplication::activeWindow())
            active->showMinimized();
    });
}

void AppDelegate::installStatusMenuActions()
{
    // The status item outlives the menus: each action checks they are still there.
    const QPointer<MenuActions> actions = m_menuActions.get();
    StatusMenuActions status;
    status.openFile = [actions] {
        if (actions)
            actions->file_Open();
    };
    status.openRecent = [actions](QAction* item) {
        if (actions)
            actions->file_OpenRecent(item);
    };
    status.clearRecentFiles = [actions] {
        if (actions)
            actions->file_clearAll();
    };
    status.clearRecentProjects = [actions] {
        if (actions)
            actions->clearAllProjectAction();
    };
    // As the main menu's converter item does: turning its check over first.
    status.convert = [item = QPointer<QAction>(m_menu->convertMenuItem)] {
        if (item)
            item->trigger();
    };
    const QPointer<AppDelegate> self = this;
    status.terminate = [self] {
        if (self)
            self->terminate();
    };
    m_menuNeighbours->setStatusMenuActions(std::move(status));
}

void AppDelegate::updateApp()
{
    const QPointer<AppDelegate> self = this;
    platform::Updater::sharedUpdater().checkForUpdates([self](const platform::Updater::Result& result) {
        if (!self)
            return;
        if (result.updateAvailable) {
            self->updateFound(result);
            return;
        }
        const QVariantMap info{
            {kAlertWindowTitleKey,
             platform::localized(result.error ? "Could not check for updates" : "You're up to date")},
            {kAlertWindowSubTitleKey,
             result.error ? result.error->message()
                          : platform::localized("Vidlark Dedudo %1 is the newest version.")
                                .arg(platform::Bundle::mainBundle().shortVersionString())},
            {kAlertWindowCancelBtnKey, QString()},
            {kAlertWindowConfirmBtnKey, platform::localized("OK")}};
        self->m_menuNeighbours->showAlert(info, [](qint64) {});
    });
}

std::unique_ptr<QMenu> AppDelegate::applicationDockMenu()
{
    return m_menus ? m_menus->applicationDockMenu() : nullptr;
}

void AppDelegate::showHomeWindow()
{
    if (!m_window)
        return;
    m_window->setVisible(true);
    m_window->raise();
    m_window->setWindowDelegate(this);
    const auto activate = [this](QWidget* window) {
        if (window == m_window.get()) {
            applicationShouldHandleReopen(false);
            return;
        }
        WindowPresentation::deminiaturize(window);
        window->show();
        window->raise();
        window->activateWindow();
    };
    new WindowMenuSection(m_menu->windowMenu, activate, this);
}

void AppDelegate::configAudioFromCurrentState()
{
    AppNeighbours& neighbours = *m_shared->neighbours;
    if (neighbours.hasVidlarkDriver())
        neighbours.configAudioForVidlarkDriver();
    else
        neighbours.configAudioFromPreferences();
}

void AppDelegate::runPlugCheck(const std::weak_ptr<Shared>& weakShared, std::shared_ptr<int> counter)
{
    const std::shared_ptr<Shared> shared = weakShared.lock();
    if (!shared)
        return;
    if (shared->neighbours->hasVidlarkDriver()) {
        shared->neighbours->configAudioForVidlarkDriver();
        return;
    }
    const int taken = (*counter)++;
    if (taken >= shared->timings.plugChecks - 1)
        return;
    Dispatch::after(shared->timings.plugCheckInterval,
                    [weakShared, counter] { runPlugCheck(weakShared, counter); });
}

void AppDelegate::fetchSysConfigInfo()
{
    runSysConfigRequest(m_shared);
}

void AppDelegate::runSysConfigRequest(const std::shared_ptr<Shared>& shared)
{
    const QUrl url = SysConfigRequest::currentRequestURL();
    if (url.isEmpty()) {
        qCDebug(lcCore) << "no configuration address is set; no configuration request";
    } else {
        const SysConfigRequest::Result result = SysConfigRequest::fetch(url);
        if (result.error)
            qCInfo(lcCore).noquote() << "configuration request failed:" << result.error->message();
    }
    // Whatever the outcome, the launch's background work is done now.
    shared->neighbours->setCanPopWindow(true);
    platform::NotificationCenter::defaultCenter().postNotificationName(kUpdateRecommendationDescriptionKey);
    startUpdaterWhenReady(shared);
}

void AppDelegate::startUpdaterWhenReady(const std::weak_ptr<Shared>& weakShared)
{
    const std::shared_ptr<Shared> shared = weakShared.lock();
    if (!shared)
        return;
    if (!shared->didFinishedPlugFeature) {
        Dispatch::after(shared->timings.updaterWaitInterval,
                        [weakShared] { startUpdaterWhenReady(weakShared); });
        return;
    }
    Dispatch::async([weakShared] {
        const std::shared_ptr<Shared> shared = weakShared.lock();
        if (!shared || !shared->delegate)
            return;
        QPointer<AppDelegate> delegate = shared->delegate;
        shared->neighbours->startUpdater([delegate](const platform::Updater::Result& result) {
            if (delegate)
                delegate->updateFound(result);
        });
    });
}

void AppDelegate::updateFound(const platform::Updater::Result& result)
{
    platform::UserNotification notice;
    notice.identifier = kUpdateNotificationIdentifier;
    notice.title = platform::localized("A new version of Vidlark Dedudo is available");
    notice.informativeText = platform::localized("Version %1 is ready to download.").arg(result.version);
    notice.actionButtonTitle = platform::localized("Download");
    if (!result.downloadLink.isEmpty())
        notice.userInfo.insert(kDownloadLinkKey, result.downloadLink.toString());
    if (!result.detailPage.isEmpty())
        notice.userInfo.insert(kDetailPageKey, result.detailPage.toString());
    m_shared->neighbours->deliverNotification(notice);
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (!m_window)
        return true;
    if (!hasVisibleWindows) {
        m_window->setVisible(true);
        WindowPresentation::deminiaturize(m_window.get());
    } else if (!m_viewController || m_viewController->recodeType() == 0) {
        if (!m_window->isVisible())
            m_window->setVisible(true);
        WindowPresentation::deminiaturize(m_window.get());
    }
    return true;
}

bool AppDelegate::windowShouldClose(MainWindow* window)
{
    if (!m_viewController || m_viewController->recodeType() == 0)
        window->setVisible(false);
    return false;
}

void AppDelegate::editDocumentFromURL(const QString& urlText, const QString& userData)
{
    AppNeighbours& neighbours = *m_shared->neighbours;
    const QUrl url(urlText);
    const QString path = url.path().isEmpty() ? url.toString() : url.path();
    // A document plays whatever the converter is doing.
    if (userData == platform::ServiceRequest::kOpenUserData) {
        neighbours.openDocument(path);
        return;
    }
    if (!neighbours.converterSupportsMetal() && neighbours.isConverting())
        return;
    const QString extension = QFileInfo(path).suffix().toLower();
    const bool isVideo =
        !extension.isEmpty() &&
        engine::QVConvertManager::deafultManager().supportVideoExtensions().contains(extension);

    if (isVideo && userData == QLatin1String("edit")) {
        std::weak_ptr<AppNeighbours> weakNeighbours = m_shared->neighbours;
        neighbours.finishedCurrentEditWithBlock([weakNeighbours, path](bool finished) {
            if (!finished)
                return;
            Dispatch::after(0.01, [weakNeighbours, path] {
                if (const std::shared_ptr<AppNeighbours> neighbours = weakNeighbours.lock())
                    neighbours->openInEditor(path);
            });
        });
    } else if (userData == QLatin1String("convert")) {
        // The desktop entry offers "Convert" on videos and sounds alike: a
        // video is converted as much as any other file.
        neighbours.openInConverter(path);
    }
}

void AppDelegate::didActivateNotification(const platform::UserNotification& notification, int activationType)
{
    AppNeighbours& neighbours = *m_shared->neighbours;
    if (notification.identifier == kUpdateNotificationIdentifier) {
        QUrl url;
        if (activationType == platform::UserNotificationCenter::ActionButtonClicked) {
            const QString link = notification.userInfo.value(kDownloadLinkKey).toString();
            url = QUrl(link.isEmpty() ? kDownloadAddress : link);
        } else {
            const QString page = notification.userInfo.value(kDetailPageKey).toString();
            url = QUrl(page.isEmpty() ? platform::localized(kHomePageAddress) : page);
        }
        // A notice's addresses come from outside: only web pages are opened.
        if (isWebAddress(url))
            neighbours.openURL(url);
        else
            qCWarning(lcCore) << "an update notice named an address that is not a web page; not opened";
    }
    neighbours.removeDeliveredNotification(notification.identifier);
}

void AppDelegate::terminate()
{
    std::weak_ptr<AppNeighbours> weakNeighbours = m_shared->neighbours;
    m_shared->neighbours->finishedEditsForQuit([weakNeighbours] {
        if (const std::shared_ptr<AppNeighbours> neighbours = weakNeighbours.lock())
            neighbours->endEventLoop();
    });
}

void AppDelegate::applicationWillTerminate()
{
    m_shared->neighbours->resetAudioConfig();
    // Thumbnails and every other file of this instance's: no later instance
    // reads them.
    platform::removeTemporaryFolder();
}

} // namespace app
