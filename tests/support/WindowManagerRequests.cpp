#include "support/WindowManagerRequests.h"

#include "support/XcbClient.h"

namespace vdtest {

bool askWindowManagerToClose(platform::WindowNumber window)
{
    const XcbClient client;
    if (!client.usable())
        return false;
    const xcb_atom_t closeAtom = client.atom("_NET_CLOSE_WINDOW");
    if (closeAtom == XCB_ATOM_NONE)
        return false;
    // From a pager or task bar (source 2): a user's own request.
    client.sendClientMessage(client.root(),
                             XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                             window, closeAtom, {XCB_CURRENT_TIME, 2, 0, 0, 0});
    client.sync();
    return true;
}

} // namespace vdtest
