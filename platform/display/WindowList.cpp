#include "platform/display/WindowList.h"

#include "platform/display/XcbConnection.h"

#include <QFile>

#include <cstring>

#include <xcb/xcb.h>

namespace platform {

namespace {

QByteArray propertyBytes(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                         uint32_t longLength = 4096)
{
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, longLength), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QList<uint32_t> propertyCardinals(xcb_connection_t* c, xcb_window_t window, const char* name, xcb_atom_t type)
{
    const QByteArray bytes = propertyBytes(c, window, xcbAtom(name), type);
    QList<uint32_t> values(bytes.size() / 4);
    // An empty list has no storage to copy into (its data() is null).
    if (!values.isEmpty())
        std::memcpy(values.data(), bytes.constData(), values.size() * 4);
    return values;
}

QString windowName(xcb_connection_t* c, xcb_window_t window)
{
    const QByteArray utf8 = propertyBytes(c, window, xcbAtom("_NET_WM_NAME"), xcbAtom("UTF8_STRING"));
    if (!utf8.isEmpty())
        return QString::fromUtf8(utf8);
    return QString::fromLatin1(propertyBytes(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
}

WindowInfo describe(xcb_connection_t* c, xcb_window_t window, xcb_window_t root)
{
    WindowInfo info;
    info.number = window;
    info.name = windowName(c, window);
    const QList<uint32_t> pid = propertyCardinals(c, window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
    if (!pid.isEmpty()) {
        info.ownerPID = pid.first();
        QFile comm(QStringLiteral("/proc/%1/comm").arg(info.ownerPID));
        if (comm.open(QIODevice::ReadOnly))
            info.ownerName = QString::fromLocal8Bit(comm.readAll()).trimmed();
    }
    if (info.ownerName.isEmpty()) {
        const QList<QByteArray> parts =
            propertyBytes(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        if (parts.size() > 1)
            info.ownerName = QString::fromLocal8Bit(parts.at(1));
    }

    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
    if (geometry && origin) {
        info.contentBounds = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        info.bounds = info.contentBounds;
        const QList<uint32_t> extents = propertyCardinals(c, window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
        if (extents.size() == 4)
            info.bounds.adjust(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    }

    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    const QList<uint32_t> states = propertyCardinals(c, window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    const bool hidden = states.contains(xcbAtom("_NET_WM_STATE_HIDDEN"));
    info.isOnScreen = viewable && !hidden;
    return info;
}

} // namespace

QList<WindowInfo> WindowList::windows(Option option)
{
    QList<WindowInfo> result;
    xcb_connection_t* c = sharedXcbConnection();
    xcb_screen_t* screen = sharedXcbScreen();
    if (!c || !screen)
        return result;
    QList<uint32_t> stacking =
        propertyCardinals(c, screen->root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    if (stacking.isEmpty())
        stacking = propertyCardinals(c, screen->root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
    for (auto it = stacking.crbegin(); it != stacking.crend(); ++it) {
        WindowInfo info = describe(c, *it, screen->root);
        if (option == Option::OnScreenOnly && !info.isOnScreen)
            continue;
        result.append(info);
    }
    return result;
}

std::optional<WindowInfo> WindowList::window(WindowNumber number)
{
    xcb_connection_t* c = sharedXcbConnection();
    xcb_screen_t* screen = sharedXcbScreen();
    if (!c || !screen)
        return std::nullopt;
    if (!propertyCardinals(c, screen->root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW).contains(number))
        return std::nullopt;
    return describe(c, number, screen->root);
}

} // namespace platform
