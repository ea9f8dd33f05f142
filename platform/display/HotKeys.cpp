#include "platform/display/HotKeys.h"

#include "platform/display/XcbConnection.h"
#include "platform/foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <map>
#include <optional>
#include <utility>

Q_LOGGING_CATEGORY(lcHotKeys, "vd.display.hotkeys")

namespace platform {

namespace {

struct KeysymEntry
{
    quint32 keyCode;
    xcb_keysym_t keysym;
};

// The X key symbol of each virtual key code, on a US layout; codes that name
// no key a shortcut can use (modifier keys, gaps) are left out. The Help key
// (114) sits where PC keyboards have Insert.
// clang-format off
constexpr KeysymEntry kKeysyms[] = {
    {0, XK_a}, {1, XK_s}, {2, XK_d}, {3, XK_f}, {4, XK_h},
    {5, XK_g}, {6, XK_z}, {7, XK_x}, {8, XK_c}, {9, XK_v},
    {10, XK_section}, {11, XK_b}, {12, XK_q}, {13, XK_w}, {14, XK_e},
    {15, XK_r}, {16, XK_y}, {17, XK_t}, {18, XK_1}, {19, XK_2},
    {20, XK_3}, {21, XK_4}, {22, XK_6}, {23, XK_5}, {24, XK_equal},
    {25, XK_9}, {26, XK_7}, {27, XK_minus}, {28, XK_8}, {29, XK_0},
    {30, XK_bracketright}, {31, XK_o}, {32, XK_u}, {33, XK_bracketleft}, {34, XK_i},
    {35, XK_p}, {36, XK_Return}, {37, XK_l}, {38, XK_j}, {39, XK_apostrophe},
    {40, XK_k}, {41, XK_semicolon}, {42, XK_backslash}, {43, XK_comma}, {44, XK_slash},
    {45, XK_n}, {46, XK_m}, {47, XK_period}, {48, XK_Tab}, {49, XK_space},
    {50, XK_grave}, {51, XK_BackSpace}, {52, XK_KP_Enter}, {53, XK_Escape}, {64, XK_F17},
    {65, XK_KP_Decimal}, {67, XK_KP_Multiply}, {69, XK_KP_Add}, {71, XK_Clear}, {75, XK_KP_Divide},
    {76, XK_KP_Enter}, {78, XK_KP_Subtract}, {79, XK_F18}, {80, XK_F19}, {81, XK_KP_Equal},
    {82, XK_KP_0}, {83, XK_KP_1}, {84, XK_KP_2}, {85, XK_KP_3}, {86, XK_KP_4},
    {87, XK_KP_5}, {88, XK_KP_6}, {89, XK_KP_7}, {90, XK_F20}, {91, XK_KP_8},
    {92, XK_KP_9}, {96, XK_F5}, {97, XK_F6}, {98, XK_F7}, {99, XK_F3},
    {100, XK_F8}, {101, XK_F9}, {103, XK_F11}, {105, XK_F13}, {106, XK_F16},
    {107, XK_F14}, {109, XK_F10}, {111, XK_F12}, {113, XK_F15}, {114, XK_Insert},
    {115, XK_Home}, {116, XK_Prior}, {117, XK_Delete}, {118, XK_F4}, {119, XK_End},
    {120, XK_F2}, {121, XK_Next}, {122, XK_F1}, {123, XK_Left}, {124, XK_Right},
    {125, XK_Down}, {126, XK_Up},
};
// clang-format on

xcb_keysym_t keysymForKeyCode(quint32 keyCode)
{
    for (const KeysymEntry& entry : kKeysyms) {
        if (entry.keyCode == keyCode)
            return entry.keysym;
    }
    return 0;
}

// The Qt key of a key symbol of the table; keypad keys carry the keypad flag.
QKeyCombination qtKeyForKeysym(xcb_keysym_t keysym)
{
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return QKeyCombination(Qt::KeypadModifier, Qt::Key(Qt::Key_0 + int(keysym - XK_KP_0)));
    if (keysym >= XK_F1 && keysym <= XK_F20)
        return QKeyCombination(Qt::Key(Qt::Key_F1 + int(keysym - XK_F1)));
    // clang-format off
    static const std::pair<xcb_keysym_t, QKeyCombination> kSpecialKeys[] = {
        {XK_Return, Qt::Key_Return}, {XK_Tab, Qt::Key_Tab}, {XK_BackSpace, Qt::Key_Backspace},
        {XK_Escape, Qt::Key_Escape}, {XK_Clear, Qt::Key_Clear}, {XK_Insert, Qt::Key_Insert},
        {XK_Home, Qt::Key_Home}, {XK_Prior, Qt::Key_PageUp}, {XK_Delete, Qt::Key_Delete},
        {XK_End, Qt::Key_End}, {XK_Next, Qt::Key_PageDown}, {XK_Left, Qt::Key_Left},
        {XK_Right, Qt::Key_Right}, {XK_Down, Qt::Key_Down}, {XK_Up, Qt::Key_Up},
        {XK_KP_Enter, Qt::KeypadModifier | Qt::Key_Enter}, {XK_KP_Decimal, Qt::KeypadModifier | Qt::Key_Period},
        {XK_KP_Multiply, Qt::KeypadModifier | Qt::Key_Asterisk}, {XK_KP_Add, Qt::KeypadModifier | Qt::Key_Plus},
        {XK_KP_Divide, Qt::KeypadModifier | Qt::Key_Slash}, {XK_KP_Subtract, Qt::KeypadModifier | Qt::Key_Minus},
        {XK_KP_Equal, Qt::KeypadModifier | Qt::Key_Equal},
    };
    // clang-format on
    for (const auto& [sym, key] : kSpecialKeys) {
        if (sym == keysym)
            return key;
    }
    // The Latin-1 symbols are their characters; Qt names a letter key by its
    // capital.
    return QKeyCombination(Qt::Key(QChar(char16_t(keysym)).toUpper().unicode()));
}

// Qt's names of the modifier keys of each modifier bit.
constexpr std::pair<quint32, Qt::KeyboardModifier> kQtModifiers[] = {
    {HotKeys::cmdKey, Qt::ControlModifier},
    {HotKeys::shiftKey, Qt::ShiftModifier},
    {HotKeys::optionKey, Qt::AltModifier},
    {HotKeys::controlKey, Qt::MetaModifier},
};

struct KeySymbolsFree
{
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};

struct Grab
{
    xcb_keycode_t key = 0;
    uint16_t modifiers = 0; // without the lock modifiers
    auto operator<=>(const Grab&) const = default;
};

struct Registration
{
    quint32 keyCode = 0;
    quint32 modifiers = 0;
    Grab grab;
};

constexpr uint16_t kModifierKeysMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 |
                                       XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

// The hot keys of this process, on a connection of their own: the grabbed
// key events arrive on the connection that made the grab, and no other code
// reads events from this one.
class Registry
{
public:
    static Registry* instance()
    {
        static std::unique_ptr<Registry> registry = [] {
            auto made = std::unique_ptr<Registry>(new Registry);
            return made->m_connection ? std::move(made) : nullptr;
        }();
        return registry.get();
    }

    HotKeys::HotKeyRef add(quint32 keyCode, quint32 modifiers)
    {
        const xcb_keycode_t key = grabbedKey(keysymForKeyCode(keyCode));
        if (key == XCB_NO_SYMBOL) {
            qCInfo(lcHotKeys) << "this keyboard has no key for code" << keyCode;
            return 0;
        }
        ensureNotifier();
        const Grab grab{key, xModifiers(modifiers)};
        if (!isGrabbed(grab) && !grabAllVariants(grab))
            return 0;
        const HotKeys::HotKeyRef ref = m_nextRef++;
        m_registrations[ref] = Registration{keyCode, modifiers, grab};
        drainQueuedEvents();
        return ref;
    }

    // The code whose registration grabs this X key: the one whose symbol the
    // key types unshifted, else the first in table order. Key events read
    // through Qt carry the same X key codes as the grabs.
    std::optional<quint32> keyCodeForNativeKey(xcb_keycode_t key)
    {
        if (key == XCB_NO_SYMBOL)
            return std::nullopt;
        ensureNotifier(); // keeps the keyboard mapping current
        const xcb_keysym_t unshifted = xcb_key_symbols_get_keysym(m_symbols.get(), key, 0);
        std::optional<quint32> found;
        for (const KeysymEntry& entry : kKeysyms) {
            if (grabbedKey(entry.keysym) != key)
                continue;
            if (entry.keysym == unshifted)
                return entry.keyCode;
            if (!found)
                found = entry.keyCode;
        }
        return found;
    }

    void remove(HotKeys::HotKeyRef ref)
    {
        const auto it = m_registrations.find(ref);
        if (it == m_registrations.end())
            return;
        const Grab grab = it->second.grab;
        m_registrations.erase(it);
        if (!isGrabbed(grab)) {
            for (const uint16_t locks : lockVariants())
                xcb_ungrab_key(m_connection.get(), grab.key, m_root, grab.modifiers | locks);
            xcb_flush(m_connection.get());
        }
        drainQueuedEvents();
    }

private:
    Registry()
    {
        int screenNumber = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
        if (!connection || xcb_connection_has_error(connection)) {
            if (connection)
                xcb_disconnect(connection);
            qCInfo(lcHotKeys) << "no X display: global hot keys are not available";
            return;
        }
        m_connection.reset(connection);
        auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        m_root = screens.data->root;
        m_symbols.reset(xcb_key_symbols_alloc(connection));
        readModifierMapping();
    }

    // The X key that a registration of the symbol grabs: the first key that
    // types it; XCB_NO_SYMBOL when none does.
    xcb_keycode_t grabbedKey(xcb_keysym_t keysym) const
    {
        if (!keysym)
            return XCB_NO_SYMBOL;
        std::unique_ptr<xcb_keycode_t, XcbFree> keys(xcb_key_symbols_get_keycode(m_symbols.get(), keysym));
        return keys ? keys.get()[0] : xcb_keycode_t(XCB_NO_SYMBOL);
    }

    // Watches the connection from the main event loop, once there is one.
    void ensureNotifier()
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (m_notifier || !app)
            return;
        // A child of the application, so it goes before the event loop does.
        m_notifier =
            new QSocketNotifier(xcb_get_file_descriptor(m_connection.get()), QSocketNotifier::Read, app);
        QObject::connect(m_notifier, &QSocketNotifier::activated, app, [this] { readEvents(); });
    }

    // Which of Mod1-Mod5 hold Num Lock, Super and Alt on this keyboard.
    void readModifierMapping()
    {
        xcb_connection_t* c = m_connection.get();
        XcbReply<xcb_get_modifier_mapping_reply_t> reply(
            xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
        if (!reply)
            return;
        const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(reply.get());
        const int perModifier = reply->keycodes_per_modifier;
        for (int modifier = 3; modifier < 8; ++modifier) { // Mod1 ... Mod5
            for (int k = 0; k < perModifier; ++k) {
                const xcb_keycode_t key = keys[modifier * perModifier + k];
                for (int column = 0; key && column < 4; ++column) {
                    const xcb_keysym_t sym = xcb_key_symbols_get_keysym(m_symbols.get(), key, column);
                    const uint16_t bit = uint16_t(1u << modifier);
                    if (sym == XK_Num_Lock)
                        m_numLockMask = bit;
                    else if (sym == XK_Super_L || sym == XK_Super_R)
                        m_superMask = bit;
                    else if (sym == XK_Alt_L || sym == XK_Alt_R)
                        m_altMask = bit;
                }
            }
        }
    }

    uint16_t xModifiers(quint32 modifiers) const
    {
        uint16_t mask = 0;
        if (modifiers & HotKeys::cmdKey)
            mask |= XCB_MOD_MASK_CONTROL;
        if (modifiers & HotKeys::shiftKey)
            mask |= XCB_MOD_MASK_SHIFT;
        if (modifiers & HotKeys::optionKey)
            mask |= m_altMask;
        if (modifiers & HotKeys::controlKey)
            mask |= m_superMask;
        return mask;
    }

    std::vector<uint16_t> lockVariants() const
    {
        std::vector<uint16_t> variants{0, XCB_MOD_MASK_LOCK};
        if (m_numLockMask)
            variants.insert(variants.end(), {m_numLockMask, uint16_t(m_numLockMask | XCB_MOD_MASK_LOCK)});
        return variants;
    }

    bool isGrabbed(const Grab& grab) const
    {
        for (const auto& [ref, registration] : m_registrations) {
            if (registration.grab == grab)
                return true;
        }
        return false;
    }

    // Grabs the combination with every lock state; fails, undoing the rest,
    // when another client holds the plain combination.
    bool grabAllVariants(const Grab& grab)
    {
        xcb_connection_t* c = m_connection.get();
        std::vector<xcb_void_cookie_t> cookies;
        for (const uint16_t locks : lockVariants()) {
            cookies.push_back(xcb_grab_key_checked(c, 0, m_root, grab.modifiers | locks, grab.key,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
        bool plainGrabbed = true;
        for (size_t i = 0; i < cookies.size(); ++i) {
            XcbReply<xcb_generic_error_t> error(xcb_request_check(c, cookies[i]));
            if (error && i == 0)
                plainGrabbed = false;
        }
        if (!plainGrabbed) {
            qCInfo(lcHotKeys) << "another program holds the key combination" << grab.key << grab.modifiers;
            for (const uint16_t locks : lockVariants())
                xcb_ungrab_key(c, grab.key, m_root, grab.modifiers | locks);
            xcb_flush(c);
        }
        return plainGrabbed;
    }

    void readEvents()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection.get()))
            handle(XcbReply<xcb_generic_event_t>(event));
    }

    // Events read while waiting for a reply sit in xcb's queue, where the
    // socket notifier does not see them.
    void drainQueuedEvents()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_queued_event(m_connection.get()))
            handle(XcbReply<xcb_generic_event_t>(event));
    }

    void handle(const XcbReply<xcb_generic_event_t>& event)
    {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_RELEASE) {
            const auto* release = reinterpret_cast<const xcb_key_release_event_t*>(event.get());
            m_lastRelease[release->detail] = release->time;
        } else if (type == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
            // Key repeat sends a release and a press with one time stamp.
            const auto released = m_lastRelease.find(press->detail);
            if (released != m_lastRelease.end() && released->second == press->time)
                return;
            const uint16_t modifiers = press->state & kModifierKeysMask & ~m_numLockMask;
            for (const auto& [ref, registration] : m_registrations) {
                if (registration.grab == Grab{press->detail, modifiers}) {
                    post(registration);
                    return;
                }
            }
        } else if (type == XCB_MAPPING_NOTIFY) {
            auto* mapping = reinterpret_cast<xcb_mapping_notify_event_t*>(event.get());
            xcb_refresh_keyboard_mapping(m_symbols.get(), mapping);
        }
    }

    static void post(const Registration& registration)
    {
        NotificationCenter::defaultCenter().postNotificationName(
            HotKeys::kHotKeyReceivedNotificationKey, nullptr,
            {{HotKeys::kHotKeyIDKey, QVariant::fromValue<quint32>(registration.keyCode)},
             {HotKeys::kModifiersKey, QVariant::fromValue<quint32>(registration.modifiers)}});
    }

    XcbConnectionPtr m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    std::unique_ptr<xcb_key_symbols_t, KeySymbolsFree> m_symbols;
    uint16_t m_numLockMask = 0;
    uint16_t m_superMask = XCB_MOD_MASK_4;
    uint16_t m_altMask = XCB_MOD_MASK_1;
    std::map<HotKeys::HotKeyRef, Registration> m_registrations;
    HotKeys::HotKeyRef m_nextRef = 1;
    std::map<xcb_keycode_t, xcb_timestamp_t> m_lastRelease;
    QPointer<QSocketNotifier> m_notifier;
};

} // namespace

HotKeys::HotKeyRef HotKeys::registGobleHotKey(quint32 keyCode, quint32 modifiers)
{
    Registry* registry = Registry::instance();
    return registry ? registry->add(keyCode, modifiers) : 0;
}

std::optional<quint32> HotKeys::keyCodeForNativeKey(quint32 nativeKeyCode)
{
    Registry* registry = Registry::instance();
    if (!registry || nativeKeyCode > 255)
        return std::nullopt;
    return registry->keyCodeForNativeKey(xcb_keycode_t(nativeKeyCode));
}

quint32 HotKeys::modifiersForKeyboardModifiers(Qt::KeyboardModifiers modifiers)
{
    quint32 mask = 0;
    for (const auto& [bit, qtModifier] : kQtModifiers) {
        if (modifiers & qtModifier)
            mask |= bit;
    }
    return mask;
}

QKeySequence HotKeys::keySequence(quint32 keyCode, quint32 modifiers)
{
    const xcb_keysym_t keysym = keysymForKeyCode(keyCode);
    if (!keysym)
        return {};
    const QKeyCombination key = qtKeyForKeysym(keysym);
    Qt::KeyboardModifiers held = key.keyboardModifiers();
    for (const auto& [bit, qtModifier] : kQtModifiers) {
        if (modifiers & bit)
            held |= qtModifier;
    }
    return QKeySequence(QKeyCombination(held, key.key()));
}

void HotKeys::unregistHotKey(HotKeyRef ref)
{
    if (Registry* registry = Registry::instance(); registry && ref)
        registry->remove(ref);
}

} // namespace platform
