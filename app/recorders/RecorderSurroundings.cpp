#include "app/recorders/RecorderSurroundings.h"

namespace app {

namespace {

RecordingStatusItem* g_statusItem = nullptr;
PreferencesPresenter* g_preferences = nullptr;

} // namespace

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
