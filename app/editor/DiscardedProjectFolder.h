#pragma once

#include <QString>

namespace app {

// Deletes the folder of a project the user threw away, then posts
// "kProjectUpdateNotification" so that the recent lists follow. Only a
// folder the project manager lists as a project is deleted; a folder that
// cannot be deleted stays, unreported.
class DiscardedProjectFolder
{
public:
    DiscardedProjectFolder() = delete;

    // On the calling (main) thread, before returning.
    static void deleteNow(const QString& path);
    // On a serial queue "closeWindow.queue" made for it, so a large folder
    // does not hold the closing window up; the notification comes from
    // that queue.
    static void deleteOnCloseQueue(const QString& path);
};

} // namespace app
