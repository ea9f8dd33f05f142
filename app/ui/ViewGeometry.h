#pragma once

#include <QPointF>
#include <QRectF>

class QWidget;

namespace app {

// The layout rules of the windows and controls are written with the origin at
// the bottom left and y growing upwards: screen rectangles measured from the
// bottom-left corner of the primary screen, a view's frame from the
// bottom-left corner of its parent. These helpers are the one place where such
// rectangles meet Qt's top-left geometry; the rules themselves stay pure.
//
// Main thread only (they read widget and screen geometry).

// Screen rectangles and points: Qt's global coordinates <-> bottom-left.
QRectF screenRectFromGlobal(const QRectF& global);
QRectF globalRectFromScreen(const QRectF& screen);
QPointF screenPointFromGlobal(const QPointF& global);

// A top-level window's frame (its client area) in bottom-left screen terms.
QRectF windowFrame(const QWidget* window);
// A frameless window placed here is kept there (PlacementKeeper) when a slow
// window manager reports it elsewhere after showing it.
void setWindowFrame(QWidget* window, const QRectF& frame);
// Moves a window so that its bottom-left corner is at `origin`, keeping its size.
void setWindowFrameOrigin(QWidget* window, const QPointF& origin);

// Centres a window on the usable area of its screen (the primary screen
// for a window not yet shown), as free-standing alerts are placed.
void centerWindow(QWidget* window);

// A child view's frame in its parent, bottom-left origin.
QRectF viewFrame(const QWidget* view);
void setViewFrame(QWidget* view, const QRectF& frame);

// The view's bounds in bottom-left screen terms: where a callout anchors.
QRectF viewRectInScreen(const QWidget* view);
// The usable area (without panels) of the screen showing the view's window,
// or of the primary screen; zero when there is no screen.
QRectF visibleFrameOfScreen(const QWidget* view);
// The whole frame of the primary screen, bottom-left terms.
QRectF mainScreenFrame();
// A global point in the view's own bounds, bottom-left origin.
QPointF pointInView(const QWidget* view, const QPointF& global);

// Edges, centre and size of a view's frame (in its parent) or of a window's
// frame (on the screen), as single-precision numbers.
float ar_minX(const QWidget* widget);
float ar_maxX(const QWidget* widget);
float ar_minY(const QWidget* widget);
float ar_maxY(const QWidget* widget);
float ar_width(const QWidget* widget);
float ar_height(const QWidget* widget);
float ar_midX(const QWidget* widget);
float ar_midY(const QWidget* widget);

} // namespace app
