#include "app/home/RecordingMenuItems.h"

#include "app/base/KeyNames.h"
#include "app/settings/GeneralSettings.h"
#include "platform/foundation/Localized.h"

#include <QAction>
#include <QPointer>

namespace app {

namespace {

struct Items
{
    QPointer<QAction> pauseSepline;
    QPointer<QAction> pause;
    QPointer<QAction> stop;
    // No screen recording runs until the status item says so.
    bool shown = false;
    bool enabled = true;
    bool pausing = false;
};

Items& items()
{
    static Items shared;
    return shared;
}

void applyState()
{
    const Items& state = items();
    for (QAction* item : {state.pauseSepline.data(), state.pause.data(), state.stop.data()}) {
        if (item)
            item->setVisible(state.shown);
    }
    for (QAction* item : {state.pause.data(), state.stop.data()}) {
        if (item)
            item->setEnabled(state.enabled);
    }
    if (state.pause)
        state.pause->setText(RecordingMenuItems::pauseTitle(state.pausing));
}

} // namespace

void RecordingMenuItems::setItems(QAction* pauseSeplineItem, QAction* pauseMenuItem, QAction* stopMenuItem)
{
    Items& state = items();
    state.pauseSepline = pauseSeplineItem;
    state.pause = pauseMenuItem;
    state.stop = stopMenuItem;
    applyState();
    const GeneralSettings& settings = GeneralSettings::defaults();
    setPausingCuts(settings.pausingCuts());
    setStopCuts(settings.stopCuts());
}

QAction* RecordingMenuItems::pauseSeplineItem()
{
    return items().pauseSepline;
}

QAction* RecordingMenuItems::pauseMenuItem()
{
    return items().pause;
}

QAction* RecordingMenuItems::stopMenuItem()
{
    return items().stop;
}

void RecordingMenuItems::setShown(bool shown)
{
    items().shown = shown;
    applyState();
}

void RecordingMenuItems::setEnabled(bool enabled)
{
    items().enabled = enabled;
    applyState();
}

void RecordingMenuItems::setPausing(bool pausing)
{
    items().pausing = pausing;
    applyState();
}

QString RecordingMenuItems::pauseTitle(bool pausing)
{
    return platform::localized(pausing ? "Resume Dedudo Recording" : "Pause Dedudo Recording");
}

void RecordingMenuItems::setPausingCuts(const QStringList& shortcut)
{
    if (QAction* item = pauseMenuItem())
        item->setShortcut(shortcutKeySequence(shortcut));
}

void RecordingMenuItems::setStopCuts(const QStringList& shortcut)
{
    if (QAction* item = stopMenuItem())
        item->setShortcut(shortcutKeySequence(shortcut));
}

} // namespace app
