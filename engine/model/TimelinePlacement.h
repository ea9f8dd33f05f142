#pragma once

#include "engine/model/QVProject.h"

namespace engine {

// How a source placed on a track rearranges the other sources of that track,
// by placement mode:
//   0 none;
//   1 follow: the source moves behind a predecessor it overlaps, and the
//     sources after it move later;
//   2 insert: room is made - a source it starts inside is split around it
//     (the second piece continues the media where the first ends), or the
//     sources after it move later;
//   3 overwrite: what it covers is trimmed, split or removed, and every such
//     change is reported as a change record;
//   4 pack: the sources after it follow it without gaps.
// Also re-times a track after a source changed its length, and lets the
// sources of other tracks follow a moved source.
//
// Works on the project's lists and tracks and reports what it did as change
// records; saves nothing (the calling edit does, after checking that the
// source is the project's). Main thread only.
class TimelinePlacement
{
public:
    using SourceList = QVProject::SourceList;
    using ChangeList = QVProject::ChangeList;

    explicit TimelinePlacement(QVProject& project) : m_project(project) {}

    // Applies `handleType` around `source` on its track; `companions` move
    // with it and are left alone. Overwriting reports the pieces it made
    // (added), the sources it covered (removed) and those it trimmed
    // (changed); the other modes report nothing.
    ProjectEdit place(const QVSourcePtr& source, const SourceList& companions,
                      QVProject::HandleType handleType);
    // Moves the sources after `source` on its track by `offset`; an offset
    // of exactly -1 packs them behind it instead. Reports the moved sources.
    ChangeList retime(const QVSourcePtr& source, float offset);
    // The sources of other tracks that started within the moved source's old
    // span (from `oldStart`) move with it; overlaps on their tracks are cut.
    ProjectEdit moveAfter(double oldStart, const QVSourcePtr& source);

private:
    void follow(SourceList& list, qsizetype position);
    void insert(SourceList& list, qsizetype position);
    void overwrite(SourceList& list, const QVSourcePtr& source, const SourceList& companions,
                   ProjectEdit& edit);
    void pack(SourceList& list, qsizetype position);
    // A copy of `source` that lives in the project's list of its kind.
    QVSourcePtr addCopy(const QVSourcePtr& source);

    QVProject& m_project;
};

} // namespace engine
