#include "platform/display/WindowDesktops.h"

#include "platform/display/XcbConnection.h"

#include <QWindow>

namespace platform {

namespace {

constexpr uint32_t kAllDesktops = 0xFFFFFFFF;

uint32_t currentDesktop(xcb_connection_t* c, xcb_window_t root)
{
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, xcbAtom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) < int(sizeof(uint32_t)))
        return 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

} // namespace

void setOnAllDesktops(QWindow* window, bool onAll)
{
    xcb_connection_t* c = sharedXcbConnection();
    xcb_screen_t* screen = sharedXcbScreen();
    if (!c || !screen || !window)
        return;
    const xcb_window_t native = xcb_window_t(window->winId());
    const xcb_atom_t desktopAtom = xcbAtom("_NET_WM_DESKTOP");
    const uint32_t desktop = onAll ? kAllDesktops : currentDesktop(c, screen->root);
    // The property serves a window not mapped yet; a mapped one is the window
    // manager's, which takes the change as a request on the root window.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, native, desktopAtom, XCB_ATOM_CARDINAL, 32, 1, &desktop);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = native;
    message.type = desktopAtom;
    message.data.data32[0] = desktop;
    message.data.data32[1] = 1; // asked by an ordinary application
    xcb_send_event(c, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
}

} // namespace platform
