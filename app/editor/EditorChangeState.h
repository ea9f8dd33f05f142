#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <functional>

namespace app {

// Whether an editor's project holds work the user has not saved, and
// whether the user ever saved it. Every step the shared undo history files
// or replays while the editor follows it is a change (each edit of the
// timeline and the canvas files one); the edits that file no step (the
// board's volume, the text style, a shape or drawing redrawn) say so
// themselves. Saving clears it. Kept in memory only: the project folder
// never records it.
//
// Closing asks first while the project is changed; a project the user saved
// is never deleted by a close.
//
// Main thread only.
class EditorChangeState
{
public:
    // `followsHistory`: whether the steps of the shared history are this
    // editor's now.
    explicit EditorChangeState(std::function<bool()> followsHistory);

    bool isChanged() const { return m_changed; }
    bool wasSavedByUser() const { return m_savedByUser; }
    void markChanged() { m_changed = true; }
    void markSaved();

private:
    platform::ObserverToken m_observer;
    bool m_changed = false;
    bool m_savedByUser = false;
};

} // namespace app
