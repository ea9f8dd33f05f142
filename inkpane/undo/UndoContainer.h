#pragma once

#include "undo/UndoManager.h"

#include <QHash>
#include <QString>

#include <memory>

namespace inkpane {

// A process-wide registry of undo histories by key. Not locked: used from
// one thread.
class UndoContainer
{
public:
    // The shared registry, made on first use; it lives for the process.
    static UndoContainer& defaultContainer();

    // The manager under `key`, or null.
    std::shared_ptr<UndoManager> undoManagerForKey(const QString& key) const;
    // Null removes the key.
    void setUndoManager(std::shared_ptr<UndoManager> manager, const QString& key);

private:
    QHash<QString, std::shared_ptr<UndoManager>> m_undoManagers;
};

} // namespace inkpane
