#pragma once

#include <QPointF>

namespace platform {

// A position in X root pixels in Qt's global coordinates, which keep each
// screen's top-left corner at its root position and scale only within the
// screen (the inverse of DesktopSpace::rootPointFromQtGlobal). A position on
// no screen is returned unchanged. Main thread only.
QPointF qtGlobalFromRoot(const QPointF& root);

} // namespace platform
