#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>

namespace vdtest {

// An X connection of a test's own, to the default screen, for what a test
// asks of the window manager or of another program's windows. Without an X
// display it is not usable(). Its calls may come from any one thread at a
// time.
class XcbClient
{
public:
    XcbClient();
    ~XcbClient();
    XcbClient(const XcbClient&) = delete;
    XcbClient& operator=(const XcbClient&) = delete;

    bool usable() const { return m_root != XCB_NONE; }
    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    // The atom of that name; XCB_ATOM_NONE when the server gives none.
    xcb_atom_t atom(const char* name) const;
    // Sends a client message of `type` about `window`, its data in 32-bit
    // words, to `destination` for the clients that listen there with
    // `eventMask` (none: to the client that made it), and flushes.
    void sendClientMessage(xcb_window_t destination, std::uint32_t eventMask, xcb_window_t window,
                           xcb_atom_t type, const std::array<std::uint32_t, 5>& data) const;
    // A round trip: the server has handled every request sent before.
    void sync() const;

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
};

} // namespace vdtest
