#pragma once

#include "engine/model/SourceChangeModel.h"

#include <QList>

namespace engine {

// The outcome of one edit of a project: whether it changed anything and the
// records an editor's undo stores - sources the edit added (with the times
// they were placed at), sources it removed (with the times they had) and
// sources whose start, trim or length it changed. A refused edit changed
// nothing and carries no records. Plain value record.
struct ProjectEdit
{
    using ChangeList = QList<SourceChangeModel>;

    bool isApplied = false;
    ChangeList added;
    ChangeList removed;
    ChangeList changed;

    explicit operator bool() const { return isApplied; }
    // Appends another step's records to this edit's.
    void append(const ProjectEdit& step)
    {
        added << step.added;
        removed << step.removed;
        changed << step.changed;
    }
};

} // namespace engine
