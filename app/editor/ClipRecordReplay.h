#pragma once

#include "engine/model/QVProject.h"

#include <QVariantList>
#include <QVariantMap>

namespace app {

// Applies the clip records of an "UpdateSourceInfoType" step to a project,
// last first, and answers the records that undo what it did, in the order it
// did it - the step's inverse, for the undo manager. Every change goes
// through the project's edit operations (no placement: the records name the
// exact places), never into its lists. A record naming a source the project
// cannot take, cannot find or does not hold, or a track it lacks, is skipped
// and leaves no inverse.
//
// Main thread, like the project.
class ClipRecordReplay
{
public:
    explicit ClipRecordReplay(engine::QVProject& project) : m_project(project) {}

    QVariantList apply(const QVariantList& records);
    // Whether the records applied so far named a main clip (by identifier,
    // or in the clip form), so the video rows need rebuilding.
    bool touchedClips() const { return m_touchedClips; }

private:
    void applyByIdentifier(const QVariantMap& record, QVariantList& inverse);
    void applyOnRow(const QVariantMap& record, QVariantList& inverse);
    void applyToClip(const QVariantMap& record, QVariantList& inverse);
    void applyToTrack(const QVariantMap& record, QVariantList& inverse);
    bool takeOff(const engine::QVSourcePtr& source);
    void setDuration(const engine::QVSourcePtr& source, double duration);
    engine::QVSourcePtr sourceWithID(const QString& sourceID) const;

    engine::QVProject& m_project;
    bool m_touchedClips = false;
};

} // namespace app
