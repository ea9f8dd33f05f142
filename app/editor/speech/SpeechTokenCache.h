#pragma once

#include "platform/foundation/Guarded.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace app {

// The second speech service's access token, shared by the whole process and
// kept in memory only. It belongs to the account that fetched it (the
// service's address and client id): a token of another account is never
// handed out. Thread-safe: every read and replacement holds its lock.
class SpeechTokenCache
{
public:
    static inline const QString kAccessTokenKey = QStringLiteral("access_token");
    static inline const QString kExpiresInKey = QStringLiteral("expires_in");
    // Added to the reply: when the token runs out.
    static inline const QString kExpiresDateKey = QStringLiteral("expires_date");
    // A token is fetched anew once it has less than this left (seconds).
    static constexpr qint64 kRenewalMargin = 7200;

    static SpeechTokenCache& shared();

    // The token of `account` when it runs out more than the renewal margin
    // after `now`.
    std::optional<QVariantMap> validToken(const QString& account, const QDateTime& now) const;
    // Replaces whatever the cache holds with a token reply received at `now`
    // and returns it as cached: with its expiry date added when the request
    // succeeded and the reply holds a token.
    QVariantMap replace(const QString& account, QVariantMap reply, bool succeeded, const QDateTime& now);

private:
    struct Entry
    {
        QString account;
        QVariantMap token;
    };
    platform::Guarded<Entry> m_entry;
};

} // namespace app
