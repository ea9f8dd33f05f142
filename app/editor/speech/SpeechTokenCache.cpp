#include "app/editor/speech/SpeechTokenCache.h"

#include "platform/foundation/StoredValues.h"

namespace app {

SpeechTokenCache& SpeechTokenCache::shared()
{
    static SpeechTokenCache cache;
    return cache;
}

std::optional<QVariantMap> SpeechTokenCache::validToken(const QString& account, const QDateTime& now) const
{
    return m_entry.with([&](const Entry& entry) -> std::optional<QVariantMap> {
        if (entry.account != account || !entry.token.contains(kAccessTokenKey))
            return std::nullopt;
        const QDateTime expires = entry.token.value(kExpiresDateKey).toDateTime();
        if (!expires.isValid() || now.secsTo(expires) <= kRenewalMargin)
            return std::nullopt;
        return entry.token;
    });
}

QVariantMap SpeechTokenCache::replace(const QString& account, QVariantMap reply, bool succeeded,
                                      const QDateTime& now)
{
    if (succeeded && reply.contains(kAccessTokenKey))
        reply.insert(kExpiresDateKey, now.addSecs(platform::storedInteger(reply.value(kExpiresInKey))));
    m_entry.with([&](Entry& entry) { entry = Entry{account, reply}; });
    return reply;
}

} // namespace app
