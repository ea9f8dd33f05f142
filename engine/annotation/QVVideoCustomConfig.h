#pragma once

#include "engine/annotation/QVSourceItemViewConfig.h"
#include "engine/model/QVProject.h"

#include <QColor>

#include <cstdint>

namespace engine {

// What the preview and overlay views ask of the editor's configuration: the
// shared item-view look, the selectable kinds, and fixed answers for deleting
// a source and for the empty background. Main thread only.
class QVVideoCustomConfig
{
public:
    QVVideoCustomConfig() = delete;

    // The shared QVSourceItemViewConfig, with anchors turned off on every
    // call: the editor never shows them.
    static QVSourceItemViewConfig& sourceItemViewConfig();
    // The shared record's supportSelectType.
    static std::int64_t supportSelectType();
    // The handle type under which the canvas removes a deleted source.
    static QVProject::HandleType sourceMoveHandleType();
    // The composition's background when the project has no colour of its own.
    static QColor editViewBackgroundColor();
    // The colour offered for item shadows; nothing draws with it yet.
    static QColor shadowColor();
    // Whether a project lasts until the end of its last main clip rather
    // than until the latest end among all its sources: it never does here.
    static bool isPrevailForProjectDurationUseLastClipSource();
};

} // namespace engine
