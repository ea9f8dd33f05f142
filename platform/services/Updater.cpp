#include "platform/services/Updater.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SecureEndpoint.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSysInfo>
#include <QTimer>
#include <QUrlQuery>
#include <QVersionNumber>

Q_LOGGING_CATEGORY(lcUpdater, "vd.services.updater")

namespace platform {

namespace {

constexpr int kRequestTimeoutMs = 30000;
constexpr int kAutomaticCheckIntervalMs = 24 * 60 * 60 * 1000;

QUrl linkFrom(const QJsonObject& feed, const char* key)
{
    const QUrl url(feed.value(QLatin1String(key)).toString());
    // Only web addresses are offered to the user to open.
    return url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http") ? url : QUrl();
}

} // namespace

struct Updater::State
{
    QString currentVersion;
    bool automaticChecks = false;
    bool sendsSystemProfile = false;
    Handler updateFound;
    // Owns the timers and replies: none of them outlives the updater.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
    QNetworkAccessManager* network = nullptr;
    QTimer* dailyTimer = nullptr;

    Result resultFrom(QNetworkReply* reply) const
    {
        Result result;
        if (reply->error() != QNetworkReply::NoError) {
            result.error = Error::make(kErrorDomain, int(reply->error()), reply->errorString());
            return result;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &parseError);
        const QJsonObject feed = document.object();
        const QVersionNumber offered =
            QVersionNumber::fromString(feed.value(QLatin1String("version")).toString());
        if (parseError.error != QJsonParseError::NoError || !document.isObject() || offered.isNull()) {
            result.error = Error::make(kErrorDomain, 1, QStringLiteral("The update feed is not readable."));
            return result;
        }
        result.version = offered.toString();
        result.downloadLink = linkFrom(feed, "download_link");
        result.detailPage = linkFrom(feed, "detail_page");
        result.notes = feed.value(QLatin1String("notes")).toString();
        result.updateAvailable = offered > QVersionNumber::fromString(currentVersion);
        return result;
    }
};

Updater& Updater::sharedUpdater()
{
    static Updater updater(Bundle::mainBundle().shortVersionString());
    return updater;
}

Updater::Updater(const QString& currentVersion) : d(std::make_unique<State>())
{
    d->currentVersion = currentVersion;
}

Updater::~Updater() = default;

QUrl Updater::feedURL()
{
    const QUrl url(UserDefaults::standardUserDefaults().stringForKey(kFeedURLKey));
    return isSecureEndpoint(url) ? url : QUrl();
}

void Updater::checkForUpdates(Handler done)
{
    QUrl url = feedURL();
    if (url.isEmpty()) {
        // Answer later all the same, as a network check would.
        QTimer::singleShot(0, d->context.get(), [done = std::move(done)] {
            if (done)
                done(Result{});
        });
        return;
    }
    if (d->sendsSystemProfile) {
        QUrlQuery query(url);
        query.addQueryItem(QStringLiteral("appVersion"), d->currentVersion);
        query.addQueryItem(QStringLiteral("osVersion"), QSysInfo::prettyProductName());
        url.setQuery(query);
    }
    if (!d->network)
        d->network = new QNetworkAccessManager(d->context.get());
    QNetworkRequest request(url);
    request.setTransferTimeout(kRequestTimeoutMs);
    QNetworkReply* reply = d->network->get(request);
    QObject::connect(reply, &QNetworkReply::finished, d->context.get(),
                     [state = d.get(), reply, done = std::move(done)] {
                         reply->deleteLater();
                         const Result result = state->resultFrom(reply);
                         if (result.error)
                             qCInfo(lcUpdater) << "update check failed:" << result.error->message();
                         if (done)
                             done(result);
                     });
}

void Updater::setUpdateFoundHandler(Handler handler)
{
    d->updateFound = std::move(handler);
}

void Updater::setAutomaticallyChecksForUpdates(bool enabled)
{
    if (enabled == d->automaticChecks)
        return;
    d->automaticChecks = enabled;
    if (!enabled) {
        delete d->dailyTimer;
        d->dailyTimer = nullptr;
        return;
    }
    const auto check = [this] {
        checkForUpdates([this](const Result& result) {
            if (result.updateAvailable && d->updateFound)
                d->updateFound(result);
        });
    };
    d->dailyTimer = new QTimer(d->context.get());
    d->dailyTimer->setInterval(kAutomaticCheckIntervalMs);
    QObject::connect(d->dailyTimer, &QTimer::timeout, d->context.get(), check);
    d->dailyTimer->start();
    check();
}

bool Updater::automaticallyChecksForUpdates() const
{
    return d->automaticChecks;
}

void Updater::setSendsSystemProfile(bool enabled)
{
    d->sendsSystemProfile = enabled;
}

bool Updater::sendsSystemProfile() const
{
    return d->sendsSystemProfile;
}

} // namespace platform
