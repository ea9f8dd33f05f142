#include "app/recorders/RecorderSurroundings.h"

#include <QGuiApplication>
#include <QScreen>

namespace app {

namespace {

RecordingStatusItem* g_statusItem = nullptr;
PreferencesPresenter* g_preferences = nullptr;

} // namespace

QPointF RecordingStatusItem::mainDisplayCorner()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QPointF(0, 0);
    const QRect geometry = screen->geometry();
    return QPointF(geometry.x() + geometry.width(), geometry.y());
}

RecordingStatusItem* RecorderSurroundings::statusItem()
{
    return g_statusItem;
}

void RecorderSurroundings::setStatusItem(RecordingStatusItem* item)
{
    g_statusItem = item;
}

PreferencesPresenter* RecorderSurroundings::preferences()
{
    return g_preferences;
}

void RecorderSurroundings::setPreferences(PreferencesPresenter* preferences)
{
    g_preferences = preferences;
}

} // namespace app
