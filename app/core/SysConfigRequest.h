#pragma once

#include "platform/foundation/Error.h"

#include <QJsonDocument>
#include <QString>
#include <QUrl>

#include <optional>

namespace app {

// The once-per-launch request for the system configuration of this edition
// and version: one GET of
//   <base address>api/sys_configs?app_code=<bundle identifier>&app_version=<short version>
// with both values inserted as they are. The answer is parsed as JSON and
// only logged; the program takes no setting from it. What matters to the
// launch is that the request has returned, whatever its outcome.
//
// The base address is the user store's "SysConfigBaseURL" (none by default:
// then nothing is sent). Only HTTPS addresses, or plain HTTP to this computer,
// are used.
//
// fetch() blocks the calling thread, so it runs on a worker queue; the
// functions are stateless and thread-safe.
class SysConfigRequest
{
public:
    static inline const QString kBaseURLKey = QStringLiteral("SysConfigBaseURL");
    static inline const QString kErrorDomain = QStringLiteral("SysConfigRequest");
    // The request gives up after this long without an answer.
    static constexpr int kTimeoutMs = 15000;

    struct Result
    {
        QJsonDocument document; // the parsed answer; null unless it was JSON
        std::optional<platform::Error> error;
    };

    // The configured base address, ending in "/"; empty when none is set or
    // the one set is not a secure address.
    static QUrl baseURL();
    // The request's address under `base`; empty for an empty base.
    static QUrl requestURL(const QUrl& base, const QString& appCode, const QString& appVersion);
    // The address for this program's identifier and version; empty without a
    // configured base.
    static QUrl currentRequestURL();

    // Sends the GET and waits for the answer (at most `timeoutMs`) on the
    // calling thread, which must not be the main thread.
    static Result fetch(const QUrl& url, int timeoutMs = kTimeoutMs);
};

} // namespace app
