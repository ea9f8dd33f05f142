#pragma once

#include "engine/model/QVSource.h"

#include <QString>

#include <cstdint>

namespace app {

// What a row's header switch does to one clip of the row, and the rows'
// alternating background. The switch's state is the row's `enabled`: sound
// on for video and audio rows, clips shown for annotation rows. Stateless.
class TrackRowSwitch
{
public:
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
};

} // namespace app
