#pragma once

#include <QStringList>

#include <optional>

namespace app {

// The recording hot keys as the status item reads them: a press becomes the
// same kind of text list as a stored shortcut ("⌃", "⌥", "⇧", "⌘" in that
// order, then the key's name), and the lists are compared without regard to
// order. Stateless.

// The glyphs of the modifier mask followed by the name of the key code's
// low 16 bits.
QStringList pressedCombination(quint32 keyCode, quint32 modifiers);

// Same number of entries, and every entry of the combination is in the
// shortcut.
bool combinationMatches(const QStringList& combination, const QStringList& shortcut);

struct RecordingShortcuts
{
    QStringList pausingCuts;
    QStringList stopCuts;
    bool enabled = true; // the preference that lets them act during a recording
};

// The command action a press asks for: while a screen recording runs, 1
// (pause or resume; wins when both match) or 2 (stop), nothing when the
// shortcuts are turned off; otherwise 5 (start the prepared recording) for
// the stop shortcut alone.
std::optional<int> hotKeyAction(const QStringList& combination, bool screenRecording,
                                const RecordingShortcuts& shortcuts);

} // namespace app
