#include "app/ui/WindowMenuEntries.h"

#include <QWidget>

namespace app {

WindowMenuEntries& WindowMenuEntries::shared()
{
    static WindowMenuEntries* entries = new WindowMenuEntries;
    return *entries;
}

void WindowMenuEntries::addWindowsItem(QWidget* window, const QString& title)
{
    if (!window)
        return;
    for (Entry& entry : m_entries) {
        if (entry.window == window) {
            entry.title = title;
            emit changed();
            return;
        }
    }
    m_entries.append({window, title});
    // A window that goes away leaves the menu with it. A widget announces its
    // end before its guards are cleared: it is told apart by its address.
    connect(window, &QObject::destroyed, this, [this, window] {
        m_entries.removeIf(
            [window](const Entry& entry) { return entry.window == window || entry.window.isNull(); });
        emit changed();
    });
    emit changed();
}

void WindowMenuEntries::removeWindowsItem(QWidget* window)
{
    const auto removed = m_entries.removeIf([window](const Entry& entry) { return entry.window == window; });
    if (removed > 0)
        emit changed();
}

QList<WindowMenuEntries::Entry> WindowMenuEntries::entries() const
{
    QList<Entry> live;
    for (const Entry& entry : m_entries) {
        if (entry.window)
            live.append(entry);
    }
    return live;
}

} // namespace app
