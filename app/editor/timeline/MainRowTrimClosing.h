#pragma once

#include <QList>

#include <cstddef>

namespace app {

// Where the main video row's clips go once an edge trim of one of them ends.
// The row keeps its clips end to end, so the trim closes the gap it opened:
// a head trim that shortened the clip takes it back to where it began, a
// tail trim that shortened it leaves it there, and in both cases every clip
// after it moves left by what the clip lost. A trim that lengthened the clip
// opened no gap and moves nothing. Gaps the row had before (a project saved
// with them) stay as they were. Pure.
class MainRowTrimClosing
{
public:
    struct Clip
    {
        double startTime = 0;
        double duration = 0;
    };

    // The starts of `clips` (the row in time order, the trimmed one at
    // `trimmed` with its times after the trim) once the gap is closed;
    // `startBefore` and `endBefore` are the trimmed clip's times at the
    // press. The starts stay as they are for an index out of range.
    static QList<double> startsAfterTrim(const QList<Clip>& clips, qsizetype trimmed, double startBefore,
                                         double endBefore);
};

} // namespace app
