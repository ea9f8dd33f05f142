#include "platform/display/XcbConnection.h"

#include <QByteArray>
#include <QHash>

#include <mutex>

namespace platform {

namespace {

struct Shared
{
    XcbConnectionPtr connection;
    xcb_screen_t* screen = nullptr;
};

Shared& shared()
{
    static Shared state;
    static std::once_flag once;
    std::call_once(once, [] {
        int screenNumber = 0;
        xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
        if (!c || xcb_connection_has_error(c)) {
            if (c)
                xcb_disconnect(c);
            return;
        }
        state.connection.reset(c);
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        state.screen = it.data;
    });
    return state;
}

} // namespace

xcb_connection_t* sharedXcbConnection()
{
    return shared().connection.get();
}

xcb_screen_t* sharedXcbScreen()
{
    return shared().screen;
}

xcb_atom_t xcbAtom(const char* name)
{
    static std::mutex mutex;
    static QHash<QByteArray, xcb_atom_t> cache;
    std::lock_guard lock(mutex);
    const QByteArray key(name);
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    xcb_connection_t* c = sharedXcbConnection();
    if (!c)
        return XCB_ATOM_NONE;
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(key.size()), key.constData()), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    cache.insert(key, atom);
    return atom;
}

} // namespace platform
