#pragma once

#include "app/recorders/PickerGeometry.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace app {

// The picker's arithmetic, free of any widget: rounding to device pixels,
// the decorations' frames, and how handles, the size menu and the aspect
// lock change the selection. Everything is in points in the picker's own
// coordinates (origin at the bottom-left corner of its screen, y up); a view
// size is the picker's frame size. Stateless.

// The handles around the selection, in the order a press looks for them
// (a later one wins where they overlap). "Top" is the larger-y side.
enum class PickerHandle { LeftTop, Left, LeftBottom, RightTop, Right, RightBottom, Top, Bottom, Move };
inline constexpr std::array<PickerHandle, 9> kPickerHandles = {
    PickerHandle::LeftTop,  PickerHandle::Left,   PickerHandle::LeftBottom,
    PickerHandle::RightTop, PickerHandle::Right,  PickerHandle::RightBottom,
    PickerHandle::Top,      PickerHandle::Bottom, PickerHandle::Move};

// Where the move handle's step leaves the selection: inside the screen, or
// pushed a third of the way onto the neighbour on one side.
struct PickerMoveStep
{
    enum class Jump { None, ToRight, ToLeft };
    Jump jump = Jump::None;
    QRectF rect;           // the selection moved within the view (its x is replaced after a jump)
    QPointF jumpPoint;     // global point whose screen the host moves to
    qreal selectWidth = 0; // the committed selection's width
};

namespace PickerRules {

inline constexpr qreal kMinSide = 20;

// Each of x, y, width and height moved to the nearest device pixel.
QRectF roundedToPixels(const QRectF& rect, double backingScale);
// The size label: the selection's size in device pixels ("201x100").
QString sizeLabelText(const QRectF& crop, double backingScale);

// The smallest size of the ratio with both sides at least 20, and the
// largest that fits the view; whole points.
QSizeF minSizeForLockScale(const QSizeF& ratio);
QSizeF maxSizeForLockScale(const QSizeF& ratio, const QSizeF& view);

// The four dimming masks (top, left, right, bottom in the y-up sense of
// their position: below, left of, right of, above the hole).
std::array<QRectF, 4> maskFrames(const QRectF& crop, const QSizeF& view);
// The frame that carries the dashed line: the selection grown by 2.
QRectF cropViewFrame(const QRectF& crop);
QRectF handleFrame(PickerHandle handle, const QRectF& crop, const QSizeF& handleSize);
// The size label above the selection where it fits, else inside its top.
QRectF sizeLabelFrame(const QRectF& crop, const QSizeF& view, const QSizeF& labelSize);
// The window tip, right-aligned with the selection. `oneLineWidth` and
// `twoLineWidth` are the tip's widths (text plus margins) on one line and
// wrapped to two.
QRectF windowTipFrame(const QRectF& crop, const QSizeF& view, qreal oneLineWidth, qreal twoLineWidth);

// One step of a resize handle (not Move) by the whole-point offset `delta`;
// `lockRatio` keeps the aspect ratio (width, height numbers).
QRectF resizedRect(PickerHandle handle, const QRectF& crop, const QPointF& delta, const QSizeF& view,
                   const std::optional<QSizeF>& lockRatio);
// One step of the move handle. `hostX` and `hostWidth` are the host window's
// global left edge and width, `selectWidth` the committed selection's width.
PickerMoveStep movedRect(const QRectF& crop, const QPointF& delta, const QSizeF& view, qreal hostX,
                         qreal hostWidth, const PickerMinAndMaxX& extent, qreal selectWidth);
// The selection after the host jumped to its neighbour, whose width is
// `viewWidth`: a third of it lies inside the new screen.
QRectF jumpedRect(const PickerMoveStep& step, qreal viewWidth);
// The size menu's resize about the centre, kept inside the view and at
// least 20 on each side; a side at the view's edge passes its share of the
// change to the other.
QRectF resizedAboutCentre(const QRectF& crop, const QSizeF& size, const QSizeF& view,
                          const std::optional<QSizeF>& lockRatio);

} // namespace PickerRules

} // namespace app
