#pragma once

#include "platform/foundation/Guarded.h"

#include <QString>

namespace platform {

// This running instance's own folder inside the user's private temporary
// folder, which every instance of the user shares, and the clean-up of the
// folders that no instance runs in any more.
//
// Each instance holds a lock on its folder for as long as it runs; the
// kernel lets go of it when the process ends, however it ends, so a folder
// whose lock can be taken is one that nobody uses. While a folder is made
// and locked, and while abandoned ones are looked for, the lock file at the
// top of the shared folder is held, so that no folder is taken away between
// being made and being locked.
//
// Thread-safe. One per process (instance()).
class InstanceFolder
{
public:
    static InstanceFolder& instance();

    // This instance's folder inside `sharedFolder`: made (mode 0700) and
    // locked on first use, and again after it was removed or when the
    // shared folder is another one. When none can be made, a path inside
    // `sharedFolder` that nothing is made at.
    QString pathIn(const QString& sharedFolder);
    // Removes every folder of `sharedFolder` whose instance no longer runs;
    // this instance's own stays.
    static void removeAbandonedIn(const QString& sharedFolder);
    // Removes this instance's folder and lets go of its lock; a later
    // pathIn() makes a new one.
    void remove();

    InstanceFolder(const InstanceFolder&) = delete;
    InstanceFolder& operator=(const InstanceFolder&) = delete;

private:
    InstanceFolder() = default;
    ~InstanceFolder();

    struct State
    {
        QString folder;
        int lock = -1; // the descriptor that holds the folder's lock
    };
    static void release(State& state);

    Guarded<State> m_state;
};

} // namespace platform
