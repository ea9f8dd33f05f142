#include "platform/display/WindowImage.h"

#include "platform/display/XcbConnection.h"

#include <QSet>

#include <xcb/composite.h>

#include <cstring>
#include <mutex>

namespace platform {

namespace {

bool hasComposite(xcb_connection_t* c)
{
    static std::once_flag once;
    static bool present = false;
    std::call_once(once, [c] {
        XcbReply<xcb_composite_query_version_reply_t> version(xcb_composite_query_version_reply(
            c, xcb_composite_query_version(c, XCB_COMPOSITE_MAJOR_VERSION, XCB_COMPOSITE_MINOR_VERSION),
            nullptr));
        present = version && (version->major_version > 0 || version->minor_version >= 2);
    });
    return present;
}

// Redirection is kept for the life of the connection; each window once.
void redirectOnce(xcb_connection_t* c, xcb_window_t window)
{
    static std::mutex mutex;
    static QSet<xcb_window_t> redirected;
    std::lock_guard lock(mutex);
    if (redirected.contains(window))
        return;
    xcb_composite_redirect_window(c, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    redirected.insert(window);
}

QImage imageFromReply(xcb_get_image_reply_t* reply, int width, int height)
{
    const uint8_t* data = xcb_get_image_data(reply);
    const int length = xcb_get_image_data_length(reply);
    if (!data || length < width * height * 4)
        return {};
    const QImage::Format format =
        reply->depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage image(width, height, format);
    const int stride = length / height;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), data + size_t(y) * stride, size_t(width) * 4);
    return image;
}

} // namespace

QImage WindowImage::capture(WindowNumber window, const QRect& rect)
{
    xcb_connection_t* c = sharedXcbConnection();
    xcb_screen_t* screen = sharedXcbScreen();
    if (!c || !screen || window == 0)
        return {};

    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return {};
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, screen->root, 0, 0), nullptr));
    if (!geometry || !origin)
        return {};
    const QRect windowRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    QRect part = rect.isNull() ? windowRect : rect.intersected(windowRect);
    if (part.isEmpty())
        return {};
    part.translate(-windowRect.topLeft());

    xcb_drawable_t drawable = window;
    xcb_pixmap_t pixmap = XCB_NONE;
    if (hasComposite(c)) {
        redirectOnce(c, window);
        pixmap = xcb_generate_id(c);
        xcb_composite_name_window_pixmap(c, window, pixmap);
        drawable = pixmap;
    }
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(part.x()), int16_t(part.y()),
                      uint16_t(part.width()), uint16_t(part.height()), ~0u),
        &error));
    if (pixmap != XCB_NONE) {
        xcb_free_pixmap(c, pixmap);
        xcb_flush(c);
    }
    if (error) {
        std::free(error);
        return {};
    }
    if (!reply)
        return {};
    return imageFromReply(reply.get(), part.width(), part.height());
}

} // namespace platform
