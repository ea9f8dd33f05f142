#include "app/editor/ClipEdits.h"

#include "app/editor/QVUndoManager.h"
#include "app/editor/UndoClipRecord.h"
#include "app/editor/timeline/TrackLayerIndex.h"
#include "engine/model/QVSourceParameter.h"

namespace app {

namespace {

// The records name the places exactly: nothing else is rearranged.
constexpr auto kRecordedPlace = engine::QVProject::QVSourceHandleTypeNone;

} // namespace

std::int64_t ClipEdits::rowIndexOf(const engine::QVSource& source)
{
    const TrackLayerIndex::Kind kind = TrackLayerIndex::kindOfSource(source);
    return kind == TrackLayerIndex::Video ? TrackLayerIndex::index(source.trackIndex(), TrackLayerIndex::Video)
                                          : source.annotaionLayerIndex();
}

engine::QVSourcePtr ClipEdits::split(engine::QVProject& project, const engine::QVSourcePtr& source, double time,
                                     QVariantList& records)
{
    const double duration = source->duration();
    const engine::ProjectEdit split = project.cutSource(source, time - source->startTime(), kRecordedPlace);
    if (!split || split.added.isEmpty())
        return nullptr;
    const engine::QVSourcePtr piece = split.added.first().source;
    records << UndoClipRecord::clip(source, duration);
    records << UndoClipRecord::clip(piece, std::nullopt, UndoClipRecord::kDeleteAction, rowIndexOf(*source));
    return piece;
}

bool ClipEdits::setSpeed(engine::QVProject& project, const engine::QVSourcePtr& source, double speed)
{
    if (!source || !project.holds(source) || !(speed > 0) || source->parameter()->speed() == speed)
        return false;
    QVariantList records{UndoClipRecord::timingOf(source)};
    const double end = source->endTime();
    // The length follows the speed (the parameter's speed handler).
    source->parameter()->setSpeed(speed);
    if (TrackLayerIndex::kindOfSource(*source) == TrackLayerIndex::Video) {
        const double shift = source->endTime() - end;
        const std::int64_t track = source->trackIndex();
        const engine::QVProject::SourceList row = project.fetchClipSourcesAtTrackIndex(track);
        for (qsizetype i = row.indexOf(source) + 1; i > 0 && i < row.size(); ++i) {
            const engine::QVSourcePtr& clip = row[i];
            records << UndoClipRecord::byIdentifier(clip, clip->startTime(), std::nullopt);
            project.moveSource(clip, clip->startTime() + shift, track, track,
                               engine::QVProject::MoveSourceOptions{{}, kRecordedPlace});
        }
    }
    project.resetDuration();
    project.save(true);
    QVUndoManager::defaultManager().changeSourceInfoWithDictArrM(records);
    return true;
}

bool ClipEdits::putBack(engine::QVProject& project, const engine::QVSourcePtr& source)
{
    const std::int64_t index = source->isClipSource() ? source->trackIndex() : source->container()->index();
    return bool(project.addSource(source, source->startTime(), index, kRecordedPlace));
}

bool ClipEdits::fileTimingChange(const engine::QVSourcePtr& source, const QVariantMap& before)
{
    if (!source || before.isEmpty() || UndoClipRecord::timingOf(source) == before)
        return false;
    QVUndoManager::defaultManager().changeSourceInfoWithDictArrM({before});
    return true;
}

} // namespace app
