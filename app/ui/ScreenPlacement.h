#pragma once

#include <QRect>

#include <optional>

class QWidget;

namespace app {

// Where a window goes on a screen. Main thread only.
namespace ScreenPlacement {

// The frame for a window of `size` on a screen's usable `area`: `current`
// when the window has a place already and it lies wholly inside, otherwise
// centred there and shrunk to fit.
QRect frameInside(const std::optional<QRect>& current, QSize size, const QRect& area);

// Places `window` (its frame, title bar included) wholly on the usable area
// of the screen that shows `anchor`, or of the primary screen when there is
// no anchor; a window that was never placed is centred there.
void keepOnScreenOf(QWidget* window, const QWidget* anchor);

} // namespace ScreenPlacement

} // namespace app
