#pragma once

#include "app/core/AppNeighbours.h"
#include "app/home/MainWindow.h"
#include "app/home/ViewController.h"
#include "platform/foundation/Guarded.h"

#include <QStringList>

#include <ostream>

namespace app {

// Readable call lists in failure messages.
inline void PrintTo(const QList<QString>& list, std::ostream* out)
{
    *out << "(" << list.join(", ").toStdString() << ")";
}

// Neighbours of the application delegate that record every call, in order,
// as one line each ("loadHome", "openInEditor /v/a.mp4"). The virtual audio
// device "appears" from the given call of hasVidlarkDriver on. Calls may come
// from the configuration request's worker thread, hence the lock.
class RecordingNeighbours : public AppNeighbours
{
public:
    QStringList calls() const { return m_calls.copy(); }
    void record(const QString& call)
    {
        m_calls.with([&](QStringList& calls) { calls << call; });
    }
    int count(const QString& call) const { return int(calls().count(call)); }

    // 0: never; n: from the n-th call on.
    int driverPresentFromCall = 0;
    bool supportsMetal = true;
    bool converting = false;
    bool editFinished = true;

    ServiceHandlers handlers;
    std::function<void(const platform::UserNotification&, int)> notificationHandler;
    platform::Updater::Handler updateFound;

    void becomeServicesProvider(ServiceHandlers h) override
    {
        handlers = std::move(h);
        record("becomeServicesProvider");
    }
    void setUserNotificationHandler(std::function<void(const platform::UserNotification&, int)> h) override
    {
        notificationHandler = std::move(h);
        record("setUserNotificationHandler");
    }
    void startTelemetry() override { record("startTelemetry"); }
    void createExportPresetManager() override { record("createExportPresetManager"); }
    Home loadHome() override
    {
        record("loadHome");
        return Home{std::make_unique<ViewController>(), std::make_unique<MainWindow>()};
    }
    void registerRecording(const QString& path) override { record("registerRecording " + path); }
    bool hasVidlarkDriver() override
    {
        record("hasVidlarkDriver");
        return driverPresentFromCall > 0 && count("hasVidlarkDriver") >= driverPresentFromCall;
    }
    void configAudioForVidlarkDriver() override { record("configAudioForVidlarkDriver"); }
    void configAudioFromPreferences() override { record("configAudioFromPreferences"); }
    void resetAudioConfig() override { record("resetAudioConfig"); }
    void finishedEditsForQuit(std::function<void()> done) override
    {
        record("finishedEditsForQuit");
        if (editFinished)
            done();
    }
    void endEventLoop() override { record("endEventLoop"); }
    void setCanPopWindow(bool canPop) override
    {
        record(canPop ? "setCanPopWindow YES" : "setCanPopWindow NO");
    }
    void startUpdater(platform::Updater::Handler handler) override
    {
        updateFound = std::move(handler);
        record("startUpdater");
    }
    bool converterSupportsMetal() override { return supportsMetal; }
    bool isConverting() override { return converting; }
    void finishedCurrentEditWithBlock(std::function<void(bool)> block) override
    {
        record("finishedCurrentEditWithBlock");
        block(editFinished);
    }
    void openInEditor(const QString& path) override { record("openInEditor " + path); }
    void openInConverter(const QString& path) override { record("openInConverter " + path); }
    void openDocument(const QString& path) override { record("openDocument " + path); }
    void deliverNotification(const platform::UserNotification& n) override
    {
        record("deliverNotification " + n.identifier);
        delivered << n;
    }
    void removeDeliveredNotification(const QString& identifier) override
    {
        record("removeDeliveredNotification " + identifier);
    }
    void openURL(const QUrl& url) override { record("openURL " + url.toString()); }

    QList<platform::UserNotification> delivered;

private:
    platform::Guarded<QStringList> m_calls;
};

} // namespace app
