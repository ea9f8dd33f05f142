#include "platform/display/WorkspaceNotifications.h"

#include "platform/display/XcbConnection.h"

#include <QCoreApplication>
#include <QSocketNotifier>

namespace platform {

namespace {

// A connection of its own that hears the root window's property changes
// (the application's connection belongs to Qt).
class ActiveSpaceWatch
{
public:
    explicit ActiveSpaceWatch(NotificationCenter& center) : m_center(center)
    {
        int screenNumber = 0;
        m_connection.reset(xcb_connect(nullptr, &screenNumber));
        if (!m_connection || xcb_connection_has_error(m_connection.get()) || !QCoreApplication::instance()) {
            m_connection.reset();
            return;
        }
        xcb_connection_t* c = m_connection.get();
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        if (!screens.rem) {
            m_connection.reset();
            return;
        }
        const xcb_window_t root = screens.data->root;
        XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, uint16_t(qstrlen("_NET_CURRENT_DESKTOP")), "_NET_CURRENT_DESKTOP"), nullptr));
        if (!atom) {
            m_connection.reset();
            return;
        }
        m_currentDesktopAtom = atom->atom;
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        // A child of the application, so it goes before the event loop does.
        auto* notifier =
            new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] { readEvents(); });
    }

private:
    void readEvents()
    {
        bool changed = false;
        while (xcb_generic_event_t* raw = xcb_poll_for_event(m_connection.get())) {
            const XcbReply<xcb_generic_event_t> event(raw);
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            changed |= property->atom == m_currentDesktopAtom;
        }
        // One post for a burst of changes read together.
        if (changed)
            m_center.postNotificationName(WorkspaceNotifications::kActiveSpaceDidChangeNotification);
    }

    NotificationCenter& m_center;
    XcbConnectionPtr m_connection;
    xcb_atom_t m_currentDesktopAtom = XCB_ATOM_NONE;
};

} // namespace

NotificationCenter& WorkspaceNotifications::notificationCenter()
{
    static NotificationCenter center;
    static ActiveSpaceWatch watch(center);
    return center;
}

} // namespace platform
