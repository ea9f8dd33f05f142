#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>

class QAction;

namespace app {

// The main menu's screen-recording items: the pause and stop items with the
// separator above them. The menu hands them over where it is built; the
// status item shows them while a screen recording runs, enables them with
// its own pause and stop controls and names the pause item after the pause
// state; the preferences window gives them the recording shortcuts as key
// sequences. The state is kept here, so items handed over late start in it.
//
// Main thread only.
class RecordingMenuItems
{
public:
    // Keeps the items (watching for their deletion) and gives them the
    // current state and the stored shortcuts.
    static void setItems(QAction* pauseSeplineItem, QAction* pauseMenuItem, QAction* stopMenuItem);
    static QAction* pauseSeplineItem();
    static QAction* pauseMenuItem();
    static QAction* stopMenuItem();

    // Each changes the items there are.
    static void setShown(bool shown);
    static void setEnabled(bool enabled);
    static void setPausing(bool pausing);
    static void setPausingCuts(const QStringList& shortcut);
    static void setStopCuts(const QStringList& shortcut);

    // The pause item's title while the recording runs or is paused.
    static QString pauseTitle(bool pausing);
};

} // namespace app
