#pragma once

#include "platform/services/Updater.h"
#include "platform/ui/UserNotificationCenter.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace app {

class MainWindow;
class ViewController;

// What the application delegate asks of the subsystems around it during the
// launch, the services requests, user notifications and termination: the
// audio routing centre, the home controller and window, the export presets,
// the editor, the converter, the recording windows, the telemetry and update
// clients and the desktop. The program uses LiveNeighbours; tests record the
// calls.
//
// Main thread only, except setCanPopWindow, which the configuration request
// calls from its worker thread.
class AppNeighbours
{
public:
    struct ServiceHandlers
    {
        // An "open", "edit" or "convert" request for the file at `url`.
        std::function<void(const QString& url, const QString& userData)> service;
        // A plain start of the program while it runs: bring it forward.
        std::function<void()> reopen;
    };

    struct Home
    {
        std::unique_ptr<ViewController> viewController;
        std::unique_ptr<MainWindow> window;
    };

    virtual ~AppNeighbours() = default;

    // --- Start-up ---
    // From now on the requests of later starts go to the handlers.
    virtual void becomeServicesProvider(ServiceHandlers handlers) = 0;
    // Clicks on the program's desktop notices go to the handler (with the
    // notice and its UserNotificationCenter::ActivationType).
    virtual void setUserNotificationHandler(
        std::function<void(const platform::UserNotification& notification, int activationType)> handler) = 0;
    // Crash reports and usage events.
    virtual void startTelemetry() = 0;
    virtual void createExportPresetManager() = 0;
    // The home controller and its window (either may be missing).
    virtual Home loadHome() = 0;
    // A recording that a crash cut off, finished at this start: it joins the
    // recordings list as any finished recording does.
    virtual void registerRecording(const QString& path) = 0;

    // --- Audio routing ---
    virtual bool hasVidlarkDriver() = 0;
    // The virtual device becomes the output and the preferred microphone the
    // input that goes with it.
    virtual void configAudioForVidlarkDriver() = 0;
    // Input and output as the preferences name them (none: the saved ones).
    virtual void configAudioFromPreferences() = 0;
    virtual void resetAudioConfig() = 0;

    // --- Quitting ---
    // Ends every open editor as closing it would, one after the other, an
    // editor with unsaved work asking the user first; `done` runs once none
    // is left, and never when the user keeps one (Cancel).
    virtual void finishedEditsForQuit(std::function<void()> done) = 0;
    // Ends the event loop with status 0; the termination steps run as it ends
    // (aboutToQuit), before the process does.
    virtual void endEventLoop() = 0;

    // --- End of the launch's background work ---
    // Lets the virtual audio driver alert appear. Thread-safe.
    virtual void setCanPopWindow(bool canPop) = 0;
    // Turns on automatic update checks; each update found goes to the handler.
    virtual void startUpdater(platform::Updater::Handler updateFound) = 0;

    // --- Services requests ---
    virtual bool converterSupportsMetal() = 0;
    virtual bool isConverting() = 0;
    // Ends the current edit (asking the user when needed); the block answers
    // whether the editor is free now.
    virtual void finishedCurrentEditWithBlock(std::function<void(bool finished)> block) = 0;
    // Opens the file in the editor as a new project and shows the editor when
    // the file opened.
    virtual void openInEditor(const QString& path) = 0;
    // Shows the converter and adds a job for the file (none for a file that
    // does not exist or cannot be read).
    virtual void openInConverter(const QString& path) = 0;
    // Plays the file in the player window that takes it, as a document
    // opened from outside; a damaged file is refused with an alert.
    virtual void openDocument(const QString& path) = 0;

    // --- Desktop ---
    virtual void deliverNotification(const platform::UserNotification& notification) = 0;
    virtual void removeDeliveredNotification(const QString& identifier) = 0;
    virtual void openURL(const QUrl& url) = 0;
};

} // namespace app
