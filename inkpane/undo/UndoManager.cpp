#include "undo/UndoManager.h"

namespace inkpane {

namespace {

// Holds the history's semaphore for one change of the lists.
class UndoManagerItemAccess
{
public:
    explicit UndoManagerItemAccess(std::counting_semaphore<1>& semaphore) : m_semaphore(semaphore)
    {
        m_semaphore.acquire();
    }
    ~UndoManagerItemAccess() { m_semaphore.release(); }
    UndoManagerItemAccess(const UndoManagerItemAccess&) = delete;
    UndoManagerItemAccess& operator=(const UndoManagerItemAccess&) = delete;

private:
    std::counting_semaphore<1>& m_semaphore;
};

} // namespace

UndoManager::UndoManager() : m_selectItem(QStringLiteral("InitString")) {}

UndoManager::UndoManager(const QString& currentItem) : UndoManager()
{
    setCurrentItem(currentItem);
}

UndoManager::~UndoManager() = default;

void UndoManager::setCurrentItem(const QString& item)
{
    if (!item.isNull())
        m_selectItem = item;
}

void UndoManager::clearUndoItems()
{
    m_undoItems.clear();
}

void UndoManager::clearRedoItems()
{
    m_redoItems.clear();
}

void UndoManager::reset()
{
    UndoManagerItemAccess access(m_itemAccessSemaphore);
    clearUndoItems();
    clearRedoItems();
    m_processCount = 0;
}

void UndoManager::resetWithCurrentItem(const QString& item)
{
    UndoManagerItemAccess access(m_itemAccessSemaphore);
    clearUndoItems();
    setCurrentItem(item);
    clearRedoItems();
    m_processCount = 0;
}

bool UndoManager::addItemWithString(const QString& item)
{
    if (item.isNull())
        return false;
    UndoManagerItemAccess access(m_itemAccessSemaphore);
    // A step count of 0 still keeps the one step just made.
    if (!m_undoItems.isEmpty() && uint64_t(m_undoItems.size()) >= m_undoStepCount)
        m_undoItems.removeFirst();
    m_undoItems.append(m_selectItem);
    m_selectItem = item;
    clearRedoItems();
    return true;
}

bool UndoManager::undo()
{
    return step(m_undoItems, m_redoItems);
}

bool UndoManager::redo()
{
    return step(m_redoItems, m_undoItems);
}

// A pending write may hold the snapshot the step would land on, so no step is
// taken until every scheduled write has ended.
bool UndoManager::step(QStringList& from, QStringList& to)
{
    if (from.isEmpty() || m_processCount != 0)
        return false;
    UndoManagerItemAccess access(m_itemAccessSemaphore);
    to.append(m_selectItem);
    m_selectItem = from.takeLast();
    return true;
}

void UndoManager::endProcess()
{
    uint64_t count = m_processCount;
    while (count != 0 && !m_processCount.compare_exchange_weak(count, count - 1)) {
    }
}

} // namespace inkpane
