#pragma once

#include <QObject>

#include <cstddef>
#include <deque>
#include <functional>
#include <vector>

namespace platform {

// An undo history of groups of replay closures.
//
// Everything registered during one turn of the event loop forms one group;
// the group closes when control returns to the loop (or when undo() or
// redo() runs first). Undoing a group runs its closures newest first. A
// closure registered while a group is being undone is filed as the redo step
// of that group, and one registered while a redo runs as its undo step; so a
// closure that registers its own inverse makes a step that can be undone and
// redone forever. A registration outside undo and redo forgets the redo
// steps.
//
// Each stack keeps at most levelsOfUndo() groups (0: no limit); a group
// beyond that drops the oldest.
//
// Main thread only (the grouping rides on the thread's event loop). Undo and
// redo run their closures synchronously.
// A QObject only so that the queued close of a group dies with the manager.
class UndoManager : public QObject
{
public:
    using Action = std::function<void()>;

    explicit UndoManager(QObject* parent = nullptr);
    ~UndoManager() override;

    std::size_t levelsOfUndo() const { return m_levels; }
    // Trims both stacks at once when they hold more.
    void setLevelsOfUndo(std::size_t levels);

    void registerUndo(Action action);

    bool canUndo() const;
    bool canRedo() const;
    bool isUndoing() const { return m_state == State::Undoing; }
    bool isRedoing() const { return m_state == State::Redoing; }
    // Nothing happens without a step to undo (redo), or while one runs.
    void undo();
    void redo();

    // Forgets every undo and redo step, the open group's too.
    void removeAllActions();

private:
    using Group = std::vector<Action>;
    enum class State { Idle, Undoing, Redoing };

    void closeOpenGroup();
    void push(std::deque<Group>& stack, Group group);
    void replay(std::deque<Group>& from, std::deque<Group>& to, State state);

    std::size_t m_levels = 0;
    std::deque<Group> m_undoStack;
    std::deque<Group> m_redoStack;
    // The group of this event-loop turn's plain registrations.
    Group m_openGroup;
    bool m_groupCloseQueued = false;
    // What the replay running now registers: its inverse step.
    Group m_replayGroup;
    State m_state = State::Idle;
};

} // namespace platform
