#pragma once

#include "engine/model/ProjectEdit.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVTrackItem.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace app {

// One clip record of an "UpdateSourceInfoType" undo step: a dictionary that
// says how to restore one change of the timeline, numbers as text (times
// and speeds in the shortest text that reads back as the very same double,
// so that an undo restores a value exactly; rows as "%ld"). Four forms,
// told apart by the key present:
//   by identifier: "sourceID" with any of "startTime", "duration",
//     "trimLocation" (the media's in-point), "speed", and the row switch's
//     flags "isMute" and "hidden" ("1" or "0"), "action" "update";
//   a source on a row: "source", "layerIndex", "action" "add", "delete" or
//     "sourceUpdate" (a move, with "startTime");
//   a clip: "videoSource" with "duration" and/or "action" "add" or "delete"
//     with "layerIndex", "type" "QVVideoSourceUpdate";
//   a track: "trackIndex" with its "isMute".
// A list holds the records in the order the changes were made; whoever
// applies it goes last first (ClipRecordReplay). Stateless.
class UndoClipRecord
{
public:
    static inline const QString kSourceIDKey = QStringLiteral("sourceID");
    static inline const QString kStartTimeKey = QStringLiteral("startTime");
    static inline const QString kDurationKey = QStringLiteral("duration");
    // Beside the times of a record by identifier: the media's in-point.
    static inline const QString kTrimLocationKey = QStringLiteral("trimLocation");
    static inline const QString kActionKey = QStringLiteral("action");
    static inline const QString kSourceKey = QStringLiteral("source");
    static inline const QString kLayerIndexKey = QStringLiteral("layerIndex");
    static inline const QString kSubActionKey = QStringLiteral("subAction");
    static inline const QString kTypeKey = QStringLiteral("type");
    static inline const QString kVideoSourceKey = QStringLiteral("videoSource");
    static inline const QString kVideoSourceUpdateType = QStringLiteral("QVVideoSourceUpdate");
    // Beside the times of a record by identifier: the clip's speed and the
    // row switch's flags.
    static inline const QString kSpeedKey = QStringLiteral("speed");
    static inline const QString kIsMuteKey = QStringLiteral("isMute");
    static inline const QString kHiddenKey = QStringLiteral("hidden");
    // The track form.
    static inline const QString kTrackIndexKey = QStringLiteral("trackIndex");

    static inline const QString kUpdateAction = QStringLiteral("update");
    static inline const QString kAddAction = QStringLiteral("add");
    static inline const QString kDeleteAction = QStringLiteral("delete");
    static inline const QString kSourceUpdateAction = QStringLiteral("sourceUpdate");

    // Sets the source's times back; gives a source without an identifier
    // (one of an older project file) a new one of its own.
    static QVariantMap byIdentifier(const engine::QVSourcePtr& source, std::optional<double> startTime,
                                    std::optional<double> duration);
    // Gives the source back its whole timing as it is now: start, length,
    // in-point and speed.
    static QVariantMap timingOf(const engine::QVSourcePtr& source);
    // Gives the source back the row switch's flag as it is now: its sound's
    // mute flag, or whether it hides.
    static QVariantMap muteOf(const engine::QVSourcePtr& source);
    static QVariantMap hiddenOf(const engine::QVSourcePtr& source);
    // Gives the track back its mute flag as it is now.
    static QVariantMap trackMuteOf(const engine::QVTrackItem& track);
    // Puts the source onto `layerIndex` ("add"), takes it off ("delete") or
    // moves it there at `startTime` ("sourceUpdate").
    static QVariantMap onRow(const engine::QVSourcePtr& source, std::int64_t layerIndex,
                             const QString& action, std::optional<double> startTime = std::nullopt);
    // Sets a clip's duration back, and/or puts it onto or takes it off video
    // row `layerIndex` ("add", "delete").
    static QVariantMap clip(const engine::QVSourcePtr& videoSource, std::optional<double> duration,
                            const QString& action = {}, std::int64_t layerIndex = 0);

    // The records that undo an edit of the project: its changed sources set
    // back (moved back to their rows where they changed row), the sources it
    // removed put back, the ones it added taken off. Clips go in the clip
    // form, everything else on rows.
    static QVariantList recordsUndoing(const engine::ProjectEdit& edit);

    // Reading, as the records are written: times exactly, rows and flags as
    // integers; a key that is absent or not a number gives none.
    static std::optional<double> time(const QVariantMap& record, const QString& key);
    static std::optional<std::int64_t> row(const QVariantMap& record, const QString& key = kLayerIndexKey);
    static std::optional<bool> flag(const QVariantMap& record, const QString& key);
    static engine::QVSourcePtr source(const QVariantMap& record, const QString& key);

    static QString timeText(double seconds);
    static QString rowText(std::int64_t row);
    static QString flagText(bool on);
};

} // namespace app
