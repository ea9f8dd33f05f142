#include "app/editor/EditorChangeState.h"

#include "app/editor/QVUndoManager.h"

namespace app {

EditorChangeState::EditorChangeState(std::function<bool()> followsHistory)
{
    m_observer = platform::NotificationCenter::defaultCenter().addObserverForName(
        QVUndoManager::kUndoManagerStepNotification, nullptr,
        [this, followsHistory = std::move(followsHistory)](const platform::Notification&) {
            if (!followsHistory || followsHistory())
                markChanged();
        });
}

void EditorChangeState::markSaved()
{
    m_changed = false;
    m_savedByUser = true;
}

} // namespace app
