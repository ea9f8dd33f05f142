#include "app/editor/UndoClipRecord.h"

#include "engine/model/QVSourceParameter.h"
#include "engine/model/SourceIdentity.h"

#include <QLocale>

#include <cmath>

namespace app {

namespace {

bool isClip(const engine::QVSourcePtr& source)
{
    return source->sourceType() == engine::QVSource::VideoSource;
}

} // namespace

QString UndoClipRecord::timeText(double seconds)
{
    return QString::number(seconds, 'g', QLocale::FloatingPointShortest);
}

QString UndoClipRecord::rowText(std::int64_t row)
{
    return QString::asprintf("%ld", long(row));
}

QString UndoClipRecord::flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

QVariantMap UndoClipRecord::byIdentifier(const engine::QVSourcePtr& source, std::optional<double> startTime,
                                         std::optional<double> duration)
{
    if (source->sourceID().isEmpty())
        source->setSourceID(engine::newSourceID());
    QVariantMap record{{kSourceIDKey, source->sourceID()}, {kActionKey, kUpdateAction}};
    if (startTime)
        record.insert(kStartTimeKey, timeText(*startTime));
    if (duration)
        record.insert(kDurationKey, timeText(*duration));
    return record;
}

QVariantMap UndoClipRecord::timingOf(const engine::QVSourcePtr& source)
{
    QVariantMap record = byIdentifier(source, source->startTime(), source->duration());
    record.insert(kTrimLocationKey, timeText(source->trimLocation()));
    record.insert(kSpeedKey, timeText(source->parameter()->speed()));
    return record;
}

QVariantMap UndoClipRecord::muteOf(const engine::QVSourcePtr& source)
{
    QVariantMap record = byIdentifier(source, std::nullopt, std::nullopt);
    record.insert(kIsMuteKey, flagText(source->parameter()->isMute()));
    return record;
}

QVariantMap UndoClipRecord::hiddenOf(const engine::QVSourcePtr& source)
{
    QVariantMap record = byIdentifier(source, std::nullopt, std::nullopt);
    record.insert(kHiddenKey, flagText(source->hidden()));
    return record;
}

QVariantMap UndoClipRecord::trackMuteOf(const engine::QVTrackItem& track)
{
    return {{kTrackIndexKey, rowText(track.trackIndex())}, {kIsMuteKey, flagText(track.isMute())}};
}

QVariantMap UndoClipRecord::onRow(const engine::QVSourcePtr& source, std::int64_t layerIndex,
                                  const QString& action, std::optional<double> startTime)
{
    QVariantMap record{{kSourceKey, QVariant::fromValue(source)},
                       {kLayerIndexKey, rowText(layerIndex)},
                       {kActionKey, action}};
    if (startTime)
        record.insert(kStartTimeKey, timeText(*startTime));
    return record;
}

QVariantMap UndoClipRecord::clip(const engine::QVSourcePtr& videoSource, std::optional<double> duration,
                                 const QString& action, std::int64_t layerIndex)
{
    QVariantMap record{{kTypeKey, kVideoSourceUpdateType},
                       {kVideoSourceKey, QVariant::fromValue(videoSource)}};
    if (duration)
        record.insert(kDurationKey, timeText(*duration));
    if (!action.isEmpty()) {
        record.insert(kActionKey, action);
        record.insert(kLayerIndexKey, rowText(layerIndex));
    }
    return record;
}

QVariantList UndoClipRecord::recordsUndoing(const engine::ProjectEdit& edit)
{
    // Applied last first: the additions go first, then the removed come
    // back, then the changed take their old places in the room that leaves.
    QVariantList records;
    for (const engine::SourceChangeModel& change : edit.changed) {
        if (!change.source)
            continue;
        const bool changedRow = change.originalTrackIndex != change.trackIndex;
        const bool moved = !changedRow && change.originalStartTime != change.startTime;
        const bool resized = change.originalDuration != change.duration;
        if (changedRow)
            records << onRow(change.source, change.originalTrackIndex, kSourceUpdateAction,
                             change.originalStartTime);
        if (moved || resized)
            records << byIdentifier(change.source,
                                    moved ? std::optional(change.originalStartTime) : std::nullopt,
                                    resized ? std::optional(change.originalDuration) : std::nullopt);
    }
    const auto membership = [&records](const engine::SourceChangeModel& change, const QString& action) {
        if (!change.source)
            return;
        if (isClip(change.source))
            records << clip(change.source, std::nullopt, action, change.originalTrackIndex);
        else
            records << onRow(change.source, change.originalTrackIndex, action);
    };
    for (const engine::SourceChangeModel& change : edit.removed)
        membership(change, kAddAction);
    for (const engine::SourceChangeModel& change : edit.added)
        membership(change, kDeleteAction);
    return records;
}

std::optional<double> UndoClipRecord::time(const QVariantMap& record, const QString& key)
{
    if (!record.contains(key))
        return std::nullopt;
    bool ok = false;
    const double value = record.value(key).toString().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> UndoClipRecord::flag(const QVariantMap& record, const QString& key)
{
    if (!record.contains(key))
        return std::nullopt;
    bool ok = false;
    const int value = record.value(key).toString().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value != 0;
}

std::optional<std::int64_t> UndoClipRecord::row(const QVariantMap& record, const QString& key)
{
    bool ok = false;
    const qlonglong value = record.value(key).toString().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return std::int64_t(value);
}

engine::QVSourcePtr UndoClipRecord::source(const QVariantMap& record, const QString& key)
{
    return record.value(key).value<engine::QVSourcePtr>();
}

} // namespace app
