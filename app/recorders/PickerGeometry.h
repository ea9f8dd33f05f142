#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

namespace app {

// The picker's rules for screens and windows, free of any window system: the
// picker (through PickerDesktop) hands them the screens and windows it read.
// All positions are in points; "global" has its origin at the bottom-left
// corner of the menu-bar screen with y up, "window list" its top-left corner
// with y down, "local" the bottom-left corner of one screen.

struct PickerScreen
{
    QRectF frame; // global
    double backingScaleFactor = 1.0;
    uint32_t displayID = 0;
};

// One on-screen window, front to back in a list.
struct PickerWindow
{
    uint32_t number = 0;
    QRectF bounds; // window-list space
    QString name;
    QString ownerName;
};

// The horizontal extent of all screens, always including x = 0.
struct PickerMinAndMaxX
{
    qreal minOringX = 0;
    qreal maxOringX = 0;
};

namespace PickerGeometry {

// Rectangles hold the points from their minimum edges up to, not including,
// their maximum edges, so a point on the line between two screens has one.
bool pointInRect(const QPointF& point, const QRectF& rect);

// The first screen whose frame holds the point.
std::optional<PickerScreen> firstScreenAt(const QList<PickerScreen>& screens, const QPointF& global);
// The position in the local coordinates of the screen that holds it; the
// global position itself when no screen does.
QPointF localPosition(const QList<PickerScreen>& screens, const QPointF& global);
// The display of the screen that holds the position; 0 when none does.
uint32_t displayID(const QList<PickerScreen>& screens, const QPointF& global);
PickerMinAndMaxX minAndMaxX(const QList<PickerScreen>& screens);
// The display of a global area: the screen that holds the largest part of
// it, the earlier one in the list (the main one first) on a tie. An area
// that no screen holds any of, a line or a point included, belongs to the
// screen holding its centre, else to the first screen; 0 without screens.
uint32_t displayIDForArea(const QList<PickerScreen>& screens, const QRectF& global);

// The height of the menu-bar screen (the last with its origin at (0, 0)); 0
// without one.
qreal menuBarScreenHeight(const QList<PickerScreen>& screens);
// A window-list rectangle in global space.
QRectF globalRect(const QRectF& windowListBounds, qreal menuBarHeight);
// The screen of a window: the one holding its centre, else its top-left, else
// its top-right corner.
std::optional<PickerScreen> screenOfWindow(const QList<PickerScreen>& screens,
                                           const QRectF& windowListBounds);

const PickerWindow* findWindow(const QList<PickerWindow>& windows, uint32_t number);
// The window `number` in the local coordinates of its screen; `fallback` when
// the list lacks it or it lies on no screen.
QRectF localCropRectForWindow(const QList<PickerScreen>& screens, const QList<PickerWindow>& windows,
                              uint32_t number, const QRectF& fallback);
// The front-most window holding the global point that is worth picking: not
// the host, not one that covers the screen under the point (a desktop), not
// the pointer or the window server's own surfaces. 0 when there is none.
uint32_t windowAt(const QList<PickerScreen>& screens, const QList<PickerWindow>& windows,
                  const QPointF& global, uint32_t hostNumber);

} // namespace PickerGeometry

} // namespace app
