#pragma once

class QWidget;

namespace app {

// Lets the user move a frameless window by dragging a bare part of it (the
// area itself, not the controls on it). The window manager moves the window
// where it can; otherwise it follows the pointer. Main thread only.
class WindowDragArea
{
public:
    static void install(QWidget* area);
};

} // namespace app
