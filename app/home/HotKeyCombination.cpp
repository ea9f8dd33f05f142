#include "app/home/HotKeyCombination.h"

#include "app/base/KeyNames.h"

#include <algorithm>

namespace app {

QStringList pressedCombination(quint32 keyCode, quint32 modifiers)
{
    QStringList combination = modifierGlyphs(modifiers);
    combination << keyStringFormKeyCode(quint16(keyCode & 0xFFFF));
    return combination;
}

bool combinationMatches(const QStringList& combination, const QStringList& shortcut)
{
    if (combination.size() != shortcut.size())
        return false;
    return std::all_of(combination.begin(), combination.end(),
                       [&shortcut](const QString& entry) { return shortcut.contains(entry); });
}

std::optional<int> hotKeyAction(const QStringList& combination, bool screenRecording,
                                const RecordingShortcuts& shortcuts)
{
    const bool stop = combinationMatches(combination, shortcuts.stopCuts);
    if (!screenRecording)
        return stop ? std::optional<int>(5) : std::nullopt;
    if (!shortcuts.enabled)
        return std::nullopt;
    if (combinationMatches(combination, shortcuts.pausingCuts))
        return 1;
    return stop ? std::optional<int>(2) : std::nullopt;
}

} // namespace app
