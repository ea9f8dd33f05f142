#include "engine/model/TimelinePlacement.h"

#include <algorithm>

namespace engine {

namespace {

bool hasNoMediaOffset(const QVSourcePtr& source)
{
    return source->sourceType() == QVSource::ImageSource || source->sourceType() == QVSource::FilterSource;
}

// Where the media stands `playTime` seconds into a source: video and sound
// advance at the source's speed.
double mediaAdvance(const QVSourcePtr& source, double playTime)
{
    const std::int32_t kind = source->sourceType();
    if (kind == QVSource::VideoSource || kind == QVSource::AudioSource)
        return source->parameter()->speed() * playTime;
    return 0;
}

// Cuts off the head of `source` up to `end`: it starts there and skips the
// media it no longer shows.
void trimHeadTo(const QVSourcePtr& source, double end)
{
    const double oldStart = source->startTime();
    source->setDuration(source->duration() - (end - oldStart));
    source->setStartTime(end);
    source->setTrimLocation(hasNoMediaOffset(source) ? 0 : source->trimLocation() + (end - oldStart));
}

} // namespace

ProjectEdit TimelinePlacement::place(const QVSourcePtr& source, const SourceList& companions,
                                     QVProject::HandleType handleType)
{
    ProjectEdit edit;
    edit.isApplied = true;
    const QVTrackItemPtr track = source ? m_project.trackAtIndex(source->trackIndex()) : nullptr;
    if (track) {
        track->resetSources();
        SourceList list = track->sources();
        const qsizetype position = list.indexOf(source);
        if (position >= 0 && list.size() >= 2) {
            switch (handleType) {
            case QVProject::QVSourceHandleTypeFollow:
                follow(list, position);
                break;
            case QVProject::QVSourceHandleTypeInsert:
                insert(list, position);
                track->resetSources();
                break;
            case QVProject::QVSourceHandleTypeOverwrite:
                overwrite(list, source, companions, edit);
                track->resetSources();
                break;
            case QVProject::QVSourceHandleTypePack:
                pack(list, position);
                break;
            default:
                break;
            }
        }
    }
    return edit;
}

void TimelinePlacement::follow(SourceList& list, qsizetype position)
{
    const QVSourcePtr& placed = list[position];
    const QVSourcePtr previous = position > 0 ? list[position - 1] : nullptr;
    const QVSourcePtr next = position + 1 < list.size() ? list[position + 1] : nullptr;
    double extra = 0;
    if (previous && placed->startTime() < previous->endTime()) {
        placed->setStartTime(previous->endTime());
        if (next) {
            extra = placed->duration() - ((next->startTime() - previous->startTime()) + previous->duration());
            extra = std::max(extra, 0.0);
        }
    }
    const double push =
        next && next->startTime() < placed->endTime() ? placed->endTime() - next->startTime() : 0.0;
    for (qsizetype i = position + 1; i < list.size(); ++i)
        list[i]->setStartTime(list[i]->startTime() + push + extra);
}

void TimelinePlacement::insert(SourceList& list, qsizetype position)
{
    const QVSourcePtr placed = list[position];
    const auto moveLater = [&](qsizetype from, double by) {
        for (qsizetype j = from; j < list.size(); ++j) {
            if (list[j] != placed)
                list[j]->setStartTime(list[j]->startTime() + by);
        }
    };
    if (position == 0) {
        const QVSourcePtr& next = list[1];
        if (next->startTime() < placed->endTime())
            moveLater(0, placed->endTime() - next->startTime());
        return;
    }
    for (qsizetype i = position - 1; i < list.size(); ++i) {
        const QVSourcePtr existing = list[i];
        if (existing == placed)
            continue;
        const double start = existing->startTime();
        if (placed->startTime() < start && start < placed->endTime()) {
            moveLater(i, placed->endTime() - start);
        } else if (start < placed->startTime() && placed->startTime() < existing->endTime()) {
            // The piece after the placed source continues the media where the
            // first piece now ends.
            const double headLength = placed->startTime() - start;
            const QVSourcePtr piece = addCopy(existing);
            piece->setStartTime(placed->endTime());
            piece->setDuration(existing->duration() - headLength);
            piece->setTrimLocation(existing->trimLocation() + mediaAdvance(existing, headLength));
            existing->setDuration(headLength);
            list.insert(i, piece);
            moveLater(i + 2, placed->duration());
        } else if (start == placed->startTime()) {
            moveLater(i, placed->duration());
        }
    }
}

void TimelinePlacement::overwrite(SourceList& list, const QVSourcePtr& placed, const SourceList& companions,
                                  ProjectEdit& edit)
{
    const SourceList snapshot = list;
    for (const QVSourcePtr& existing : snapshot) {
        if (existing == placed || companions.contains(existing))
            continue;
        if (existing->startTime() >= placed->endTime())
            break;
        if (existing->startTime() < placed->startTime()) {
            if (existing->endTime() <= placed->startTime())
                continue;
            SourceChangeModel record = SourceChangeModel::before(existing);
            if (existing->endTime() <= placed->endTime()) {
                existing->setDuration(placed->startTime() - existing->startTime());
                record.finish();
                edit.changed << record;
                continue;
            }
            // The placed source lies inside: a head piece stays in front of
            // it (unless it would be a sliver) and the rest becomes the tail.
            const double headLength = placed->startTime() - existing->startTime();
            QVSourcePtr head;
            SourceChangeModel headRecord;
            if (headLength > 0.1) {
                head = addCopy(existing);
                head->setDuration(headLength);
                headRecord = SourceChangeModel::asItIs(head);
            }
            edit.added << headRecord;
            trimHeadTo(existing, placed->endTime());
            record.finish();
            edit.changed << record;
            if (head && existing->isLink() && m_project.sourceLink()) {
                const auto groups = m_project.sourceLink()->fetchSourceGroupWithSources({existing});
                if (groups.size() == 1)
                    groups.first()->addSources({head});
            }
            continue;
        }
        SourceChangeModel record = SourceChangeModel::before(existing);
        if (existing->endTime() <= placed->endTime()) {
            edit.removed << record;
            m_project.removeSource(existing, QVProject::QVSourceHandleTypeOverwrite);
        } else {
            trimHeadTo(existing, placed->endTime());
            record.finish();
            edit.changed << record;
        }
    }
}

void TimelinePlacement::pack(SourceList& list, qsizetype position)
{
    for (qsizetype i = position; i + 1 < list.size(); ++i)
        list[i + 1]->setStartTime(list[i]->endTime());
}

QVSourcePtr TimelinePlacement::addCopy(const QVSourcePtr& source)
{
    QVSourcePtr piece = source->copy();
    piece->setProject(m_project.shared_from_this());
    m_project.ensureUniqueParameterFileName(piece);
    m_project.appendToListOfKind(piece);
    return piece;
}

TimelinePlacement::ChangeList TimelinePlacement::retime(const QVSourcePtr& source, float offset)
{
    ChangeList changed;
    const SourceList list = m_project.fetchSourcesAtTrackIndex(source->trackIndex());
    const qsizetype position = list.indexOf(source);
    if (position < 0)
        return changed;
    for (qsizetype i = position + 1; i < list.size(); ++i) {
        SourceChangeModel record = SourceChangeModel::before(list[i]);
        if (offset == -1.0f)
            list[i]->setStartTime(list[i - 1]->endTime());
        else
            list[i]->setStartTime(list[i]->startTime() + offset);
        record.finish();
        changed << record;
    }
    return changed;
}

ProjectEdit TimelinePlacement::moveAfter(double oldStart, const QVSourcePtr& source)
{
    ProjectEdit edit;
    edit.isApplied = true;
    const double shift = source->startTime() - oldStart;
    for (const QVTrackItemPtr& track : m_project.tracks()) {
        if (track->trackIndex() == source->trackIndex())
            continue;
        const SourceList onTrack = m_project.fetchSourcesAtTrackIndex(track->trackIndex());
        SourceList collected;
        for (const QVSourcePtr& other : onTrack) {
            if (other != source && oldStart <= other->startTime() &&
                other->startTime() < oldStart + source->duration())
                collected << other;
        }
        if (collected.isEmpty())
            continue;
        for (const QVSourcePtr& moved : collected) {
            SourceChangeModel record = SourceChangeModel::before(moved);
            moved->setStartTime(moved->startTime() + shift);
            record.finish();
            edit.changed << record;
        }
        for (const QVSourcePtr& moved : collected) {
            for (const QVSourcePtr& other : onTrack) {
                if (other == moved || collected.contains(other))
                    continue;
                const bool startsInside =
                    other->startTime() < moved->startTime() && moved->startTime() < other->endTime();
                SourceChangeModel record = SourceChangeModel::before(other);
                if (startsInside && other->endTime() <= moved->endTime()) {
                    other->setDuration(moved->startTime() - other->startTime());
                    record.finish();
                    edit.changed << record;
                } else if (startsInside) {
                    const QVSourcePtr rest = addCopy(other);
                    rest->setStartTime(moved->endTime());
                    edit.added << SourceChangeModel::asItIs(rest);
                    other->setDuration(moved->startTime() - other->startTime());
                    record.finish();
                    edit.changed << record;
                } else if (moved->startTime() < other->startTime() && other->endTime() < moved->endTime()) {
                    m_project.takeFromItsList(other);
                    edit.removed << record;
                }
            }
        }
        track->resetSources();
    }
    return edit;
}

} // namespace engine
