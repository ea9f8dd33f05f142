#pragma once

#include "platform/display/WindowList.h"

#include <QImage>
#include <QRect>

namespace platform {

// Pictures of single windows, read from the X server. With the Composite
// extension the window is redirected (automatically, so it still shows) and
// read from its own pixmap, so windows in front of it do not appear in its
// picture; without it the visible part of the window is read. Thread-safe.
class WindowImage
{
public:
    // The window's client area, or the part of it inside `rect` (root
    // coordinates, top-left origin; a null rect means the whole window).
    // A null image when the window is not mapped (minimised, hidden, gone).
    // X11 has no backing scale, so the picture always has the window's pixel
    // size.
    static QImage capture(WindowNumber window, const QRect& rect = QRect());
};

} // namespace platform
