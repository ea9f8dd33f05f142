#include "undo/UndoContainer.h"

namespace inkpane {

UndoContainer& UndoContainer::defaultContainer()
{
    static UndoContainer container;
    return container;
}

std::shared_ptr<UndoManager> UndoContainer::undoManagerForKey(const QString& key) const
{
    return m_undoManagers.value(key);
}

void UndoContainer::setUndoManager(std::shared_ptr<UndoManager> manager, const QString& key)
{
    if (manager)
        m_undoManagers.insert(key, std::move(manager));
    else
        m_undoManagers.remove(key);
}

} // namespace inkpane
