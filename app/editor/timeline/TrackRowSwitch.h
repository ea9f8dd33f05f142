#pragma once

#include "engine/model/QVSource.h"
#include "engine/model/QVTrackItem.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <cstdint>

namespace app {

// What a row's header switch does to the clips of the row, what it shows
// for them, and the rows' alternating background. The switch's state is the
// row's `enabled`: sound on for video and audio rows, clips shown for
// annotation rows. A row shows off only when it holds clips and every one
// of them is off, so the switch always tells what the clips hold, whether
// they came from a file, an undo or a drop. Stateless.
class TrackRowSwitch
{
public:
    using SourceList = QList<engine::QVSourcePtr>;

    static inline const QString kEvenRowColor = QStringLiteral("#201F24");
    static inline const QString kOddRowColor = QStringLiteral("#29272E");

    // Sound rows: the clip is muted while the row is off. Switching the row
    // (`resetVolume`) also gives the clip's player, where it has one, its
    // full volume back, so the mute flag alone decides.
    static void applySound(const engine::QVSourcePtr& source, bool enabled, bool resetVolume);
    // Annotation rows: the clip hides while the row is off. The row's
    // selected clip, on a shown row, hides while its text is being edited on
    // the canvas or the drawing tool is choosing an area, as the canvas
    // then shows it itself.
    static void applyVisibility(const engine::QVSourcePtr& source, bool enabled, bool isSelectedClip);
    // The background of an audio or annotation row by its layer index.
    static QString alternatingColor(std::int64_t layerIndex);

    // Switching a whole sound row: every clip's mute flag and, for a video
    // row, the project's record of its track. Answers the clip records that
    // put them all back (UndoClipRecord), for one undo step; none when
    // nothing changed.
    static QVariantList switchSound(const SourceList& clips, bool on, engine::QVTrackItem* track);
    // Switching a whole annotation row: whether every clip hides.
    static QVariantList switchVisibility(const SourceList& clips, bool on);
    // What the switch shows for the clips: on unless there are clips and
    // all are muted (hidden). `editedClip`, which a tool on the canvas draws
    // itself meanwhile and hides from the row, does not count.
    static bool soundIsOn(const SourceList& clips);
    static bool isShown(const SourceList& clips, const engine::QVSourcePtr& editedClip);
};

} // namespace app
