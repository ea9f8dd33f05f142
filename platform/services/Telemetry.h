#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace platform {

// The crash-reporting and usage-event client. Everything stays on this
// computer unless the user store names an endpoint:
//  - events are appended, one JSON object a line, to "events.jsonl" in the
//    telemetry folder ("$XDG_DATA_HOME/Vidlark Dedudo/Telemetry");
//  - crash reports (fatal signals, and exceptions the application reports
//    itself) are written to "Crash Reports" in that folder;
//  - with an endpoint (setting "TelemetryEndpoint", HTTPS or a loopback HTTP
//    address) events are also posted to "<endpoint>/events", and crash
//    reports to "<endpoint>/crashes" only once the user has agreed (setting
//    "TelemetryCrashReportConsent"); a report that was delivered is deleted.
// The application secret (setting "TelemetryAppSecret") only travels in the
// "X-App-Secret" header of those requests; it is never logged or written to
// the telemetry files.
//
// Main thread only, apart from the fatal-signal handler, which writes its
// report with async-signal-safe calls.
class Telemetry
{
public:
    enum Service { Crashes = 0x1, Analytics = 0x2 };

    static inline const QString kEndpointKey = QStringLiteral("TelemetryEndpoint");
    static inline const QString kAppSecretKey = QStringLiteral("TelemetryAppSecret");
    static inline const QString kCrashReportConsentKey = QStringLiteral("TelemetryCrashReportConsent");

    // The application's client, keeping its files in defaultFolder().
    static Telemetry& shared();
    static QString defaultFolder();

    explicit Telemetry(const QString& folder);
    ~Telemetry();
    Telemetry(const Telemetry&) = delete;
    Telemetry& operator=(const Telemetry&) = delete;

    QString folder() const;
    QString eventsFilePath() const;
    QString crashReportsFolder() const;

    // Reads the endpoint and secret from the user store and turns on the
    // given services (a combination of Service). With Crashes, fatal signals
    // write a crash report from now on, and reports left by an earlier run are
    // sent when the user has agreed. Calling it again re-reads the settings.
    void start(int services);
    bool isStarted() const;
    // The endpoint in use: empty when none is set or the one set is not a
    // secure address.
    QUrl endpoint() const;

    // Records one event (ignored until started with Analytics).
    void trackEvent(const QString& name, const QVariantMap& properties = {});

    // Writes a crash report for an error the application caught itself, such
    // as an exception that reached the event loop (ignored until started with
    // Crashes). Returns the report's path, or empty when none was written.
    QString reportException(const QString& description);

    // Crash reports not yet delivered, oldest first.
    QStringList pendingCrashReports() const;

    // The user's answer to sending crash reports; false until asked.
    static bool crashReportConsent();
    static void setCrashReportConsent(bool consent);
    // Posts every pending report when an endpoint is set and the user agreed;
    // otherwise does nothing. Delivery is asynchronous.
    void sendPendingCrashReports();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace platform
