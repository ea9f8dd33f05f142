#pragma once

#include "app/recorders/PickerGeometry.h"

class QSinglePointEvent;
class QWidget;

namespace app {

// The picker's questions to the desktop: where the pointer is, which window
// lies under it and where a window is, and moving the picker's host window
// (a frameless window covering one screen) to another screen. Every call
// reads the screens and windows afresh; the rules are PickerGeometry's.
// Main thread only.
class PickerDesktop
{
public:
    // The screens, main one first, frames in global space.
    static QList<PickerScreen> screens();
    // The on-screen windows, front to back, bounds in window-list space.
    static QList<PickerWindow> onScreenWindows();

    static QPointF screenPositionForEvent(const QSinglePointEvent& event);
    static QPointF localPositionForEvent(const QSinglePointEvent& event);
    static uint32_t displayIDForEvent(const QSinglePointEvent& event);
    // The display that holds most of an area given in the local coordinates
    // of the screen `host` covers.
    static uint32_t displayIDForLocalArea(const QWidget* host, const QRectF& local);
    // The window worth picking under the pointer, never `host` itself; 0 for none.
    static uint32_t windowForEvent(const QSinglePointEvent& event, const QWidget* host);
    // `cropRect` answers for a window that is gone, `viewBounds` for number 0.
    static QRectF localCropRectForWindow(uint32_t number, const QRectF& cropRect, const QRectF& viewBounds);
    static QRectF localCropRectForEvent(const QSinglePointEvent& event, const QWidget* host,
                                        const QRectF& cropRect, const QRectF& viewBounds);

    // Move a visible `host` to the screen of a window, of the pointer or of a
    // global point; nothing when that is where it is or no screen matches.
    static void updateScreenForWindow(QWidget* host, uint32_t number);
    static void updateScreenForEvent(QWidget* host, const QSinglePointEvent& event);
    static void updateSelectWindonWithDraw(QWidget* host, const QPointF& global);

    static PickerMinAndMaxX getMinAndMaxX();
};

} // namespace app
