#pragma once

#include "inkpane/InkpaneExport.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>

// Small geometry helpers the drawing view and its renderers share. Plain
// functions without state: safe on any thread.
namespace inkpane {

// The smallest power of two not below `n`, looking at bits 0 to 19 of `n`
// only (texture sides never need more); 1 when none of those bits is set.
INKPANE_EXPORT uint32_t ExponentialWithInter(uint32_t n);

// The extents of the axis-aligned box around a rectangle of extents `size`
// turned by `angle` radians, computed in single precision.
INKPANE_EXPORT QSizeF CGSizeApplyRotation(QSizeF size, float angle);

// The rectangle (0, 0, width, height).
INKPANE_EXPORT QRectF RectWithSize(double width, double height);

// The direction from `p` to `q` as atan(dy / dx), less pi where dx < 0; a
// vertical direction (dx = 0) gives +-pi/2, or NaN where the points are equal.
INKPANE_EXPORT float RadianF(QPointF p, QPointF q);
INKPANE_EXPORT long double RadianLD(QPointF p, QPointF q);

// A view value divided component by component by the view's scale (frame
// size over buffer size), which gives the value in buffer pixels.
INKPANE_EXPORT QSizeF CGSizeApplyScale(QSizeF size, QSizeF scale);
INKPANE_EXPORT QPointF CGPointApplyScale(QPointF point, QSizeF scale);
INKPANE_EXPORT QRectF CGRectApplyScale(QRectF rect, QSizeF scale);

} // namespace inkpane
