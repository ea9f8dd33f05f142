#include "app/editor/UndoPayload.h"

namespace app {

QVariantMap UndoPayload::toMap() const
{
    return {{kTypeKey, type}, {kDataKey, data}, {kActionKey, action}};
}

std::optional<UndoPayload> UndoPayload::fromNotification(const platform::Notification& notification)
{
    const QVariantMap map = notification.userInfo.value(kObjectKey).toMap();
    if (!map.contains(kTypeKey) || !map.contains(kActionKey))
        return std::nullopt;
    return UndoPayload{map.value(kTypeKey).toString(), map.value(kDataKey), map.value(kActionKey).toString()};
}

} // namespace app
