#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>
#include <utility>

namespace app {

// One POST to a speech service, sent and awaited on the calling thread, which
// must not be the main thread. The peer's certificate and host name are
// checked, redirects are not followed, and nothing of the request or the reply
// is logged. Errors carry the kind of failure and the HTTP status, never the
// address (which may hold a credential in its query).
//
// Stateless; each call uses a network manager of its own, so calls on
// different threads do not meet.
class SpeechRequest
{
public:
    static inline const QString kErrorDomain = QStringLiteral("SpeechRequest");
    // The user-info key of the HTTP status, when the server answered.
    static inline const QString kHTTPStatusKey = QStringLiteral("HTTPStatus");

    // How a reply that declares no character set is read.
    enum class Charset { Utf8, Latin1 };

    using Fields = QList<std::pair<QString, QString>>;

    struct Reply
    {
        QVariant json;                        // the decoded reply; invalid when it is not JSON
        std::optional<platform::Error> error; // the request's failure
    };

    // Fields URL-encoded in UTF-8, in their order.
    static Reply postForm(const QUrl& url, const Fields& fields, int timeoutMs, Charset charset);
    // Multipart form data: the fields, then `file` as the file part of the
    // field `fileField` (file name "file", type "application/octet-stream").
    static Reply postMultipart(const QUrl& url, const Fields& fields, const QString& fileField,
                               const QByteArray& file, int timeoutMs, Charset charset);
    static Reply postJson(const QUrl& url, const QJsonObject& body, int timeoutMs, Charset charset);
    // An empty body.
    static Reply postEmpty(const QUrl& url, int timeoutMs, Charset charset);
};

} // namespace app
