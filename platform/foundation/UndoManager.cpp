#include "platform/foundation/UndoManager.h"

#include <QMetaObject>

#include <utility>

namespace platform {

UndoManager::UndoManager(QObject* parent) : QObject(parent) {}

UndoManager::~UndoManager() = default;

void UndoManager::setLevelsOfUndo(std::size_t levels)
{
    m_levels = levels;
    if (m_levels == 0)
        return;
    for (std::deque<Group>* stack : {&m_undoStack, &m_redoStack}) {
        while (stack->size() > m_levels)
            stack->pop_front();
    }
}

void UndoManager::registerUndo(Action action)
{
    if (!action)
        return;
    if (m_state != State::Idle) {
        m_replayGroup.push_back(std::move(action));
        return;
    }
    m_redoStack.clear();
    m_openGroup.push_back(std::move(action));
    if (!m_groupCloseQueued) {
        m_groupCloseQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { closeOpenGroup(); }, Qt::QueuedConnection);
    }
}

bool UndoManager::canUndo() const
{
    return !m_undoStack.empty() || !m_openGroup.empty();
}

bool UndoManager::canRedo() const
{
    return !m_redoStack.empty();
}

void UndoManager::undo()
{
    closeOpenGroup();
    replay(m_undoStack, m_redoStack, State::Undoing);
}

void UndoManager::redo()
{
    closeOpenGroup();
    replay(m_redoStack, m_undoStack, State::Redoing);
}

void UndoManager::removeAllActions()
{
    m_undoStack.clear();
    m_redoStack.clear();
    m_openGroup.clear();
}

void UndoManager::closeOpenGroup()
{
    m_groupCloseQueued = false;
    if (!m_openGroup.empty())
        push(m_undoStack, std::exchange(m_openGroup, {}));
}

void UndoManager::push(std::deque<Group>& stack, Group group)
{
    stack.push_back(std::move(group));
    if (m_levels > 0 && stack.size() > m_levels)
        stack.pop_front();
}

void UndoManager::replay(std::deque<Group>& from, std::deque<Group>& to, State state)
{
    if (m_state != State::Idle || from.empty())
        return;
    Group group = std::move(from.back());
    from.pop_back();
    m_state = state;
    m_replayGroup.clear();
    for (auto action = group.rbegin(); action != group.rend(); ++action)
        (*action)();
    m_state = State::Idle;
    if (!m_replayGroup.empty())
        push(to, std::exchange(m_replayGroup, {}));
}

} // namespace platform
