#include "platform/display/ClickMonitor.h"

#include "platform/display/XcbConnection.h"

#include <xcb/xinput.h>

#include <poll.h>

#include <optional>
#include <thread>

namespace platform {

namespace {

std::optional<ClickMonitor::PointerEvent::Kind> rawPointerKind(uint16_t eventType)
{
    using Kind = ClickMonitor::PointerEvent::Kind;
    switch (eventType) {
    case XCB_INPUT_RAW_BUTTON_PRESS:
        return Kind::Press;
    case XCB_INPUT_RAW_BUTTON_RELEASE:
        return Kind::Release;
    case XCB_INPUT_RAW_MOTION:
        return Kind::Motion;
    default:
        return std::nullopt;
    }
}

} // namespace

struct ClickMonitor::State
{
    XcbConnectionPtr connection;
    std::jthread thread;
};

ClickMonitor::ClickMonitor() : d(std::make_unique<State>()) {}

ClickMonitor::~ClickMonitor()
{
    stop();
}

bool ClickMonitor::start(Handler handler)
{
    return startSelecting(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS,
                          [handler = std::move(handler)](const PointerEvent& event) {
                              if (handler)
                                  handler(event.position, event.button);
                          });
}

bool ClickMonitor::startPointerEvents(PointerHandler handler)
{
    return startSelecting(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                              XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE | XCB_INPUT_XI_EVENT_MASK_RAW_MOTION,
                          std::move(handler));
}

bool ClickMonitor::startSelecting(uint32_t eventMask, PointerHandler handler)
{
    stop();
    int screenNumber = 0;
    XcbConnectionPtr c(xcb_connect(nullptr, &screenNumber));
    if (!c || xcb_connection_has_error(c.get()))
        return false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c.get(), &xcb_input_id);
    if (!extension || !extension->present)
        return false;
    XcbReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c.get(), xcb_input_xi_query_version(c.get(), 2, 2), nullptr));
    if (!version || version->major_version < 2)
        return false;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;

    struct
    {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, eventMask};
    // Checked, so the selection holds for every event after start() returns.
    if (XcbReply<xcb_generic_error_t> error(
            xcb_request_check(c.get(), xcb_input_xi_select_events_checked(c.get(), root, 1, &selection.head)));
        error)
        return false;

    const uint8_t opcode = extension->major_opcode;
    xcb_connection_t* raw = c.get();
    d->connection = std::move(c);
    d->thread = std::jthread([raw, root, opcode, handler = std::move(handler)](std::stop_token stop) {
        // The left button's state follows the raw events themselves: asking
        // the server later could already see the next press or release.
        XcbReply<xcb_query_pointer_reply_t> initial(
            xcb_query_pointer_reply(raw, xcb_query_pointer(raw, root), nullptr));
        bool leftDown = initial && (initial->mask & XCB_KEY_BUT_MASK_BUTTON_1);
        pollfd descriptor{xcb_get_file_descriptor(raw), POLLIN, 0};
        // Events that came in with a reply are already read from the socket:
        // take what xcb holds before waiting on the socket.
        while (!stop.stop_requested() && !xcb_connection_has_error(raw)) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(raw)) {
                auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
                const auto kind =
                    (event->response_type & 0x7f) == XCB_GE_GENERIC && generic->extension == opcode
                        ? rawPointerKind(generic->event_type)
                        : std::nullopt;
                if (kind) {
                    const bool motion = *kind == PointerEvent::Kind::Motion;
                    const int button =
                        motion ? 0
                               : int(reinterpret_cast<xcb_input_raw_button_press_event_t*>(event)->detail);
                    if (button == 1)
                        leftDown = *kind == PointerEvent::Kind::Press;
                    // Raw events carry device motion, not a position: ask where the pointer is.
                    XcbReply<xcb_query_pointer_reply_t> pointer(
                        xcb_query_pointer_reply(raw, xcb_query_pointer(raw, root), nullptr));
                    if (pointer && handler)
                        handler(
                            PointerEvent{*kind, QPoint(pointer->root_x, pointer->root_y), button, leftDown});
                }
                std::free(event);
            }
            poll(&descriptor, 1, 50);
        }
    });
    return true;
}

void ClickMonitor::stop()
{
    if (d->thread.joinable()) {
        d->thread.request_stop();
        d->thread.join();
    }
    d->connection.reset();
}

bool ClickMonitor::isRunning() const
{
    return d->thread.joinable();
}

} // namespace platform
