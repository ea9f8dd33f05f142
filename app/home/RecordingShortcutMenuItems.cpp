#include "app/home/RecordingShortcutMenuItems.h"

#include "app/base/KeyNames.h"
#include "app/settings/GeneralSettings.h"
#include "platform/display/HotKeys.h"

#include <QAction>
#include <QPointer>

namespace app {

namespace {

QPointer<QAction>& pauseMenuItemSlot()
{
    static QPointer<QAction> item;
    return item;
}

QPointer<QAction>& stopMenuItemSlot()
{
    static QPointer<QAction> item;
    return item;
}

} // namespace

void RecordingShortcutMenuItems::setItems(QAction* pauseMenuItem, QAction* stopMenuItem)
{
    pauseMenuItemSlot() = pauseMenuItem;
    stopMenuItemSlot() = stopMenuItem;
    const GeneralSettings& settings = GeneralSettings::defaults();
    setPausingCuts(settings.pausingCuts());
    setStopCuts(settings.stopCuts());
}

QAction* RecordingShortcutMenuItems::pauseMenuItem()
{
    return pauseMenuItemSlot();
}

QAction* RecordingShortcutMenuItems::stopMenuItem()
{
    return stopMenuItemSlot();
}

void RecordingShortcutMenuItems::setPausingCuts(const QStringList& shortcut)
{
    if (QAction* item = pauseMenuItem())
        item->setShortcut(keySequence(shortcut));
}

void RecordingShortcutMenuItems::setStopCuts(const QStringList& shortcut)
{
    if (QAction* item = stopMenuItem())
        item->setShortcut(keySequence(shortcut));
}

QKeySequence RecordingShortcutMenuItems::keySequence(const QStringList& shortcut)
{
    const QStringList keys = shortcutWithoutModifiers(shortcut);
    if (keys.isEmpty())
        return {};
    const QList<quint32> codes = keyCodesFormKeyString(keys.first());
    if (codes.isEmpty())
        return {};
    return platform::HotKeys::keySequence(codes.first(), modifierMaskFromShortcut(shortcut));
}

} // namespace app
