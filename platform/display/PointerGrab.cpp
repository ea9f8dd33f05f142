#include "platform/display/PointerGrab.h"

#include "platform/display/XcbConnection.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xinput.h>

namespace platform::PointerGrab {

namespace {

struct PointerGrabState
{
    xcb_input_device_id_t device = 0;
    bool grabbed = false;
};

PointerGrabState& pointerGrabState()
{
    static PointerGrabState state;
    return state;
}

// Qt reads pointer events through XInput2 on its own connection; a grab made
// there hands it the events as if they were its own.
xcb_connection_t* qtConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

bool grab(QWindow* window)
{
    xcb_connection_t* c = qtConnection();
    if (!c || !window || !window->handle() || !window->isVisible())
        return false;
    XcbReply<xcb_input_xi_get_client_pointer_reply_t> pointer(
        xcb_input_xi_get_client_pointer_reply(c, xcb_input_xi_get_client_pointer(c, XCB_NONE), nullptr));
    if (!pointer)
        return false;
    uint32_t mask = XCB_INPUT_XI_EVENT_MASK_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_BUTTON_RELEASE |
                    XCB_INPUT_XI_EVENT_MASK_MOTION | XCB_INPUT_XI_EVENT_MASK_ENTER |
                    XCB_INPUT_XI_EVENT_MASK_LEAVE;
    XcbReply<xcb_input_xi_grab_device_reply_t> reply(xcb_input_xi_grab_device_reply(
        c,
        xcb_input_xi_grab_device(c, xcb_window_t(window->winId()), XCB_CURRENT_TIME, XCB_CURSOR_NONE,
                                 pointer->deviceid, XCB_INPUT_GRAB_MODE_22_ASYNC,
                                 XCB_INPUT_GRAB_MODE_22_ASYNC, true, 1, &mask),
        nullptr));
    PointerGrabState& state = pointerGrabState();
    state.grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    state.device = pointer->deviceid;
    return state.grabbed;
}

void release()
{
    PointerGrabState& state = pointerGrabState();
    xcb_connection_t* c = qtConnection();
    if (!state.grabbed || !c)
        return;
    xcb_input_xi_ungrab_device(c, XCB_CURRENT_TIME, state.device);
    xcb_flush(c);
    state.grabbed = false;
}

bool isGrabbed()
{
    return pointerGrabState().grabbed;
}

} // namespace platform::PointerGrab
