#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <semaphore>

namespace inkpane {

// A linear undo and redo history of named states. The current state's name
// is in neither list; the undo list runs from the oldest state to the one the
// next undo returns to, the redo list ends with the one the next redo returns
// to. Names are plain strings; a null QString is a missing name.
//
// Meant for one thread at a time (the drawing view's); only the pending-write
// count is touched from the worker threads of the image subclass, and undo and
// redo refuse to move while it is not 0.
class UndoManager
{
public:
    UndoManager();
    explicit UndoManager(const QString& currentItem);
    virtual ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    QString currentStringItem() const { return m_selectItem; }
    // A missing name is ignored.
    void setCurrentItem(const QString& item);

    virtual void clearUndoItems();
    virtual void clearRedoItems();
    // Both lists emptied and nothing counted as pending; the current name stays.
    void reset();
    void resetWithCurrentItem(const QString& item);

    // Makes `item` current and the old current name the newest undo step,
    // dropping the oldest step at the step limit and every redo step. False
    // for a missing name.
    bool addItemWithString(const QString& item);

    bool canUndo() const { return !m_undoItems.isEmpty(); }
    bool canRedo() const { return !m_redoItems.isEmpty(); }
    // One step back or forward; false, with nothing changed, when there is no
    // step or while a snapshot write is pending.
    bool undo();
    bool redo();

    uint64_t undoStepCount() const { return m_undoStepCount; }
    virtual void setUndoStepCount(uint64_t count) { m_undoStepCount = count; }

protected:
    // Writes scheduled and not yet finished (raised before a write is queued,
    // lowered by the worker when it ends).
    void beginProcess() { ++m_processCount; }
    void endProcess();
    uint64_t processCount() const { return m_processCount; }

    QStringList m_undoItems;
    QStringList m_redoItems;
    QString m_selectItem;
    uint64_t m_undoStepCount = 0;

private:
    bool step(QStringList& from, QStringList& to);

    std::counting_semaphore<1> m_itemAccessSemaphore{1};
    std::atomic<uint64_t> m_processCount{0};
};

} // namespace inkpane
