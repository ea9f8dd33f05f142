#include "support/XcbClient.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace vdtest {

XcbClient::XcbClient()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        return;
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (screens.rem)
        m_root = screens.data->root;
}

XcbClient::~XcbClient()
{
    xcb_disconnect(m_connection);
}

xcb_atom_t XcbClient::atom(const char* name) const
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

void XcbClient::sendClientMessage(xcb_window_t destination, std::uint32_t eventMask, xcb_window_t window,
                                  xcb_atom_t type, const std::array<std::uint32_t, 5>& data) const
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::memcpy(message.data.data32, data.data(), sizeof message.data.data32);
    xcb_send_event(m_connection, 0, destination, eventMask, reinterpret_cast<const char*>(&message));
    xcb_flush(m_connection);
}

void XcbClient::sync() const
{
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

} // namespace vdtest
