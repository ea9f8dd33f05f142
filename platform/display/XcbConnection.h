#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform {

// Replies and other memory that xcb hands out with malloc.
struct XcbFree
{
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

// A connection of one's own, closed with its owner.
struct XcbDisconnect
{
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using XcbConnectionPtr = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

// The process-wide connection to the X display named by $DISPLAY, opened on
// first use. Null when there is no display. xcb connections are thread-safe,
// so every caller may use it from any thread.
xcb_connection_t* sharedXcbConnection();
xcb_screen_t* sharedXcbScreen();

// Interns an atom on the shared connection (cached).
xcb_atom_t xcbAtom(const char* name);

} // namespace platform
