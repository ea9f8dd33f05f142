#include "app/editor/timeline/MainRowArrangement.h"

#include <algorithm>

namespace app {

namespace {

// Beyond any clip's end: no place found yet.
constexpr float kNoInsertion = 100000.0f;

} // namespace

MainRowArrangement MainRowArrangement::of(const Dragged& dragged, const QList<Clip>& clips)
{
    const double show = dragged.showStartTime;
    const double d = dragged.duration;
    float insertion = kNoInsertion;
    float end = 0;
    MainRowArrangement arranged;
    for (const Clip& clip : clips) {
        const double s = clip.startTime;
        const double r = clip.duration;
        // The length the clip shows, as its view keeps it.
        const double shownLength = float(r);
        float start = 0;
        if (dragged.fromThisRow && s >= double(dragged.originBeginTime)) {
            // Behind the dragged clip's old place: it closes the gap unless
            // that would take it before the proposed start.
            start = float(s - d >= show ? s : s - d);
            const double shownEnd = double(start) + shownLength;
            if (show > shownEnd)
                insertion = std::min(insertion, float(show));
            else if (show > start)
                insertion = std::min(insertion, float(double(start) + r));
        } else {
            // Before the old place, or the dragged clip comes from another
            // row: a clip that ends after the proposed start makes room.
            start = float(s + r > show ? s + d : s);
            if (double(start) > show || double(start) + shownLength > show)
                insertion = std::min(insertion, float(double(start) - d));
        }
        arranged.clipStarts << start;
    }
    for (qsizetype i = 0; i < clips.size(); ++i)
        end = std::max(end, float(double(arranged.clipStarts[i]) + clips[i].duration));
    arranged.draggedStart = insertion <= end ? insertion : std::min(float(show), end);
    return arranged;
}

} // namespace app
