#pragma once

#include "platform/display/WindowList.h"

namespace vdtest {

// Asks the window manager to close a client's window, as its close button
// or a task bar's does (EWMH _NET_CLOSE_WINDOW): the client gets the close
// request and decides, as when a user closes it. Returns once the X server
// has passed the request on; false without an X display.
bool askWindowManagerToClose(platform::WindowNumber window);

} // namespace vdtest
