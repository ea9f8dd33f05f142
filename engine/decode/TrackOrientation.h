#pragma once

#include <QSize>
#include <QSizeF>
#include <QTransform>

namespace engine {

// The orientation codes that the platform player wrapper, the asset reader
// and the player item give a picture track, from its display matrix: the
// turn atan2(b, a) in whole degrees (truncated) gives 1 for 0, 2 for 180,
// 3 for 90, 4 for -90 and 0 for any other turn.
int orientationForTransform(const QTransform& transform);

// The size a track shows at: its stored size, turned a quarter for the codes
// 3 and 4.
QSizeF displaySizeForOrientation(const QSize& naturalSize, int orientation);

} // namespace engine
