#include "app/core/SysConfigRequest.h"

#include "app/core/Logging.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SecureEndpoint.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace app {

QUrl SysConfigRequest::baseURL()
{
    QString text = platform::UserDefaults::standardUserDefaults().stringForKey(kBaseURLKey).trimmed();
    if (text.isEmpty())
        return {};
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    const QUrl url(text, QUrl::StrictMode);
    if (!platform::isSecureEndpoint(url)) {
        qCWarning(lcCore) << "the configuration address is not a secure address; no request is made";
        return {};
    }
    return url;
}

QUrl SysConfigRequest::requestURL(const QUrl& base, const QString& appCode, const QString& appVersion)
{
    if (base.isEmpty())
        return {};
    const QString query =
        QStringLiteral("api/sys_configs?app_code=%1&app_version=%2").arg(appCode, appVersion);
    return QUrl(base.toString() + query, QUrl::TolerantMode);
}

QUrl SysConfigRequest::currentRequestURL()
{
    const platform::Bundle& bundle = platform::Bundle::mainBundle();
    return requestURL(baseURL(), bundle.bundleIdentifier(), bundle.shortVersionString());
}

SysConfigRequest::Result SysConfigRequest::fetch(const QUrl& url, int timeoutMs)
{
    Result result;
    // A manager of this thread's own, driven by a local loop: the worker
    // thread has no event loop of its own to serve a shared one.
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = network.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();

    if (reply->error() != QNetworkReply::NoError) {
        result.error = platform::Error::make(kErrorDomain, int(reply->error()), reply->errorString());
    } else {
        QJsonParseError parseError;
        result.document = QJsonDocument::fromJson(reply->readAll(), &parseError);
        if (parseError.error != QJsonParseError::NoError)
            result.error = platform::Error::make(kErrorDomain, -1, parseError.errorString());
    }
    delete reply;
    return result;
}

} // namespace app
