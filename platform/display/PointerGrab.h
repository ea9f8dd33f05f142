#pragma once

class QWindow;

namespace platform {

// Holds the pointer for one of the program's windows: pointer events meant for
// other programs' windows (or the desktop) go to that window instead, while
// the program's own windows keep theirs (owner events). The grab is made on
// Qt's own connection, so Qt delivers the events like any others. At most one
// grab at a time; grabbing again moves it. Main thread only.
namespace PointerGrab {

// False without an X display, when the window is not shown yet, or when
// another program holds the pointer.
bool grab(QWindow* window);
void release();
bool isGrabbed();

} // namespace PointerGrab

} // namespace platform
