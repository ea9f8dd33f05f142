#pragma once

#include "engine/model/QVProject.h"

#include <QVariantList>
#include <QVariantMap>

namespace app {

// The timeline's edits of a clip's timing as the undo history takes them:
// each changes the project through its edit operations and files, or hands
// back for filing, the clip records (UndoClipRecord) that restore what it
// changed - the clip's own timing and every clip the edit moved. Filing a
// step forgets what could be redone. Windowless: the rows, the play tool bar
// and their tests call them, then bring their views in line.
//
// Main thread only; stateless.
class ClipEdits
{
public:
    ClipEdits() = delete;

    // Splits `source` at project time `time` (refused at or beyond either
    // end): answers the second piece, which the project now holds, and
    // appends the records that undo the split to `records`, which the caller
    // files as one step with those of every clip split at that time. None,
    // and no records, when the project refuses.
    static engine::QVSourcePtr split(engine::QVProject& project, const engine::QVSourcePtr& source, double time,
                                     QVariantList& records);
    // Plays `source` at `speed`: its length follows, and on its main row the
    // clips after it keep their distance from its end. One step; false (and
    // none) when the project does not hold it or the speed is the same.
    static bool setSpeed(engine::QVProject& project, const engine::QVSourcePtr& source, double speed);
    // One step that gives `source` back the timing `before`
    // (UndoClipRecord::timingOf, taken before a trim), when it changed
    // since; answers whether it did.
    static bool fileTimingChange(const engine::QVSourcePtr& source, const QVariantMap& before);
    // The row a clip's records name: its video row, or its overlay row.
    static std::int64_t rowIndexOf(const engine::QVSource& source);
    // Puts a source the project let go of back where it was, nothing
    // rearranged: a clip on its track at its start, an overlay at its start
    // and at the place it had among the overlays (which orders what is
    // saved). False when the project refuses it.
    static bool putBack(engine::QVProject& project, const engine::QVSourcePtr& source);
};

} // namespace app
