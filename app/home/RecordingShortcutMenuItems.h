#pragma once

#include <QKeySequence>
#include <QStringList>

class QAction;

namespace app {

// The main menu's pause and stop items carry the recording shortcuts as their
// key sequences. The menu hands the two items over where it is built; the
// preferences window changes their sequences with the shortcuts.
//
// Main thread only.
class RecordingShortcutMenuItems
{
public:
    // Keeps the items (watching for their deletion) and gives them the
    // stored shortcuts.
    static void setItems(QAction* pauseMenuItem, QAction* stopMenuItem);
    static QAction* pauseMenuItem();
    static QAction* stopMenuItem();

    // Each changes its item when there is one.
    static void setPausingCuts(const QStringList& shortcut);
    static void setStopCuts(const QStringList& shortcut);

    // The sequence Qt reads for a stored shortcut: its modifier glyphs and its
    // key name's first key, as the hot keys register them. Empty without a key
    // name or for a name that is no key.
    static QKeySequence keySequence(const QStringList& shortcut);
};

} // namespace app
