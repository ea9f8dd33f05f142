#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QString>

namespace platform {

// The desktop's own notifications, on a notification centre of their own:
// kActiveSpaceDidChangeNotification is posted on the main thread when the
// user switches to another virtual desktop (the window manager changes
// _NET_CURRENT_DESKTOP on the root window). Watching starts with the first
// call of notificationCenter(), on a connection of its own read from the
// main event loop, and lasts for the process. Without an X display nothing
// is posted. Main thread only.
class WorkspaceNotifications
{
public:
    static inline const QString kActiveSpaceDidChangeNotification =
        QStringLiteral("WorkspaceActiveSpaceDidChangeNotification");

    static NotificationCenter& notificationCenter();
};

} // namespace platform
