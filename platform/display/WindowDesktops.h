#pragma once

class QWindow;

namespace platform {

// Puts a top-level window on every virtual desktop (EWMH _NET_WM_DESKTOP
// 0xFFFFFFFF), or back on the current one. Works before and after the window
// is shown. Main thread only; nothing happens without an X display.
void setOnAllDesktops(QWindow* window, bool onAll);

} // namespace platform
