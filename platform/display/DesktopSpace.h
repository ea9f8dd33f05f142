#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

namespace platform {

// The desktop as the recorder's picker measures it, in points (root pixels
// divided by the main display's scale):
// - global space: origin at the bottom-left corner of the main display, y up;
// - window-list space: origin at the main display's top-left corner, y down.
// X itself lays everything out in root-window pixels with a top-left origin.
// A value type; `current()` reads the displays and is main-thread only.
class DesktopSpace
{
public:
    DesktopSpace(const QRect& mainDisplayBounds, double scale);
    // The main display and its device pixel ratio, read afresh.
    static DesktopSpace current();

    double scale() const { return m_scale; }

    QPointF globalPointFromRoot(const QPointF& root) const;
    QRectF globalRectFromRoot(const QRectF& root) const;
    QRectF windowListRectFromRoot(const QRectF& root) const;

    // Qt's global coordinates keep each screen's top-left corner at its root
    // position and scale only within the screen; this undoes that.
    static QPointF rootPointFromQtGlobal(const QPointF& qtGlobal);

private:
    QRect m_main;
    double m_scale;
};

} // namespace platform
