#pragma once

#include "app/core/AppMenus.h"
#include "app/core/AppNeighbours.h"
#include "app/core/MainMenu.h"
#include "app/core/MenuActions.h"
#include "app/core/MenuNeighbours.h"
#include "app/home/MainWindow.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/UserNotificationCenter.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

namespace app {

class ViewController;

// The delays of the launch; tests shorten them.
struct LaunchTimings
{
    double sysConfigDelay = 0.3;      // seconds after launch
    double plugCheckInterval = 1.0;   // between virtual device checks
    int plugChecks = 62;              // checks in all
    double updaterWaitInterval = 1.0; // while the first check has not run
};

// The application delegate: it runs the launch sequence, owns the home window
// and its controller and the main menu, answers a plain restart of the
// program (reopen), hides rather than closes the home window, serves the
// "edit" and "convert" services, handles activated user notifications and
// cleans up at termination. Other parts of the program reach the home
// controller and the menu items through sharedDelegate().
//
// Launch (applicationDidFinishLaunching), in this order: the first-run
// version marker; services provider;
// the crash-on-exceptions default; export presets; telemetry; on a first run
// (no "setCanPopWindow" yet) the first-run usage events; the new-user funnels;
// the main menu; the home controller and window; the rating prompt; the recovery of recordings
// a crash cut off (in the background; each one recovered is registered
// through the neighbours); the configuration request
// 0.3 s later on a worker queue; the automatic audio preference; the virtual
// audio device check (now, then every second while the device is missing, at
// most 62 checks); the main menu into the home window; the home window shown;
// the menus filled; the default once more; audio routing from the current
// state. When the configuration request has returned, the driver alert is
// allowed, "kUpdateRecommendationDescriptionKey" is posted and the update
// client starts (once the first device check has run).
//
// Main thread only, except fetchSysConfigInfo (any thread but the main one).
// One delegate per process is the shared one.
class AppDelegate : public QObject, public MainWindowDelegate
{
    Q_OBJECT

public:
    static inline const QString kSetCanPopWindowKey = QStringLiteral("setCanPopWindow");
    static inline const QString kCrashOnExceptionsKey = QStringLiteral("NSApplicationCrashOnExceptions");
    static inline const QString kUpdateRecommendationDescriptionKey =
        QStringLiteral("kUpdateRecommendationDescriptionKey");
    static inline const QString kNewUserEvent = QStringLiteral("NewUser");
    // The identifier of the notices about a new version.
    static inline const QString kUpdateNotificationIdentifier = QStringLiteral("update");
    static inline const QString kDownloadLinkKey = QStringLiteral("download_link");
    static inline const QString kDetailPageKey = QStringLiteral("detail_page");
    // Fallbacks of an update notice without its own addresses.
    static inline const QString kDownloadAddress =
        QStringLiteral("https://www.vidlark.com/vidlarkscreen/download");
    static inline const char* const kHomePageAddress = "https://www.vidlark.com/";

    using Timings = LaunchTimings;

    AppDelegate(std::shared_ptr<AppNeighbours> neighbours, std::shared_ptr<MenuNeighbours> menuNeighbours,
                Timings timings = {});
    ~AppDelegate() override;

    // The delegate the program runs with (the last one created), or null.
    static AppDelegate* sharedDelegate();

    void applicationDidFinishLaunching();
    // A plain start of the program while it runs. Always true.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    bool windowShouldClose(MainWindow* window) override;
    // The services entry: `userData` "edit" opens a supported video in the
    // editor, "convert" anything else in the converter.
    void editDocumentFromURL(const QString& urlText, const QString& userData);
    void didActivateNotification(const platform::UserNotification& notification, int activationType);
    // Quit (the application menu's item and its key, the status menu's
    // item): every editor ends as closing it would, one with unsaved work
    // asking first, and then the event loop ends, whatever the other windows
    // do (the home window, the preferences and the converter hide rather than
    // close). Cancel in an editor's prompt keeps the program running.
    void terminate();
    // As the event loop ends, on Quit or a termination signal: puts the
    // audio routing back and deletes the thumbnail cache.
    void applicationWillTerminate();

    // The configuration request and what follows it; blocks the calling
    // thread for the request.
    void fetchSysConfigInfo();

    MainWindow* window() const { return m_window.get(); }
    ViewController* viewController() const { return m_viewController.get(); }
    MainMenu* menu() const { return m_menu.get(); }
    // The menu methods and the menu items' actions (set up by the launch).
    AppMenus* menus() const { return m_menus.get(); }
    MenuActions* menuActions() const { return m_menuActions.get(); }
    // The application menu's "Check for Updates...": asks the update feed now
    // and tells the user what it found.
    void updateApp();
    // The screen-recording controls while a screen recording runs, else none.
    std::unique_ptr<QMenu> applicationDockMenu();
    bool didFinishedPlugFeature() const;

private:
    struct Shared;

    static void runSysConfigRequest(const std::shared_ptr<Shared>& shared);
    static void startUpdaterWhenReady(const std::weak_ptr<Shared>& shared);
    static void runPlugCheck(const std::weak_ptr<Shared>& shared, std::shared_ptr<int> counter);

    void recordFirstRun();
    // The rating prompt, with the review page and the feedback mail of the
    // menu, for the home controller.
    void installRatePrompt();
    void buildMenus();
    void installStatusMenuActions();
    void showHomeWindow();
    void configAudioFromCurrentState();
    void updateFound(const platform::Updater::Result& result);

    std::shared_ptr<Shared> m_shared; // also held by the worker and the timers
    std::shared_ptr<MenuNeighbours> m_menuNeighbours;
    std::unique_ptr<MainMenu> m_menu;
    std::unique_ptr<MenuActions> m_menuActions;
    std::unique_ptr<AppMenus> m_menus;
    std::unique_ptr<ViewController> m_viewController;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace app
