#include "platform/display/WindowShape.h"

#include "platform/display/XcbConnection.h"

#include <QByteArray>
#include <QWindow>

#include <xcb/shape.h>

#include <cmath>
#include <vector>

namespace platform::WindowShape {

namespace {

// The native window to shape, or 0 when there is none yet.
xcb_window_t nativeWindowOf(QWindow* window)
{
    return window && window->handle() ? xcb_window_t(window->winId()) : 0;
}

void setShape(QWindow* window, xcb_shape_kind_t kind, const QRegion& region)
{
    xcb_connection_t* c = sharedXcbConnection();
    const xcb_window_t native = nativeWindowOf(window);
    if (!c || !native)
        return;
    const qreal scale = window->devicePixelRatio();
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect& r : region) {
        const int left = int(std::floor(r.left() * scale)), top = int(std::floor(r.top() * scale));
        const int right = int(std::ceil((r.left() + r.width()) * scale));
        const int bottom = int(std::ceil((r.top() + r.height()) * scale));
        rectangles.push_back({int16_t(left), int16_t(top), uint16_t(right - left), uint16_t(bottom - top)});
    }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_UNSORTED, native, 0, 0,
                         uint32_t(rectangles.size()), rectangles.data());
    xcb_flush(c);
}

} // namespace

void setBoundingShape(QWindow* window, const QRegion& region)
{
    setShape(window, XCB_SHAPE_SK_BOUNDING, region);
}

void setInputShape(QWindow* window, const QRegion& region)
{
    setShape(window, XCB_SHAPE_SK_INPUT, region);
}

void clearShapes(QWindow* window)
{
    // A shape that covers the whole window rather than no shape at all: a
    // reparenting window manager copies the client's shapes onto its frame
    // only while the client reports a shape, so removing it would leave the
    // frame with the last one.
    const QRegion whole(0, 0, window ? window->width() : 0, window ? window->height() : 0);
    setShape(window, XCB_SHAPE_SK_BOUNDING, whole);
    setShape(window, XCB_SHAPE_SK_INPUT, whole);
}

bool compositorRunning()
{
    xcb_connection_t* c = sharedXcbConnection();
    if (!c)
        return false;
    // The screen number follows the display number: "host:1.0".
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray afterColon = display.mid(display.lastIndexOf(':') + 1);
    const int dot = afterColon.indexOf('.');
    const int screenNumber = dot < 0 ? 0 : afterColon.mid(dot + 1).toInt();
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
    XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        c, xcb_get_selection_owner(c, xcbAtom(selection.constData())), nullptr));
    return owner && owner->owner != XCB_NONE;
}

} // namespace platform::WindowShape
