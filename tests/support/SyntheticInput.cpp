#include "support/SyntheticInput.h"

#include "support/QtApp.h"

#include <QHash>
#include <QRegion>
#include <QStringList>
#include <QWidget>

#include <X11/Xlib.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace vdtest::SyntheticInput {

namespace {

// A connection of the input's own, so that what the tested program does on
// its connections never holds these events back.
struct InputConnection
{
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    xcb_key_symbols_t* symbols = nullptr;

    InputConnection()
    {
        int screenNumber = 0;
        connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection))
            return;
        auto it = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        root = it.data->root;
        symbols = xcb_key_symbols_alloc(connection);
    }
    ~InputConnection()
    {
        if (symbols)
            xcb_key_symbols_free(symbols);
        xcb_disconnect(connection);
    }

    bool usable() const { return root != XCB_NONE && symbols; }

    void fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0) const
    {
        xcb_test_fake_input(connection, type, detail, XCB_CURRENT_TIME,
                            type == XCB_MOTION_NOTIFY ? root : XCB_NONE, x, y, 0);
        // A round trip: the server has handled the events when it answers.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    xcb_keycode_t keycode(xcb_keysym_t keysym) const
    {
        std::unique_ptr<xcb_keycode_t, decltype(&std::free)> codes(
            xcb_key_symbols_get_keycode(symbols, keysym), &std::free);
        return codes ? codes.get()[0] : 0;
    }
};

const InputConnection& inputConnection()
{
    static InputConnection connection;
    return connection;
}

xcb_keysym_t keysymNamed(const QString& name)
{
    static const QHash<QString, QString> modifiers = {{"ctrl", "Control_L"},
                                                      {"shift", "Shift_L"},
                                                      {"alt", "Alt_L"},
                                                      {"super", "Super_L"},
                                                      {"meta", "Super_L"}};
    return xcb_keysym_t(XStringToKeysym(modifiers.value(name.toLower(), name).toLatin1().constData()));
}

} // namespace

bool available()
{
    return hasDisplay() && inputConnection().usable();
}

void moveTo(const QPoint& position)
{
    inputConnection().fake(XCB_MOTION_NOTIFY, 0, int16_t(position.x()), int16_t(position.y()));
}

void press(int button)
{
    inputConnection().fake(XCB_BUTTON_PRESS, uint8_t(button));
}

void release(int button)
{
    inputConnection().fake(XCB_BUTTON_RELEASE, uint8_t(button));
}

void click(const QPoint& position, int button)
{
    moveTo(position);
    press(button);
    release(button);
}

void drag(const QPoint& from, const QPoint& to, int steps)
{
    moveTo(from);
    press(1);
    for (int i = 1; i <= steps; ++i)
        moveTo(from + (to - from) * i / steps);
    release(1);
}

bool inputShapeSettled(const QWidget& window, const QRegion& shape)
{
    xcb_connection_t* c = inputConnection().connection;
    // The input region of an X window, in its parent's coordinates.
    const auto inputRegion = [c](xcb_window_t w, const QPoint& offset) -> std::optional<QRegion> {
        std::unique_ptr<xcb_shape_get_rectangles_reply_t, decltype(&std::free)> reply(
            xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, w, XCB_SHAPE_SK_INPUT), nullptr),
            &std::free);
        if (!reply)
            return std::nullopt;
        QRegion region;
        const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(reply.get());
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply.get()); ++i)
            region += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
        return region.translated(offset);
    };
    const xcb_window_t client = xcb_window_t(window.winId());
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, client), nullptr), &std::free);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, client), nullptr), &std::free);
    if (!tree || !geometry)
        return false;
    // The frame's region holds the client's where the client lies in it.
    const std::optional<QRegion> frame = inputRegion(tree->parent, QPoint());
    const std::optional<QRegion> own = inputRegion(client, QPoint(geometry->x, geometry->y));
    return frame && own && *own == shape.translated(geometry->x, geometry->y) && *frame == *own;
}

void key(const QString& keys)
{
    const InputConnection& input = inputConnection();
    std::vector<xcb_keycode_t> codes;
    for (const QString& name : keys.split('+'))
        codes.push_back(input.keycode(keysymNamed(name)));
    for (const xcb_keycode_t code : codes)
        input.fake(XCB_KEY_PRESS, code);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        input.fake(XCB_KEY_RELEASE, *it);
}

} // namespace vdtest::SyntheticInput
