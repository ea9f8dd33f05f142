#pragma once

class QWidget;

namespace app {

// The abilities a titled window offers the user: closing, minimising and
// resizing. Qt has no resizable flag; a window that cannot be resized has its
// minimum and maximum size pinned to its current size, and gets its own
// limits back when it becomes resizable again.
//
// Changes apply to a shown window in place, without re-creating it (a
// re-created window would lose the windows attached to it).
//
// Main thread only.
struct StyleMask
{
    bool closable = true;
    bool miniaturizable = true;
    bool resizable = true;

    bool operator==(const StyleMask&) const = default;
};

StyleMask styleMask(const QWidget* window);
void setStyleMask(QWidget* window, const StyleMask& mask);

} // namespace app
