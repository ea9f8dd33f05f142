#pragma once

#include <QList>

namespace app {

// The order the main video row shows while a clip of length d is dragged
// over it, its start proposed at `showStart`: the dragged clip leaves its
// old place (when it comes from this row, the clips behind that place close
// the gap) and goes in where the proposed start falls, and the clips from
// there on move later by d. The row's clips keep their lengths. The result
// depends only on the proposed start and the clips, never on an earlier
// pass of the same drag. Values in single precision, as the clip views keep
// them. Pure.
class MainRowArrangement
{
public:
    // One of the row's clips other than the dragged one.
    struct Clip
    {
        double startTime = 0;
        double duration = 0;
    };

    // The dragged clip: the start proposed, its start when the drag began,
    // its length, and whether the drag started on this row.
    struct Dragged
    {
        float showStartTime = 0;
        float originBeginTime = 0;
        double duration = 0;
        bool fromThisRow = false;
    };

    // The starts the row's clips show, in the order given.
    QList<float> clipStarts;
    // The start the dragged clip shows.
    float draggedStart = 0;

    static MainRowArrangement of(const Dragged& dragged, const QList<Clip>& clips);
};

} // namespace app
