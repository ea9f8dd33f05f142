#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace app {

// The end of the Window menu that names the program's windows
// (WindowMenuEntries: the home window, the user guide, ...), kept in step
// with them. Choosing one hands its window to `activate`.
//
// Main thread only; the menu must outlive the section or delete its items
// with it.
class WindowMenuSection : public QObject
{
    Q_OBJECT

public:
    using Activate = std::function<void(QWidget* window)>;

    WindowMenuSection(QMenu* menu, Activate activate, QObject* parent = nullptr);

private:
    void rebuild();

    QPointer<QMenu> m_menu;
    Activate m_activate;
    QList<QPointer<QAction>> m_items;
};

} // namespace app
