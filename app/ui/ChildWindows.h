#pragma once

#include <QList>

class QWidget;

namespace app {

// Child windows: small frameless windows (callouts, menus, tips) attached to
// a parent window. A child stays above its parent (it is transient for it),
// moves with it when the parent moves, and is not owned by it: whoever made
// the child keeps it. A child has one parent at a time.
//
// Main thread only.
class ChildWindows
{
public:
    // Attaches `child` above `parent`; attaching again to another parent moves
    // it there. Either may be null, which does nothing.
    static void addChildWindow(QWidget* parent, QWidget* child);
    // Detaches `child` when `parent` holds it.
    static void removeChildWindow(QWidget* parent, QWidget* child);
    static QWidget* parentWindow(const QWidget* child);
    static QList<QWidget*> childWindows(const QWidget* parent);
};

} // namespace app
