#pragma once

#include <QRegion>

class QWindow;

namespace platform {

// The shape of a top-level window on the X display (SHAPE extension): the
// bounding shape is where the window exists at all (drawn and hit), the input
// shape where it takes the pointer; the window system hands clicks outside the
// input shape to the windows below. Regions are in the window's own
// coordinates, in Qt's logical pixels. Main thread only; nothing happens
// without an X display or before the window has its native window.
namespace WindowShape {

void setBoundingShape(QWindow* window, const QRegion& region);
void setInputShape(QWindow* window, const QRegion& region);
// Back to the whole window for both shapes.
void clearShapes(QWindow* window);

// Whether a compositing manager runs (it owns the _NET_WM_CM_S<n> selection):
// only then does a translucent window show what lies beneath it.
bool compositorRunning();

} // namespace WindowShape

} // namespace platform
