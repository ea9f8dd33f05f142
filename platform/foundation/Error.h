#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

// A failure with a string domain, a code and a user-info dictionary; the
// human-readable text travels under the "message" key.
struct Error
{
    static inline const QString kMessageKey = QStringLiteral("message");

    QString domain;
    int code = 0;
    QVariantMap userInfo;

    static Error make(const QString& domain, int code, const QString& message);

    QString message() const;
    bool operator==(const Error&) const = default;
};

// Stores `error` through an optional out-parameter, the way callers that do
// not care about the reason pass nullptr.
inline void setError(Error* out, Error error)
{
    if (out)
        *out = std::move(error);
}

} // namespace platform
