#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// The software-update client. It asks the feed named by the user store's
// "UpdateFeedURL" (HTTPS, or HTTP on this computer) for the newest version: a
// JSON object {"version": "1.2.0", "download_link": "...", "detail_page":
// "...", "notes": "..."}. With no feed configured every check answers "no
// update" without touching the network. It never downloads or installs
// anything itself; the application shows what it found.
//
// Main thread only; results arrive on the main thread, never before the call
// that asked for them has returned.
class Updater
{
public:
    static inline const QString kFeedURLKey = QStringLiteral("UpdateFeedURL");

    struct Result
    {
        bool updateAvailable = false;
        QString version;   // the feed's version (empty without an answer)
        QUrl downloadLink; // where the new version can be fetched
        QUrl detailPage;   // what is new in it
        QString notes;
        std::optional<Error> error; // the feed could not be read
    };
    using Handler = std::function<void(const Result&)>;

    static inline const QString kErrorDomain = QStringLiteral("Updater");

    // The application's updater, comparing against Bundle's short version.
    static Updater& sharedUpdater();

    explicit Updater(const QString& currentVersion);
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    // The feed from the user store; empty when none is set or it is not a
    // secure address.
    static QUrl feedURL();

    // Checks once and calls `done` with the outcome.
    void checkForUpdates(Handler done);

    // Automatic checks: one now and then one a day while turned on; each
    // result that offers an update goes to the handler.
    void setUpdateFoundHandler(Handler handler);
    void setAutomaticallyChecksForUpdates(bool enabled);
    bool automaticallyChecksForUpdates() const;

    // Adds the application and system versions to the feed request as query
    // items ("appVersion", "osVersion"), so the feed can answer for them.
    void setSendsSystemProfile(bool enabled);
    bool sendsSystemProfile() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace platform
