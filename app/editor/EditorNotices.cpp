#include "app/editor/EditorNotices.h"

#include "platform/foundation/NotificationCenter.h"

namespace app {

void EditorNotices::postProjectUpdate()
{
    platform::NotificationCenter::defaultCenter().postNotificationName(kProjectUpdateNotification);
}

void EditorNotices::postEditWindowStatus(const void* sender)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(kEditWindowStatusUpdateNotificationKey, sender);
}

} // namespace app
