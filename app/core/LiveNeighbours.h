#pragma once

#include "app/core/AppNeighbours.h"

#include <QObject>
#include <QPointer>

namespace platform {
class SingleInstanceChannel;
}

namespace app {

// The application delegate's neighbours as the program runs them: the audio
// routing centre, the home controller and window, the export presets, the
// editors, the converter's queue, the recording windows' alert switch, the
// telemetry and update clients, desktop notifications and the browser.
//
// Main thread only (setCanPopWindow: any thread). The channel must outlive
// this object.
class LiveNeighbours : public AppNeighbours
{
public:
    explicit LiveNeighbours(platform::SingleInstanceChannel& channel);
    ~LiveNeighbours() override;

    void becomeServicesProvider(ServiceHandlers handlers) override;
    void
    setUserNotificationHandler(std::function<void(const platform::UserNotification&, int)> handler) override;
    void startTelemetry() override;
    void createExportPresetManager() override;
    Home loadHome() override;
    void registerRecording(const QString& path) override;

    bool hasVidlarkDriver() override;
    void configAudioForVidlarkDriver() override;
    void configAudioFromPreferences() override;
    void resetAudioConfig() override;

    void finishedEditsForQuit(std::function<void()> done) override;
    void endEventLoop() override;

    void setCanPopWindow(bool canPop) override;
    void startUpdater(platform::Updater::Handler updateFound) override;

    bool converterSupportsMetal() override;
    bool isConverting() override;
    void finishedCurrentEditWithBlock(std::function<void(bool)> block) override;
    void openInEditor(const QString& path) override;
    void openInConverter(const QString& path) override;
    void openDocument(const QString& path) override;

    void deliverNotification(const platform::UserNotification& notification) override;
    void removeDeliveredNotification(const QString& identifier) override;
    void openURL(const QUrl& url) override;

private:
    platform::SingleInstanceChannel& m_channel;
    // Ends the connections of the handlers with this object.
    QObject m_context;
};

} // namespace app
