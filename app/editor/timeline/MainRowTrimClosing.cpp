#include "app/editor/timeline/MainRowTrimClosing.h"

#include <algorithm>

namespace app {

QList<double> MainRowTrimClosing::startsAfterTrim(const QList<Clip>& clips, qsizetype trimmed,
                                                  double startBefore, double endBefore)
{
    QList<double> starts;
    for (const Clip& clip : clips)
        starts << clip.startTime;
    if (trimmed < 0 || trimmed >= clips.size())
        return starts;
    const Clip& clip = clips[trimmed];
    // A head trim that took time off the clip's start takes it back there.
    if (clip.startTime > startBefore)
        starts[trimmed] = startBefore;
    // Whatever the clip now ends short of its old end, the clips after it
    // close up.
    const double gap = std::max(0.0, endBefore - (starts[trimmed] + clip.duration));
    for (qsizetype i = trimmed + 1; i < clips.size(); ++i)
        starts[i] = clips[i].startTime - gap;
    return starts;
}

} // namespace app
