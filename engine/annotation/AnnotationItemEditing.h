#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>

namespace engine {

// The geometry and key handling of editing an overlay item on the canvas, as
// free functions so they can be checked without a view. Rectangles are y-up.

// Edge length an item keeps while being resized, in view points.
inline constexpr double kAnnotationItemMinimumSize = 50;

// Virtual key codes of the shortcuts items answer to.
enum AnnotationShortcutKey : int {
    ShortcutKeyNone = -1,
    ShortcutKeyR = 15,
    ShortcutKeyT = 17,
    ShortcutKeyReturn = 36,
    ShortcutKeyDelete = 51,
    ShortcutKeyEscape = 53,
    ShortcutKeyLeft = 123,
    ShortcutKeyRight = 124,
    ShortcutKeyDown = 125,
    ShortcutKeyUp = 126,
};

// The shortcut code of a Qt key (Backspace is the delete key), or
// ShortcutKeyNone for keys the items ignore.
int annotationShortcutKeyCode(int qtKey);

// Angles within 5 degrees of a multiple of 90 snap to it; others stay.
// Works on the angle truncated to whole degrees for the test, so 357 gives 360.
double rotateAutomaticCalibration(double degrees);

// `start` resized by dragging handle `handle` (0 bottom-left, 1 bottom-middle,
// 2 bottom-right, 3 middle-left, 5 middle-right, 6 top-left, 7 top-middle,
// 8 top-right; others change nothing) by `delta` in the superview and
// `localDelta` in the item's own turned coordinates (only the bottom-left
// handle's size uses it). Neither side ends up below the minimum size: an
// edge that moved is put back so the opposite edge stays where it was.
QRectF resizeRectWithHandle(const QRectF& start, std::int64_t handle, const QPointF& delta,
                            const QPointF& localDelta);

// `rect` grown to the aspect ratio of `aspect` (the larger of its two scale
// factors wins); a moved left or bottom edge is put back so the right or top
// edge of `start` stays. An empty `aspect` leaves `rect` as it is.
QRectF keepAspectRatio(const QRectF& rect, const QRectF& start, const QSizeF& aspect);

} // namespace engine
