#include "app/editor/ClipRecordReplay.h"

#include "app/editor/ClipEdits.h"
#include "app/editor/UndoClipRecord.h"
#include "app/editor/timeline/TrackLayerIndex.h"

namespace app {

namespace {

constexpr auto kExactPlace = engine::QVProject::QVSourceHandleTypeNone;

// A row of the timeline carries its kind's flag; a place in the project's
// list of overlays does not.
bool namesTimelineRow(const engine::QVSourcePtr& source, std::int64_t row)
{
    return (row & TrackLayerIndex::kAllKinds) != 0 &&
           TrackLayerIndex::kind(row) == TrackLayerIndex::kindOfSource(*source) &&
           TrackLayerIndex::kind(row) != TrackLayerIndex::Video;
}

} // namespace

QVariantList ClipRecordReplay::apply(const QVariantList& records)
{
    QVariantList inverse;
    for (auto record = records.crbegin(); record != records.crend(); ++record) {
        const QVariantMap map = record->toMap();
        // A record may hold several forms; they are handled in this order.
        if (map.contains(UndoClipRecord::kSourceIDKey))
            applyByIdentifier(map, inverse);
        if (map.contains(UndoClipRecord::kSourceKey))
            applyOnRow(map, inverse);
        if (map.contains(UndoClipRecord::kVideoSourceKey))
            applyToClip(map, inverse);
        if (map.contains(UndoClipRecord::kTrackIndexKey))
            applyToTrack(map, inverse);
    }
    return inverse;
}

void ClipRecordReplay::applyByIdentifier(const QVariantMap& record, QVariantList& inverse)
{
    const engine::QVSourcePtr source = sourceWithID(record.value(UndoClipRecord::kSourceIDKey).toString());
    if (!source)
        return;
    if (m_project.assetClips().contains(source))
        m_touchedClips = true;
    const std::optional<double> startTime = UndoClipRecord::time(record, UndoClipRecord::kStartTimeKey);
    const std::optional<double> duration = UndoClipRecord::time(record, UndoClipRecord::kDurationKey);
    const std::optional<double> trimLocation = UndoClipRecord::time(record, UndoClipRecord::kTrimLocationKey);
    const std::optional<double> speed = UndoClipRecord::time(record, UndoClipRecord::kSpeedKey);
    const std::optional<bool> isMute = UndoClipRecord::flag(record, UndoClipRecord::kIsMuteKey);
    const std::optional<bool> hidden = UndoClipRecord::flag(record, UndoClipRecord::kHiddenKey);
    if (!startTime && !duration && !trimLocation && !speed && !isMute && !hidden)
        return;
    QVariantMap reverse = UndoClipRecord::byIdentifier(source,
                                                       startTime ? std::optional(source->startTime()) : std::nullopt,
                                                       duration ? std::optional(source->duration()) : std::nullopt);
    if (trimLocation) {
        reverse.insert(UndoClipRecord::kTrimLocationKey, UndoClipRecord::timeText(source->trimLocation()));
        source->setTrimLocation(*trimLocation);
    }
    // Set before the length, which it would otherwise stretch: a speed comes
    // back with the length it had.
    if (speed) {
        reverse.insert(UndoClipRecord::kSpeedKey, UndoClipRecord::timeText(source->parameter()->speed()));
        if (*speed != source->parameter()->speed())
            source->parameter()->setSpeed(*speed);
    }
    if (isMute) {
        reverse.insert(UndoClipRecord::kIsMuteKey, UndoClipRecord::flagText(source->parameter()->isMute()));
        source->parameter()->setIsMute(*isMute);
    }
    if (hidden) {
        reverse.insert(UndoClipRecord::kHiddenKey, UndoClipRecord::flagText(source->hidden()));
        source->setHidden(*hidden);
    }
    inverse << reverse;
    if (duration)
        setDuration(source, *duration);
    if (startTime)
        m_project.moveSource(source, *startTime, source->trackIndex(), source->trackIndex(),
                             engine::QVProject::MoveSourceOptions{{}, kExactPlace});
}

void ClipRecordReplay::applyOnRow(const QVariantMap& record, QVariantList& inverse)
{
    const engine::QVSourcePtr source = UndoClipRecord::source(record, UndoClipRecord::kSourceKey);
    const std::optional<std::int64_t> row = UndoClipRecord::row(record);
    if (!source || !row)
        return;
    const QString action = record.value(UndoClipRecord::kActionKey).toString();
    const std::int64_t rowBefore = source->trackIndex();
    if (action == UndoClipRecord::kAddAction) {
        if (ClipEdits::putBack(m_project, source))
            inverse << UndoClipRecord::onRow(source, *row, UndoClipRecord::kDeleteAction);
    } else if (action == UndoClipRecord::kDeleteAction) {
        if (takeOff(source))
            inverse << UndoClipRecord::onRow(source, rowBefore, UndoClipRecord::kAddAction);
    } else if (action == UndoClipRecord::kSourceUpdateAction) {
        const std::optional<double> startTime = UndoClipRecord::time(record, UndoClipRecord::kStartTimeKey);
        const double startBefore = source->startTime();
        if (!startTime)
            return;
        if (namesTimelineRow(source, *row)) {
            // A move between the timeline's rows: the clip keeps its place in
            // the project's list and goes back to the row the record names.
            const std::int64_t layerBefore = source->annotaionLayerIndex();
            if (m_project.moveSource(source, *startTime, rowBefore, rowBefore,
                                     engine::QVProject::MoveSourceOptions{{}, kExactPlace})) {
                source->setAnnotaionLayerIndex(*row);
                inverse << UndoClipRecord::onRow(source, layerBefore, UndoClipRecord::kSourceUpdateAction,
                                                 startBefore);
            }
        } else if (m_project.moveSource(source, *startTime, rowBefore, *row,
                                        engine::QVProject::MoveSourceOptions{{}, kExactPlace})) {
            inverse << UndoClipRecord::onRow(source, rowBefore, UndoClipRecord::kSourceUpdateAction,
                                             startBefore);
        }
    }
}

void ClipRecordReplay::applyToClip(const QVariantMap& record, QVariantList& inverse)
{
    m_touchedClips = true;
    const engine::QVSourcePtr clip = UndoClipRecord::source(record, UndoClipRecord::kVideoSourceKey);
    if (!clip)
        return;
    if (const std::optional<double> duration = UndoClipRecord::time(record, UndoClipRecord::kDurationKey);
        duration && m_project.holds(clip)) {
        inverse << UndoClipRecord::clip(clip, clip->duration());
        setDuration(clip, *duration);
    }
    const QString action = record.value(UndoClipRecord::kActionKey).toString();
    const std::int64_t rowBefore = clip->trackIndex();
    if (action == UndoClipRecord::kAddAction) {
        const std::optional<std::int64_t> row = UndoClipRecord::row(record);
        if (row && ClipEdits::putBack(m_project, clip))
            inverse << UndoClipRecord::clip(clip, std::nullopt, UndoClipRecord::kDeleteAction, *row);
    } else if (action == UndoClipRecord::kDeleteAction) {
        if (takeOff(clip))
            inverse << UndoClipRecord::clip(clip, std::nullopt, UndoClipRecord::kAddAction, rowBefore);
    }
}

void ClipRecordReplay::applyToTrack(const QVariantMap& record, QVariantList& inverse)
{
    const std::optional<std::int64_t> index = UndoClipRecord::row(record, UndoClipRecord::kTrackIndexKey);
    const std::optional<bool> isMute = UndoClipRecord::flag(record, UndoClipRecord::kIsMuteKey);
    const engine::QVTrackItemPtr track = index ? m_project.trackAtIndex(*index) : nullptr;
    if (!track || !isMute)
        return;
    inverse << UndoClipRecord::trackMuteOf(*track);
    track->setIsMute(*isMute);
}

bool ClipRecordReplay::takeOff(const engine::QVSourcePtr& source)
{
    return bool(m_project.removeSource(source, kExactPlace));
}

void ClipRecordReplay::setDuration(const engine::QVSourcePtr& source, double duration)
{
    source->setDuration(duration);
    m_project.resetDuration();
    m_project.save(true);
}

engine::QVSourcePtr ClipRecordReplay::sourceWithID(const QString& sourceID) const
{
    for (const auto* list : {&m_project.assetClips(), &m_project.annotations(), &m_project.filterSources()}) {
        for (const engine::QVSourcePtr& source : *list) {
            if (source->sourceID() == sourceID)
                return source;
        }
    }
    return nullptr;
}

} // namespace app
